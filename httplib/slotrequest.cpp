/*
 * Runs one HTTP request on the thread it was moved to. Library::start queues start, which builds
 * the QNetworkRequest and sends it through that thread's access manager. The reply's signals
 * restart the inactivity timer, gather the body and report progress; finished turns the reply into
 * an Outcome and writes a download's file when the answer allows it. cancel and the timer store a
 * forced outcome and abort the reply, so finished reports that outcome instead of the abort error.
 * complete, which runs only once, releases the slot, calls the completion callback and deletes the
 * object.
 */
#include "httplib/slotrequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThreadStorage>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace httplib {

namespace {

const QByteArray kBrowser = QByteArrayLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; rv:22.0) Gecko/20100101 Firefox/22.0");

// One network access manager per thread that runs requests; it goes with
// its thread (the main thread's with the process: the library is never
// unloaded).
QNetworkAccessManager& network()
{
  static auto* managers = new QThreadStorage<QNetworkAccessManager*>;
  if (!managers->hasLocalData())
    managers->setLocalData(new QNetworkAccessManager);
  return *managers->localData();
}

// Transport failures: those with an operating-system code carry it, with
// its text; the rest carry Qt's own number and text.
Transport transportOf(const QNetworkReply& reply, bool anyData)
{
  Transport t;
  const auto coded = [&t](int code, const char* text) {
    t.kind = Transport::Kind::Coded;
    t.code = code;
    t.text = QString::fromLocal8Bit(text);
  };
  switch (reply.error()) {
  case QNetworkReply::NoError:
    t.kind = Transport::Kind::None;
    break;
  case QNetworkReply::OperationCanceledError:
    t.kind = Transport::Kind::Aborted;
    break;
  case QNetworkReply::RemoteHostClosedError:
    // A close before any body byte is "HTTP sem dados"; after some data it is reported as a
    // connection reset with the system's text.
    if (!anyData)
      t.kind = Transport::Kind::NoData;
    else
      coded(ECONNRESET, std::strerror(ECONNRESET));
    break;
  case QNetworkReply::ConnectionRefusedError:
    coded(ECONNREFUSED, std::strerror(ECONNREFUSED));
    break;
  case QNetworkReply::HostNotFoundError:
    coded(EAI_NONAME, gai_strerror(EAI_NONAME));
    break;
  case QNetworkReply::TimeoutError:
    coded(ETIMEDOUT, std::strerror(ETIMEDOUT));
    break;
  case QNetworkReply::ProxyConnectionRefusedError:
  case QNetworkReply::ProxyConnectionClosedError:
  case QNetworkReply::ProxyNotFoundError:
  case QNetworkReply::ProxyTimeoutError:
    t.kind = Transport::Kind::Connection;
    break;
  // Other errors carry Qt's error number and text, shown as "(number) text".
  default:
    t.kind = Transport::Kind::Coded;
    t.code = int(reply.error());
    t.text = reply.errorString();
    break;
  }
  return t;
}

}  // namespace

SlotRequest::SlotRequest(RequestSpec spec, Post post, std::function<void(int)> release)
    : spec_(std::move(spec)), post_(std::move(post)), release_(std::move(release))
{
  // Single-shot: each start() restarts it, so it fires only after a full time-out with no
  // activity.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SlotRequest::onTimeout);
}

SlotRequest::~SlotRequest()
{
  // Disconnected before abort so the reply's finished signal cannot reach this object while it is
  // being destroyed.
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void SlotRequest::start()
{
  if (spec_.immediate) {
    complete(*spec_.immediate);
    return;
  }
  QByteArray address = spec_.url;
  const bool post = spec_.method == 'P' || spec_.method == 'p';
  if (!post && !spec_.body.isEmpty())
    address += '?' + spec_.body;
  const QUrl url = QUrl::fromEncoded(address, QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  // Only absolute http and https addresses with a host are sent; anything else completes with
  // status 8 and "(0) Endereço inválido: " followed by the URL.
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    complete({kRefused, QStringLiteral("(0) ") + tr("Endereço inválido: ") + QString::fromUtf8(spec_.url)});
    return;
  }

  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setTransferTimeout(0);  // the slot's own timer watches the transfer
  switch (spec_.client) {
  case RequestSpec::Client::Download:
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Kanbrel2 ") + QByteArray::number(KANBREL2_VERSION));
    request.setRawHeader("Connection", "Keep-Alive");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    break;
  case RequestSpec::Client::Query:
    request.setHeader(QNetworkRequest::UserAgentHeader, kBrowser);
    request.setRawHeader("Accept-Language", "pt-br");
    request.setRawHeader("Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    break;  // compressed answers: Qt asks for them and inflates them
  case RequestSpec::Client::Image:
    request.setHeader(QNetworkRequest::UserAgentHeader, kBrowser);
    request.setRawHeader("Accept-Language", "pt-br");
    request.setRawHeader("Accept", "image/webp,*/*;q=0.8");
    break;
  }
  if (spec_.sendsCookie && !spec_.cookie.isEmpty())
    request.setRawHeader("Cookie", spec_.cookie);
  if (spec_.sendsRefererAndType && !spec_.referer.isEmpty())
    request.setRawHeader("Referer", spec_.referer);
  if (post)
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      spec_.sendsRefererAndType && !spec_.contentType.isEmpty()
                          ? spec_.contentType
                          : QByteArrayLiteral("application/x-www-form-urlencoded"));

  QNetworkAccessManager& manager = network();
  // The manager is shared by all requests on this thread, so each request sets its proxy again
  // before sending.
  manager.setProxy(spec_.proxy);
  reply_ = post ? manager.post(request, spec_.body) : manager.get(request);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &SlotRequest::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &SlotRequest::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &SlotRequest::onFinished);
  // Upload progress counts as activity, so sending a slow POST body does not trigger the time-out.
  connect(reply_, &QNetworkReply::uploadProgress, this, [this] { timer_.start(); });
  timer_.start(spec_.timeoutMs);
}

