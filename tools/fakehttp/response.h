// What the fake server answers to one request, and how it delivers it:
// at once, dripped a few bytes at a time, cut off after part of the body,
// or never (a stall).
#pragma once

#include "tools/fakehttp/request.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace fakehttp {

struct Response {
  int status = 200;
  QList<Header> headers;  // "Content-Length" is added unless given here
  QByteArray body;

  // Delivery.
  qsizetype dripBytes = 0;   // > 0: the body goes out this many bytes at a time...
  int dripIntervalMs = 0;    // ...one piece per interval
  qsizetype cutAfter = -1;   // >= 0: the connection is closed after this many body bytes
  bool stall = false;        // nothing is ever sent; the connection stays open

  // A plain answer with a content type.
  static Response text(int status, QByteArray body,
                       QByteArray contentType = QByteArrayLiteral("text/plain; charset=utf-8"));
  static Response notFound();
  // Accepts the request and never answers.
  static Response stalled();

  Response& withHeader(QByteArray name, QByteArray value);
  Response& withLastModified(const QDateTime& when);
  Response& dripped(qsizetype bytes, int intervalMs);
  Response& cut(qsizetype afterBodyBytes);

  // "Mon, 02 Jan 2006 15:04:05 GMT" (seconds are kept, the rest dropped).
  static QByteArray httpDate(const QDateTime& when);
  // The status line's words for a status ("Not Found").
  static QByteArray reasonPhrase(int status);
};

}  // namespace fakehttp
