// What tests of HTTP code need on the client side: an application object
// for Qt's network classes, and a request that waits for its answer while
// the event loop runs (so a server in the same thread can answer).
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

namespace fakehttp {

// Creates the process's QCoreApplication when there is none yet.
void ensureApplication();

struct ClientReply {
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  int status = 0;  // 0 when no answer came
  QByteArray body;
  QList<QNetworkReply::RawHeaderPair> headers;
  QByteArray header(QByteArrayView name) const;  // first one, ignoring case
};

ClientReply fetch(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& method = "GET",
                  const QByteArray& body = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {},
                  int transferTimeoutMs = 0);

// Runs the event loop until `done` holds or the time is up; returns `done`.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace fakehttp
