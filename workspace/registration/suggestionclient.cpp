/*
 * Asks the court-suggestion service one question and waits for the answer. query() builds the
 * address with requestUrl() and runs fetch(), which blocks in a local event loop under a deadline.
 * fetch() unpacks a gzip body with gunzip(), and parse() turns the body into Suggestions.
 * Whichever step fails writes its reason into one error string; query() logs it through
 * failureLine() and returns an empty list. parse(), gunzip() and failureLine() are static and need
 * no client.
 */
#include "workspace/registration/suggestionclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <zlib.h>

namespace workspace {

namespace {

//: Log line of a failed court-suggestion request: the reason.
const char* const kFailure =
    QT_TRANSLATE_NOOP("SuggestionClient", "Erro acessando serviço pra sugestâo de cadastro-número %1");
//: No answer within the time-out: milliseconds.
const char* const kTimeout = QT_TRANSLATE_NOOP("SuggestionClient", "Serviço não respondeu em %1 ms");
//: The service answered with an HTTP error: status, reason.
const char* const kStatus = QT_TRANSLATE_NOOP("SuggestionClient", "HTTP %1 %2");
//: The answer was compressed but could not be decompressed.
const char* const kBadGzip = QT_TRANSLATE_NOOP("SuggestionClient", "resposta compactada inválida");
//: The answer is not JSON: the parser's reason.
const char* const kBadJson = QT_TRANSLATE_NOOP("SuggestionClient", "resposta inválida: %1");
//: The answer is JSON but not an array.
const char* const kNotArray = QT_TRANSLATE_NOOP("SuggestionClient", "resposta inválida: não é uma lista");
//: An element of the answer lacks a text field: element number, field.
const char* const kBadItem = QT_TRANSLATE_NOOP("SuggestionClient", "resposta inválida: item %1 sem o campo %2");

// Every character but the unreserved ones percent-encoded: "+", "&", "=",
// "#" and "%" of a typed number reach the service as typed.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

SuggestionClient::SuggestionClient(QNetworkAccessManager& network, Settings settings, Log log)
    : network_(network), settings_(std::move(settings)), log_(std::move(log))
{
}

QString SuggestionClient::failureLine(const QString& message) { return tr(kFailure).arg(message); }

QUrl SuggestionClient::requestUrl(const QString& number, const QString& court) const
{
  QUrl url = settings_.base;
  QString path = url.path();
  // Trailing slashes are dropped so that "/orgaos/v1" and "/orgaos/v1//" both give
  // "/orgaos/v1/pedidos".
  while (path.endsWith(u'/'))
    path.chop(1);
  url.setPath(path + QStringLiteral("/pedidos"));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("numero"), encoded(number));
  // Without a court the orgao item is left out entirely, not sent empty.
  if (!court.isEmpty())
    q.addQueryItem(QStringLiteral("orgao"), encoded(court));
  url.setQuery(q);
  return url;
}

QList<Suggestion> SuggestionClient::query(const QString& number, const QString& court)
{
  QString error;
  std::optional<QList<Suggestion>> answers;
  // parse() runs only on a body, so error holds the reason from whichever step failed.
  if (const std::optional<QByteArray> body = fetch(requestUrl(number, court), &error))
    answers = parse(*body, &error);
  if (!answers) {
    // The log callback may be empty; the failure still returns an empty list.
    if (log_)
      log_(failureLine(error));
    return {};
  }
  return *answers;
}

std::optional<QByteArray> SuggestionClient::fetch(const QUrl& url, QString* error)
{
  QNetworkRequest request(url);
  request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
  // Set by hand, so Qt leaves the body as it comes: gunzip() below.
  request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip"));
  // The answer is never taken from a cache, so each query reaches the service.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // Certificate verification stays as Qt sets it: on.
  QNetworkReply* reply = network_.get(request);

  bool timedOut = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  // The lambda uses reply as its context, and timedOut is captured by reference; abort() makes
  // reply emit finished, which ends the loop below.
  QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
    timedOut = true;
    reply->abort();
  });
  // A reply already finished needs no loop and no deadline.
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(settings_.timeoutMs);
    // User input is held back while waiting, so the dialog cannot be used again during a query.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // The deadline is stopped before the reply is read, so it cannot abort it afterwards.
  deadline.stop();

  std::optional<QByteArray> body;
  // With no HTTP status, such as after a transport failure, the attribute converts to 0, which the
  // status branch lets through to the error check.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The time-out is tested first because the abort it causes also sets reply->error(), which would
  // otherwise be reported instead.
  if (timedOut) {
    *error = tr(kTimeout).arg(settings_.timeoutMs);
  } else if (status != 0 && status != 200) {
    *error = tr(kStatus).arg(status).arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  } else if (reply->error() != QNetworkReply::NoError) {
    *error = reply->errorString();
  } else {
    const QByteArray data = reply->readAll();
    // The header is trimmed and lower-cased, so " GZIP" also counts as gzip.
    if (reply->rawHeader(QByteArrayLiteral("Content-Encoding")).trimmed().toLower() == "gzip") {
      body = gunzip(data);
      if (!body)
        *error = tr(kBadGzip);
    } else {
      body = data;
    }
  }
  // The reply is released on every path, the time-out included.
  reply->deleteLater();
  return body;
}

