// Our publication server: base "/publicacao/".
//
//   GET /publicacao/checaversao.php?origem=PLX&versao=V
//        the content of the fixture file "publicacao/versao.txt" ("versao="
//        + the address of a newer version; "versao=" alone when there is
//        none); without that file "versao=". A file "versao.status" holding
//        a number makes the answer that status with an empty body.
//   GET /publicacao/aviso.php?origem=PLX&versao=V&usu=U
//        the content of "publicacao/aviso.html" for origem "PLX", of
//        "publicacao/aviso-teste.html" for "PLXTESTE"; empty without the
//        file. A file "aviso.status" works as for the version check.
#include "tools/fake-services/services.h"

#include "tools/fakehttp/server.h"

#include <QDir>
#include <QFile>

namespace fakeservices {

namespace {

const QString kBase = QStringLiteral("/publicacao/");

QByteArray read(const QDir& folder, const QString& name, bool* found = nullptr)
{
  QFile f(folder.filePath(name));
  const bool ok = f.open(QIODevice::ReadOnly);
  if (found)
    *found = ok;
  return ok ? f.readAll() : QByteArray();
}

// The status a ".status" file asks for; 0 when there is none.
int cannedStatus(const QDir& folder, const QString& name)
{
  bool found = false;
  const QByteArray text = read(folder, name, &found).trimmed();
  return found ? text.toInt() : 0;
}

}  // namespace

void registerPublicationServer(fakehttp::Server& server, const ServiceContext& context)
{
  const QDir folder(context.fixturesDir + QStringLiteral("publicacao"));
  server.route("GET", kBase + QStringLiteral("checaversao.php"), [folder](const fakehttp::Request&) {
    if (const int status = cannedStatus(folder, QStringLiteral("versao.status")))
      return fakehttp::Response::text(status, {});
    bool found = false;
    const QByteArray answer = read(folder, QStringLiteral("versao.txt"), &found);
    return fakehttp::Response::text(200, found ? answer : QByteArrayLiteral("versao="));
  });
  server.route("GET", kBase + QStringLiteral("aviso.php"), [folder](const fakehttp::Request& request) {
    if (const int status = cannedStatus(folder, QStringLiteral("aviso.status")))
      return fakehttp::Response::text(status, {});
    const QString origin = request.query.queryItemValue(QStringLiteral("origem"));
    const QString file = origin == QLatin1String("PLXTESTE") ? QStringLiteral("aviso-teste.html")
                         : origin == QLatin1String("PLX")    ? QStringLiteral("aviso.html")
                                                              : QString();
    return fakehttp::Response::text(200, file.isEmpty() ? QByteArray() : read(folder, file),
                                    QByteArrayLiteral("text/html; charset=utf-8"));
  });
}

}  // namespace fakeservices
