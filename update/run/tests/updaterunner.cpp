// An update manager in its own process, for the tests of several runs on one
// data directory.
//
//   updaterunner ROOT HOME COURT:FOLDER:KEY...
//
// Uses the test installation under ROOT (HOME: this user's folder), starts
// the robot, queues the lawsuits and runs the update with close-at-end.
// Prints one line per event: "STATUS <start window text>", "LOCKED" (the
// run lock is held and the run proper begins), "RESULT <summary>" (then it
// ends with 0), or "NOROBOT" (ends with 2).
#include "runinstallation.h"

#include <cstdio>

namespace {

void say(const QString& line)
{
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4)
    return 3;
  update::test::RunInstallation inst(args.at(1));
  update::test::ManagerBench bench(inst, args.at(2));
  bench.config.flags().closeAtEnd = true;
  update::UpdateManager& manager = *bench.manager;

  QString lastStatus;
  QObject::connect(&manager.startPhase(), &update::StartPhase::changed, [&] {
    if (manager.startPhase().status() != lastStatus)
      say(QStringLiteral("STATUS ") + (lastStatus = manager.startPhase().status()));
  });
  QObject::connect(&manager.startPhase(), &update::StartPhase::finished, [](bool cancelled) {
    if (!cancelled)
      say(QStringLiteral("LOCKED"));
  });
  QObject::connect(&manager, &update::UpdateManager::closed, [&] {
    say(QStringLiteral("RESULT ") + manager.display().result);
    QCoreApplication::exit(0);
  });

  if (!bench.startRobot()) {
    say(QStringLiteral("NOROBOT"));
    return 2;
  }
  for (const QString& lawsuit : args.mid(3)) {
    const QStringList parts = lawsuit.split(u':');
    manager.queue().incluiConsulta(parts.value(1).toInt(), parts.value(0).toInt(), {}, QDateTime(), parts.value(2));
  }
  manager.executaConsulta();
  return app.exec();
}
