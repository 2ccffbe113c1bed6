// HTTP/1.1 request framing (RFC 9112): start line, header fields, body.
#include "tools/fakehttp/requestparser.h"

#include <QUrl>

namespace fakehttp {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");

}  // namespace

// Clearing the buffer and setting error_ makes bad() true from now on, so every later next()
// returns nothing.
std::optional<Request> RequestParser::fail(const QString& why)
{
  error_ = why;
  buffer_.clear();
  return std::nullopt;
}

std::optional<Request> RequestParser::next()
{
  if (bad())
    return std::nullopt;
  // Blank lines before a request are ignored (RFC 9112 2.2).
  while (buffer_.startsWith(kCrLf))
    buffer_.remove(0, 2);
  // Nothing is taken off the buffer until a whole request is present, so each call parses again
  // from the start. Past 64 KiB without a blank line, the input is refused.
  const qsizetype headEnd = buffer_.indexOf(kHeadEnd);
  if (headEnd < 0) {
    if (buffer_.size() > kMaxHeaderBytes)
      return fail(QStringLiteral("header too large"));
    return std::nullopt;
  }

  // Splitting on '\n' leaves a '\r' at the end of each line; the request line is trimmed, and
  // header lines drop it below.
  const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
  Request r;
  const QList<QByteArray> start = lines.first().trimmed().split(' ');
  // There must be exactly three parts separated by single spaces: a double space makes an empty
  // part and the line fails.
  if (start.size() != 3 || start[0].isEmpty() || start[1].isEmpty() || !start[2].startsWith("HTTP/1."))
    return fail(QStringLiteral("bad request line"));
  r.method = start[0];
  r.target = start[1];
  r.version = start[2];
  const QUrl url = QUrl::fromEncoded(r.target);
  if (!url.isValid())
    return fail(QStringLiteral("bad request target"));
  r.path = url.path();
  r.query = QUrlQuery(url);

  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    const qsizetype colon = line.indexOf(':');
    // A line with no colon, or with the colon first (an empty name), is refused.
    if (colon <= 0)
      return fail(QStringLiteral("bad header line"));
    r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }

  const qsizetype bodyStart = headEnd + kHeadEnd.size();
  qsizetype end = bodyStart;
  // Chunked framing takes precedence over any Content-Length in the same request.
  if (r.header("Transfer-Encoding").toLower().contains("chunked")) {
    // takeChunked also returns true when it has failed, so the bad() check separates a failure
    // from a finished body.
    if (!takeChunked(bodyStart, &r.body, &end))
      return std::nullopt;
    if (bad())
      return std::nullopt;
  } else if (r.hasHeader("Content-Length")) {
    bool ok = false;
    const qlonglong length = r.header("Content-Length").toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBodyBytes)
      return fail(QStringLiteral("bad Content-Length"));
    // The request waits until all of its body bytes are buffered.
    if (buffer_.size() - bodyStart < length)
      return std::nullopt;
    r.body = buffer_.mid(bodyStart, length);
    end = bodyStart + length;
  }
  // Without either header the body is empty and end stays at bodyStart, so only the head is
  // removed.
  buffer_.remove(0, end);
  return r;
}

bool RequestParser::takeChunked(qsizetype from, QByteArray* body, qsizetype* end)
{
  QByteArray decoded;
  qsizetype at = from;
  for (;;) {
    const qsizetype lineEnd = buffer_.indexOf(kCrLf, at);
    if (lineEnd < 0)
      return false;
    QByteArray sizeText = buffer_.mid(at, lineEnd - at);
    if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
      sizeText.truncate(semi);  // chunk extensions are ignored
    bool ok = false;
    // Chunk sizes are hexadecimal: "1a;name=x" gives 26 once the extension is cut off. The limit
    // applies to the running total of decoded bytes.
    const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0 || decoded.size() + size > kMaxBodyBytes) {
      fail(QStringLiteral("bad chunk size"));
      return true;
    }
    at = lineEnd + 2;
    // The zero-size chunk ends the body; trailer fields are skipped up to the empty line and are
    // not kept.
    if (size == 0) {
      // Trailer fields up to an empty line.
      for (;;) {
        const qsizetype trailerEnd = buffer_.indexOf(kCrLf, at);
        if (trailerEnd < 0)
          return false;
        const bool last = trailerEnd == at;
        at = trailerEnd + 2;
        if (last)
          break;
      }
      *body = decoded;
      *end = at;
      return true;
    }
    // The chunk data and the CRLF after it must both be buffered before the chunk is taken.
    if (buffer_.size() < at + size + 2)
      return false;
    decoded.append(buffer_.mid(at, size));
    at += size;
    if (buffer_.mid(at, 2) != kCrLf) {
      fail(QStringLiteral("bad chunk end"));
      return true;
    }
    at += 2;
  }
}

}  // namespace fakehttp
