// One HTTP request as the fake server received it: what tests read back
// from the journal.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

namespace fakehttp {

struct Header {
  QByteArray name;   // as sent
  QByteArray value;  // without surrounding blanks
};

struct Request {
  QByteArray method;       // "GET", "POST", ...
  QByteArray target;       // as sent: "/a/b?x=1", or "http://host/a/b?x=1" through a proxy
  QByteArray version;      // "HTTP/1.1"
  QString path;            // decoded path of the target: "/a/b"
  QUrlQuery query;         // query of the target
  QList<Header> headers;   // in order
  QByteArray body;         // de-chunked

  // Value of the first header with that name (compared ignoring case); empty
  // when there is none.
  QByteArray header(QByteArrayView name) const;
  bool hasHeader(QByteArrayView name) const;
  // Whether the connection stays open after the answer.
  bool keepAlive() const;
  // {"method", "target", "path", "query": {name: value}, "headers": [[name,
  // value], ...], "body"} with the body as UTF-8 text, or as "bodyBase64"
  // when it is not valid UTF-8.
  QJsonObject toJson() const;
};

}  // namespace fakehttp
