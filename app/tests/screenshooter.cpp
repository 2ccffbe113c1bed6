// screenshooter PROGRAMDIR OUT.png
//
// Starts the program on the installation in PROGRAMDIR on the display it is
// given (the screenshot test runs it under Xvfb), waits for the start-up,
// saves a picture of the whole screen to OUT.png and closes the program in
// order. Exit 0 when the picture was saved.
#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"

#include "core/scriptedprompt.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

// The system's desktop without the browser (nothing is opened, as if it were).
class BrowserlessDesktop : public app::SystemDesktop {
public:
  bool openUrl(const QUrl&) override { return true; }
};

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return true;
}

void settle(int ms)
{
  waitFor([] { return false; }, ms);
}

}  // namespace

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshooter PROGRAMDIR OUT.png\n");
    return 2;
  }
  core::ScriptedPrompt prompt;  // any question is an error: nothing should ask
  BrowserlessDesktop desktop;
  app::PleitorProgram::Options options;
  options.environment.programDir = QString::fromLocal8Bit(argv[1]);
  options.prompt = &prompt;
  options.desktop = &desktop;
  app::PleitorProgram program(std::move(options));
  if (program.start()) {
    std::fprintf(stderr, "screenshooter: the program ended at start\n");
    return 1;
  }
  if (!waitFor([&] { return program.principal()->started(); }, 60000)) {
    std::fprintf(stderr, "screenshooter: the start-up did not finish\n");
    return 1;
  }
  // The occurrence panel open, as a user who follows updates keeps it.
  program.window()->action(QStringLiteral("itmOcorrencias"))->trigger();
  settle(800);
  const QPixmap shot = program.window()->screen()->grabWindow(0);
  const bool saved = !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[2]), "PNG");
  program.window()->action(QStringLiteral("itmOcorrencias"))->trigger();
  program.window()->close();
  for (const QString& m : prompt.texts())
    std::fprintf(stderr, "screenshooter: message: %s\n", qPrintable(m));
  return saved ? 0 : 1;
}
