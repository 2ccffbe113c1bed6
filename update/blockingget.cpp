// A GET with time-outs over Qt's HTTP client.
#include "update/blockingget.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QTimer>

namespace update {

namespace {

//: No connection to the server within the connect time-out: milliseconds.
const char* const kConnectTimeout = QT_TRANSLATE_NOOP("BlockingGet", "Tempo de conexão esgotado (%1 ms)");
//: The server sent nothing for too long: milliseconds.
const char* const kIdleTimeout = QT_TRANSLATE_NOOP("BlockingGet", "Servidor não respondeu em %1 ms");
//: The downloaded data could not be written: the reason.
const char* const kWriteFailed = QT_TRANSLATE_NOOP("BlockingGet", "Falha gravando o arquivo recebido: %1");
//: The server answered with an HTTP error: status, reason.
const char* const kStatus = QT_TRANSLATE_NOOP("BlockingGet", "HTTP %1 %2");

}  // namespace

BlockingGet::BlockingGet(QNetworkAccessManager& manager, int connectTimeoutMs, int idleTimeoutMs)
    : manager_(manager), connectTimeoutMs_(connectTimeoutMs), idleTimeoutMs_(idleTimeoutMs)
{
}

BlockingGet::Result BlockingGet::run(const QUrl& url, QIODevice& sink)
{
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(idleTimeoutMs_);
  QNetworkReply* reply = manager_.get(request);

  QString failure;  // set by our own aborts
  QTimer connectTimer;
  connectTimer.setSingleShot(true);
  QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] {
    failure = tr(kConnectTimeout).arg(connectTimeoutMs_);
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
  const auto take = [&] {
    const QByteArray data = reply->readAll();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 || !failure.isEmpty())
      return;
    if (sink.write(data) != data.size()) {
      failure = tr(kWriteFailed).arg(sink.errorString());
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
  connectTimer.start(connectTimeoutMs_);

  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  connectTimer.stop();
  take();

  Result r;
  r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.lastModified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
  const QNetworkReply::NetworkError error = reply->error();
  // An HTTP error status is an answer; anything else that went wrong (a
  // refused or dropped connection, a body cut short) is not.
  const bool answered = error == QNetworkReply::NoError ||
                        (error >= QNetworkReply::ContentAccessDenied && r.status != 0 && r.status != 200);
  if (!failure.isEmpty()) {
    r.message = failure;
  } else if (error == QNetworkReply::OperationCanceledError) {
    r.message = tr(kIdleTimeout).arg(idleTimeoutMs_);
  } else if (!answered) {
    r.message = reply->errorString();
  } else {
    r.transportOk = true;
    if (r.status != 200)
      r.message = tr(kStatus).arg(r.status).arg(
          reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  }
  if (!r.transportOk)
    r.status = 0;
  reply->deleteLater();
  return r;
}

}  // namespace update
