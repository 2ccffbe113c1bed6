// pleitor-demo [--catalogue FILE] DEMODIR             builds the demo installation
// pleitor-demo --lawsuits N [--catalogue FILE] DEMODIR builds one of N generated
//                                                     lawsuits (demolawsuits.h, ManyLawsuits)
// pleitor-demo --services http://127.0.0.1:N DEMODIR  points it at fake-services
//
// See demoinstallation.h for what goes where. Exit 0 on success, 1 with the
// reason on standard error, 2 for a usage error.
#include "tools/demo/demoinstallation.h"
#include "tools/demo/demolawsuits.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// --services only rewrites the addresses of an existing installation; when it is given,
// --catalogue and --lawsuits are not used. Otherwise a new installation is built.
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
  const QCommandLineOption lawsuits(QStringLiteral("lawsuits"),
                                    QStringLiteral("Build a demo of this many generated lawsuits."),
                                    QStringLiteral("n"));
  args.addOptions({catalogue, services, lawsuits});
  args.addPositionalArgument(QStringLiteral("demodir"), QStringLiteral("The demo folder."));
  // process() prints help or an unknown-option message and ends the program by itself.
  args.process(app);
  if (args.positionalArguments().size() != 1) {
    std::fprintf(stderr, "pleitor-demo: one demo folder is required\n");
    return 2;
  }
  // Stays 0 when --lawsuits is absent, and is passed on that way in the build options.
  int count = 0;
  if (args.isSet(lawsuits)) {
    bool number = false;
    count = args.value(lawsuits).toInt(&number);
    // toInt fails for text such as "dez" and for values beyond int; together with the range check
    // this refuses "0", "-5" and "10000000" with exit code 2 before anything is written.
    if (!number || count < 1 || count > demo::ManyLawsuits::kMaxCount) {
      std::fprintf(stderr, "pleitor-demo: --lawsuits pede um número de 1 a %d\n", demo::ManyLawsuits::kMaxCount);
      return 2;
    }
  }
  // Made absolute, so the path printed and the installation's contents do not depend on the
  // working directory.
  const QString dir = QDir(args.positionalArguments().first()).absolutePath();
  QString error;
  bool ok = false;
  if (args.isSet(services)) {
    ok = demo::DemoInstallation::pointServices(dir, args.value(services), &error);
  } else {
    // The build date is taken here, so every relative date in the demo counts from the day it is
    // built.
    demo::DemoInstallation::Options o{dir, args.value(catalogue), QDate::currentDate(), count};
    ok = demo::DemoInstallation::build(o, &error);
    if (ok)
      std::printf("pleitor-demo: instalação de demonstração criada em %s\n",
                  qPrintable(QDir::toNativeSeparators(demo::DemoInstallation::programDir(dir))));
  }
  if (!ok)
    std::fprintf(stderr, "pleitor-demo: %s\n", qPrintable(error));
  // 0 on success, 1 for any build or pointing failure; the reason has already gone to standard
  // error.
  return ok ? 0 : 1;
}
