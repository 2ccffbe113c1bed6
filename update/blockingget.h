// One HTTP GET that waits for its answer while the caller's event loop keeps
// running (windows repaint, cancel buttons work), with a connect time-out
// (no request sent by then) and an idle time-out (no data for that long).
// Redirects are not followed: a redirect is just a status other than 200.
// The body is written to the sink only when the status is 200.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;

namespace update {

class BlockingGet {
  Q_DECLARE_TR_FUNCTIONS(BlockingGet)
public:
  struct Result {
    bool transportOk = false;  // an HTTP answer came in whole
    int status = 0;            // HTTP status, 0 without an answer
    QString message;           // why it failed (transport or status)
    QDateTime lastModified;    // "Last-Modified", invalid when absent
  };

  BlockingGet(QNetworkAccessManager& manager, int connectTimeoutMs, int idleTimeoutMs);

  Result run(const QUrl& url, QIODevice& sink);

private:
  QNetworkAccessManager& manager_;
  int connectTimeoutMs_;
  int idleTimeoutMs_;
};

}  // namespace update
