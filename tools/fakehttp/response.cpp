// Building canned answers.
#include "tools/fakehttp/response.h"

#include <QLocale>
#include <QTimeZone>

namespace fakehttp {

// Every answer built here carries a Content-Type header, so Connection::head only adds
// Content-Length and Connection itself.
Response Response::text(int status, QByteArray body, QByteArray contentType)
{
  Response r;
  r.status = status;
  r.body = std::move(body);
  r.headers.append({QByteArrayLiteral("Content-Type"), std::move(contentType)});
  return r;
}

Response Response::notFound() { return text(404, QByteArrayLiteral("not found\n")); }

// Only stall is set; Connection writes nothing for such an answer and ignores the rest of that
// connection's input.
Response Response::stalled()
{
  Response r;
  r.stall = true;
  return r;
}

// Appends without replacing, so two calls with the same name send both headers.
Response& Response::withHeader(QByteArray name, QByteArray value)
{
  headers.append({std::move(name), std::move(value)});
  return *this;
}

Response& Response::withLastModified(const QDateTime& when)
{
  return withHeader(QByteArrayLiteral("Last-Modified"), httpDate(when));
}

// Sends the body in pieces of the given number of bytes, with intervalMs between pieces;
// Connection sends the whole body at once when bytes is not above 0.
Response& Response::dripped(qsizetype bytes, int intervalMs)
{
  dripBytes = bytes;
  dripIntervalMs = intervalMs;
  return *this;
}

// Connection sends at most this many body bytes and then closes, while still announcing the full
// length.
Response& Response::cut(qsizetype afterBodyBytes)
{
  cutAfter = afterBodyBytes;
  return *this;
}

// The C locale keeps day and month names in English whatever the system locale, and converting to
// UTC first makes the "GMT" label true: kStamp plus one hour gives "Mon, 15 Jan 2024 13:00:05
// GMT".
QByteArray Response::httpDate(const QDateTime& when)
{
  // RFC 9110 IMF-fixdate, always in English and GMT.
  return QLocale::c()
      .toString(when.toTimeZone(QTimeZone::utc()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
      .toLatin1();
}

QByteArray Response::reasonPhrase(int status)
{
  switch (status) {
  case 100: return "Continue";
  case 200: return "OK";
  case 201: return "Created";
  case 202: return "Accepted";
  case 204: return "No Content";
  case 206: return "Partial Content";
  case 301: return "Moved Permanently";
  case 302: return "Found";
  case 303: return "See Other";
  case 304: return "Not Modified";
  case 307: return "Temporary Redirect";
  case 400: return "Bad Request";
  case 401: return "Unauthorized";
  case 403: return "Forbidden";
  case 404: return "Not Found";
  case 405: return "Method Not Allowed";
  case 407: return "Proxy Authentication Required";
  case 408: return "Request Timeout";
  case 409: return "Conflict";
  case 413: return "Content Too Large";
  case 429: return "Too Many Requests";
  case 500: return "Internal Server Error";
  case 502: return "Bad Gateway";
  case 503: return "Service Unavailable";
  case 504: return "Gateway Timeout";
  // A status not listed still gets a syntactically valid status line, with "Status" as its reason.
  default: return "Status";
  }
}

}  // namespace fakehttp