void SlotRequest::cancel()
{
  // Does nothing once the request has completed, before it is sent, or after a cancel or time-out
  // has already aborted it; the first forced outcome stays.
  if (completed_ || !reply_ || forced_)
    return;
  forced_ = Outcome{kCancelled, tr("Consulta cancelada")};
  reply_->abort();
}

void SlotRequest::onTimeout()
{
  if (completed_ || !reply_ || forced_)
    return;
  forced_ = timedOut();
  reply_->abort();
}

void SlotRequest::onMetaData()
{
  timer_.start();
  // Headers are reported only once, at the first metadata that carries an HTTP status.
  if (headersSent_ || !reply_ || !reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
    return;
  headersSent_ = true;
  if (!spec_.headers)
    return;
  QByteArray lines;
  for (const QNetworkReply::RawHeaderPair& h : reply_->rawHeaderPairs())
    lines += h.first + ": " + h.second + '\n';
  spec_.headers(spec_.user, lines.constData(), size_t(lines.size()));
}

void SlotRequest::onReadyRead()
{
  timer_.start();
  if (!reply_)
    return;
  response_ += reply_->readAll();
  // A missing Content-Length reads as 0, which selects the step-toward-the-top estimate in
  // progressAfter.
  const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
  const uint8_t now = progressAfter(response_.size(), length, percentage_, spec_.range, spec_.base);
  if (now != percentage_) {
    percentage_ = now;
    report(now);
  }
}

void SlotRequest::report(uint8_t percentage)
{
  if (spec_.progress)
    spec_.progress(spec_.user, percentage);
  else if (spec_.window != 0 && post_)
    post_(spec_.window, KANBREL2_MSG_PROGRESS, percentage);
}

void SlotRequest::onFinished()
{
  if (!reply_ || completed_)
    return;
  // Picks up bytes still buffered when finished arrives without a last readyRead.
  if (reply_->isOpen())
    response_ += reply_->readAll();
  // A cancel or time-out aborted the reply; its stored outcome replaces the OperationCanceledError
  // that the abort leaves.
  if (forced_) {
    complete(*forced_);
    return;
  }
  const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  Transport transport;
  if (!status.isValid())
    transport = transportOf(*reply_, !response_.isEmpty());
  // A proxy authentication failure reported without an HTTP status gets the 407 message; otherwise
  // transportOf would make it a coded error.
  if (!status.isValid() && reply_->error() == QNetworkReply::ProxyAuthenticationRequiredError) {
    complete({kRefused, tr("Falha na autenticação do Proxy.")});
    return;
  }
  const QString reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  Outcome outcome = outcomeOf(transport, status.toInt(), reason, spec_.download);
  // A file is written only for a done download with a file name and a non-empty body; 304 and
  // refusals leave the file as it was.
  if (outcome.status == kDone && spec_.download && !spec_.fileName.isEmpty() && !response_.isEmpty())
    outcome = writeDownload();
  complete(outcome);
}

Outcome SlotRequest::writeDownload()
{
  // Whole or not at all: a temporary file beside the target, renamed over it.
  QSaveFile file(spec_.fileName);
  // QSaveFile writes a temporary file, and commit renames it over the target, so any failure keeps
  // the old file; the result is status 6 with the file name and the reason.
  if (!file.open(QIODevice::WriteOnly) || file.write(response_) != response_.size() || !file.commit())
    return {kCancelled, tr("Erro gravando ") + spec_.fileName + u' ' + file.errorString()};
  const QDateTime modified = reply_->header(QNetworkRequest::LastModifiedHeader).toDateTime();
  if (modified.isValid()) {
    QFile written(spec_.fileName);
    // setFileTime needs an open file; Append opens it without cutting what was just written.
    if (written.open(QIODevice::Append))
      written.setFileTime(modified.toLocalTime(), QFileDevice::FileModificationTime);
  }
  return {kDone, QString()};
}

void SlotRequest::complete(Outcome outcome)
{
  if (completed_)
    return;
  completed_ = true;
  timer_.stop();
  // The slot is freed before the completion callback, so a callback that starts a new request can
  // get the same slot.
  if (release_ && spec_.slot >= 0)
    release_(spec_.slot);
  if (spec_.completion) {
    // The message is cut to 255 characters; message and body stay valid only during this call.
    const QByteArray message = outcome.message.left(255).toUtf8();
    spec_.completion(spec_.user, outcome.status, message.constData(), response_.constData(), size_t(response_.size()));
  }
  if (reply_) {
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
  }
  deleteLater();
}

}  // namespace httplib