std::optional<QByteArray> SuggestionClient::gunzip(const QByteArray& data)
{
  // Zero-initialising leaves zalloc, zfree and opaque null, which tells zlib to use its default
  // allocator.
  z_stream z{};
  // 15 window bits + 16: a gzip header and trailer only.
  if (inflateInit2(&z, 15 + 16) != Z_OK)
    return std::nullopt;
  // The guard calls inflateEnd on every return after a successful init.
  struct End {
    z_stream& s;
    ~End() { inflateEnd(&s); }
  } end{z};
  // zlib's input pointer is non-const; inflate only reads through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = uInt(data.size());
  QByteArray out;
  char chunk[16 * 1024];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END)
      return std::nullopt;
    // Only the bytes inflate wrote into the chunk are appended: sizeof chunk minus what is left
    // free.
    out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    // The size is checked after each chunk, so a body over kMaxAnswerBytes is refused as soon as
    // it grows past it.
    if (out.size() > kMaxAnswerBytes)
      return std::nullopt;
    if (rc == Z_STREAM_END)
      return out;
    // All input used with output room still left and no stream end means the stream was cut short;
    // a full chunk instead loops to drain more.
    if (z.avail_in == 0 && z.avail_out != 0)
      return std::nullopt;  // the stream stops before its end
  }
}

std::optional<QList<Suggestion>> SuggestionClient::parse(const QByteArray& body, QString* error)
{
  // error may be null; fail then only returns nothing.
  const auto fail = [error](const QString& why) -> std::optional<QList<Suggestion>> {
    if (error)
      *error = why;
    return std::nullopt;
  };
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return fail(tr(kBadJson).arg(parseError.errorString()));
  if (!doc.isArray())
    return fail(tr(kNotArray));
  QList<Suggestion> out;
  const QJsonArray items = doc.array();
  for (qsizetype i = 0; i < items.size(); ++i) {
    // An element that is not an object becomes an empty object and fails on "numero"; e.g.
    // [{"numero":"1"}] fails as item 1 without "orgao".
    const QJsonObject o = items.at(i).toObject();
    Suggestion s;
    const std::pair<const char*, QString*> fields[] = {
        {"numero", &s.numero}, {"orgao", &s.orgao}, {"tipoConsulta", &s.tipoConsulta}, {"descricao", &s.descricao}};
    for (const auto& [name, target] : fields) {
      const QJsonValue v = o.value(QLatin1String(name));
      // Only JSON strings are accepted, so numbers and null are refused.
      if (!v.isString())
        return fail(tr(kBadItem).arg(i + 1).arg(QLatin1String(name)));
      *target = v.toString();
    }
    out.append(s);
  }
  // An empty array is a success with no suggestions, unlike a failure's nothing.
  return out;
}

}  // namespace workspace
