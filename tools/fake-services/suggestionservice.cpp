// Our court-suggestion service: base "/orgaos/v1".
//
//   GET /orgaos/v1/pedidos?numero=N[&orgao=X]
//        a JSON array of {"numero", "orgao", "tipoConsulta", "descricao"}:
//        the courts and query types under which the number exists. With
//        "orgao" only the objects of that court.
//
// Answers come from the fixture file "orgaos/sugestoes.json", read at each
// request: an object whose names are lawsuit numbers (only their digits and
// letters count, so "0001234-56.2024.8.26.0100" and "00012345620248260100"
// are one number) and whose values are either the answer array or
// {"falha": F} with F one of
//   "500"    status 500 with a short text
//   "json"   status 200 with a body that is not JSON
//   "lento"  the request is accepted and never answered
// A number the file does not name, or a missing file, gives "[]".
//
// A request that accepts "gzip" gets its body gzip-compressed with
// "Content-Encoding: gzip", as the real service answers.
#include "tools/fake-services/services.h"

#include "tools/fakehttp/server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <zlib.h>

namespace fakeservices {

namespace {

const QString kPath = QStringLiteral("/orgaos/v1/pedidos");

// Digits and letters only: separators do not tell numbers apart.
QString numberKey(const QString& number)
{
  QString key;
  for (const QChar c : number)
    if (c.isLetterOrNumber())
      key += c.toUpper();
  return key;
}

QByteArray gzip(const QByteArray& data)
{
  z_stream z{};
  // 15 window bits + 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 32, Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.truncate(qsizetype(z.total_out));
  deflateEnd(&z);
  return rc == Z_STREAM_END ? out : QByteArray();
}

fakehttp::Response json(const fakehttp::Request& request, const QByteArray& body)
{
  fakehttp::Response r = fakehttp::Response::text(200, body, QByteArrayLiteral("application/json; charset=utf-8"));
  if (request.header("Accept-Encoding").toLower().contains("gzip")) {
    r.body = gzip(body);
    r.withHeader(QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("gzip"));
  }
  return r;
}

fakehttp::Response answer(const QString& fixture, const fakehttp::Request& request)
{
  const QString number = numberKey(request.query.queryItemValue(QStringLiteral("numero"), QUrl::FullyDecoded));
  const QString court = request.query.queryItemValue(QStringLiteral("orgao"), QUrl::FullyDecoded);
  QFile f(fixture);
  const QJsonObject all = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
  QJsonValue entry;
  for (auto it = all.begin(); it != all.end(); ++it)
    if (!number.isEmpty() && numberKey(it.key()) == number)
      entry = it.value();

  const QString failure = entry.toObject().value(QStringLiteral("falha")).toString();
  if (failure == QLatin1String("500"))
    return fakehttp::Response::text(500, QByteArrayLiteral("erro interno\n"));
  if (failure == QLatin1String("json"))
    return json(request, QByteArrayLiteral("[{\"numero\": \"corte"));
  if (failure == QLatin1String("lento"))
    return fakehttp::Response::stalled();

  QJsonArray out;
  for (const QJsonValue& v : entry.toArray())
    if (court.isEmpty() || v.toObject().value(QStringLiteral("orgao")).toString() == court)
      out.append(v);
  return json(request, QJsonDocument(out).toJson(QJsonDocument::Compact));
}

}  // namespace

void registerSuggestionService(fakehttp::Server& server, const ServiceContext& context)
{
  const QString fixture = context.fixturesDir + QStringLiteral("orgaos/sugestoes.json");
  server.route("GET", kPath, [fixture](const fakehttp::Request& request) { return answer(fixture, request); });
}

}  // namespace fakeservices
