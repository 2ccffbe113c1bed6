// Our file server: base "/plx2/".
//
//   GET /plx2/versao.php   the list of files, one "name=yyyymmddhhmmss" line
//                          (modification time in UTC) per file of the
//                          fixture folder "plx2/", ended by LF, in name
//                          order; when the folder holds a file "versao.php"
//                          its content is served instead, as it is (lists
//                          naming missing files or bad names)
//   GET /plx2/<name>       the file, with "Last-Modified" = its modification
//                          time; 404 for anything that is not a plain file
//                          right in the folder
#include "tools/fake-services/services.h"

#include "tools/fakehttp/server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace fakeservices {

namespace {

const QString kBase = QStringLiteral("/plx2/");
const QString kList = QStringLiteral("versao.php");

bool isBareName(const QString& name)
{
  return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String("..")) &&
         !name.contains(u'/') && !name.contains(u'\\');
}

QByteArray listing(const QDir& folder)
{
  QByteArray out;
  const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& fi : files) {
    if (fi.fileName() == kList)
      continue;
    out += fi.fileName().toUtf8() + '=' +
           fi.lastModified().toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + '\n';
  }
  return out;
}

QByteArray contentType(const QString& name)
{
  if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
    return QByteArrayLiteral("application/xml");
  if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
    return QByteArrayLiteral("text/plain; charset=utf-8");
  return QByteArrayLiteral("application/octet-stream");
}

fakehttp::Response serveFile(const QDir& folder, const QString& name)
{
  if (!isBareName(name))
    return fakehttp::Response::notFound();
  const QFileInfo fi(folder.filePath(name));
  QFile file(fi.filePath());
  if (!fi.isFile() || fi.isSymLink() || !file.open(QIODevice::ReadOnly))
    return fakehttp::Response::notFound();
  return fakehttp::Response::text(200, file.readAll(), contentType(name)).withLastModified(fi.lastModified());
}

}  // namespace

void registerFileServer(fakehttp::Server& server, const ServiceContext& context)
{
  const QDir folder(context.fixturesDir + QStringLiteral("plx2"));
  server.route("GET", kBase + kList, [folder](const fakehttp::Request&) {
    QFile canned(folder.filePath(kList));
    if (canned.open(QIODevice::ReadOnly))
      return fakehttp::Response::text(200, canned.readAll());
    return fakehttp::Response::text(200, listing(folder));
  });
  server.routePrefix("GET", kBase, [folder](const fakehttp::Request& request) {
    return serveFile(folder, request.path.mid(kBase.size()));
  });
}

}  // namespace fakeservices
