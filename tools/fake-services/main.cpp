// fake-services --port N --fixtures DIR [--journal FILE]
//
// Serves our online services on 127.0.0.1 from the fixture folder.
// Port 0 lets the system choose; either way the first line on standard
// output is "port=<n>", so scripts and tests can read where to connect.
// With --journal every request is appended to FILE as one JSON line.
// Runs until it is terminated.
#include "tools/fake-services/services.h"

#include "tools/fakehttp/server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QCommandLineParser args;
  args.setApplicationDescription(QStringLiteral("Our online services, faked on 127.0.0.1."));
  args.addHelpOption();
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("Folder of the canned data."),
                                    QStringLiteral("dir"));
  const QCommandLineOption journal(QStringLiteral("journal"),
                                   QStringLiteral("Append every request to this file, one JSON line each."),
                                   QStringLiteral("file"));
  args.addOptions({port, fixtures, journal});
  args.process(app);

  bool portOk = false;
  const uint portNumber = args.value(port).toUInt(&portOk);
  if (!portOk || portNumber > 65535 || !args.isSet(fixtures) || !QDir(args.value(fixtures)).exists()) {
    std::fprintf(stderr, "fake-services: --port 0..65535 and an existing --fixtures folder are required\n");
    return 2;
  }

  fakehttp::Server server;
  QFile journalFile;
  if (args.isSet(journal)) {
    journalFile.setFileName(args.value(journal));
    if (!journalFile.open(QIODevice::Append)) {
      std::fprintf(stderr, "fake-services: cannot write %s\n", qPrintable(journalFile.fileName()));
      return 2;
    }
    server.setObserver([&journalFile](const fakehttp::Request& r) {
      journalFile.write(QJsonDocument(r.toJson()).toJson(QJsonDocument::Compact) + '\n');
      journalFile.flush();
    });
  }
  fakeservices::registerAll(server, {QDir(args.value(fixtures)).absolutePath() + u'/'});
  if (!server.listen(static_cast<quint16>(portNumber))) {
    std::fprintf(stderr, "fake-services: cannot listen on port %u: %s\n", portNumber,
                 qPrintable(server.errorString()));
    return 1;
  }
  std::printf("port=%u\n", server.port());
  std::fflush(stdout);
  return app.exec();
}
