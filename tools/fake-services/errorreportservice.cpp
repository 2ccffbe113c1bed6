// Our support's error reports of plug-in runs:
//
//   POST /controlePlx2/servlet/ErroConsulta   the report's text as the body
//
// Answers 200 "OK". When the fixture file "controle/erroconsulta.status"
// holds a number, that status is answered instead (the program must log the
// failure). The requests are in the server's journal.
#include "tools/fake-services/services.h"

#include "tools/fakehttp/server.h"

#include <QFile>

namespace fakeservices {

void registerErrorReportService(fakehttp::Server& server, const ServiceContext& context)
{
  const QString statusFile = context.fixturesDir + QStringLiteral("controle/erroconsulta.status");
  server.route("POST", QStringLiteral("/controlePlx2/servlet/ErroConsulta"), [statusFile](const fakehttp::Request&) {
    QFile f(statusFile);
    if (f.open(QIODevice::ReadOnly)) {
      bool ok = false;
      const int status = f.readAll().trimmed().toInt(&ok);
      if (ok && status >= 100)
        return fakehttp::Response::text(status, "falha simulada\n");
    }
    return fakehttp::Response::text(200, "OK\n");
  });
}

}  // namespace fakeservices
