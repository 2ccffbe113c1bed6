// Client-side helpers of HTTP tests.
#include "tools/fakehttp/testclient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace fakehttp {

void ensureApplication()
{
  if (QCoreApplication::instance())
    return;
  // Static, so argc and argv outlive the application object, which keeps references to them; the
  // application itself lives until the process ends.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

QByteArray ClientReply::header(QByteArrayView name) const
{
  for (const auto& [n, v] : headers)
    if (QByteArrayView(n).compare(name, Qt::CaseInsensitive) == 0)
      return v;
  return {};
}

ClientReply fetch(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& method, const QByteArray& body,
                  const QList<QPair<QByteArray, QByteArray>>& headers, int transferTimeoutMs)
{
  QNetworkRequest request(url);
  // 0 means no time-out; a positive value makes the reply abort with OperationCanceledError after
  // that long without data.
  request.setTransferTimeout(transferTimeoutMs);
  for (const auto& [name, value] : headers)
    request.setRawHeader(name, value);
  QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Nested loop: a server in the same thread can answer while the client waits, and exec() returns
  // only once finished is emitted.
  loop.exec();
  ClientReply r;
  r.error = reply->error();
  // A missing status attribute converts to 0.
  r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.body = reply->readAll();
  r.headers = reply->rawHeaderPairs();
  reply->deleteLater();
  return r;
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
  const QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) {
    QEventLoop loop;
    // Wakes every 10 ms to test the condition again.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Checked once more, so a condition met during the last slice still counts.
  return done();
}

}  // namespace fakehttp
