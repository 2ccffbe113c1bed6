// pleitor-demo [--catalogue FILE] DEMODIR             builds the demo installation
// pleitor-demo --services http://127.0.0.1:N DEMODIR  points it at fake-services
//
// See demoinstallation.h for what goes where. Exit 0 on success, 1 with the
// reason on standard error, 2 for a usage error.
#include "tools/demo/demoinstallation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QCommandLineParser args;
  args.setApplicationDescription(QStringLiteral("Builds the Pleitor demo installation."));
  args.addHelpOption();
  const QCommandLineOption catalogue(QStringLiteral("catalogue"), QStringLiteral("The court catalogue to install."),
                                     QStringLiteral("file"),
                                     QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"));
  const QCommandLineOption services(QStringLiteral("services"),
                                    QStringLiteral("Point the installation's services at this address."),
                                    QStringLiteral("url"));
  args.addOptions({catalogue, services});
  args.addPositionalArgument(QStringLiteral("demodir"), QStringLiteral("The demo folder."));
  args.process(app);
  if (args.positionalArguments().size() != 1) {
    std::fprintf(stderr, "pleitor-demo: one demo folder is required\n");
    return 2;
  }
  const QString dir = QDir(args.positionalArguments().first()).absolutePath();
  QString error;
  bool ok = false;
  if (args.isSet(services)) {
    ok = demo::DemoInstallation::pointServices(dir, args.value(services), &error);
  } else {
    demo::DemoInstallation::Options o{dir, args.value(catalogue), QDate::currentDate()};
    ok = demo::DemoInstallation::build(o, &error);
    if (ok)
      std::printf("pleitor-demo: instalação de demonstração criada em %s\n",
                  qPrintable(QDir::toNativeSeparators(demo::DemoInstallation::programDir(dir))));
  }
  if (!ok)
    std::fprintf(stderr, "pleitor-demo: %s\n", qPrintable(error));
  return ok ? 0 : 1;
}
