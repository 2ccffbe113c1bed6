/*
 * Asks the publication server two questions over HTTP GET: whether a newer version exists, and
 * whether a notice is waiting. refresh() sends both requests at once. Each reply's finished signal
 * is routed by a flag to versionDone() or noticeDone(), which decode the body, store it in
 * newVersion_ or notice_, and emit a signal. Failures go only to the log callback and leave the
 * stored answer unchanged.
 */
#include "workspace/page/publicationclient.h"

#include "core/config.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace workspace {

namespace {
// A request with no data moving for 10 seconds is aborted and ends up in its handler's error path.
constexpr int kTimeoutMs = 10000;
}

PublicationClient::PublicationClient(QNetworkAccessManager& network, Settings settings, Log log, QObject* parent)
    : QObject(parent), network_(network), settings_(std::move(settings)), log_(std::move(log))
{
}

QUrl PublicationClient::versionUrl() const
{
  // QUrl::resolved replaces the last path segment of base, so a base missing its trailing "/"
  // would lose its folder name from the address.
  QUrl url = settings_.base.resolved(QUrl(QStringLiteral("checaversao.php")));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("origem"), QStringLiteral("PLX"));
  q.addQueryItem(QStringLiteral("versao"), settings_.version);
  url.setQuery(q);
  return url;
}

QUrl PublicationClient::noticeUrl() const
{
  QUrl url = settings_.base.resolved(QUrl(QStringLiteral("aviso.php")));
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("origem"), settings_.testMode ? QStringLiteral("PLXTESTE") : QStringLiteral("PLX"));
  q.addQueryItem(QStringLiteral("versao"), settings_.version);
  q.addQueryItem(QStringLiteral("usu"), settings_.accountUser);
  url.setQuery(q);
  return url;
}

PublicationClient::Settings PublicationClient::settingsFrom(const core::TConfig& config, const QUrl& base)
{
  return {base, config.fullVersion(), config.accountUser(), config.flags().test};
}

void PublicationClient::refresh()
{
  // With an invalid base, nothing is sent and no signal is emitted.
  if (!settings_.base.isValid())
    return;
  for (const bool isVersion : {true, false}) {
    QNetworkRequest request(isVersion ? versionUrl() : noticeUrl());
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, isVersion] {
      // deleteLater defers freeing the reply, so the handler called next can still read it.
      reply->deleteLater();
      isVersion ? versionDone(reply) : noticeDone(reply);
    });
  }
}

QString PublicationClient::bodyOf(QNetworkReply* reply)
{
  const QByteArray bytes = reply->readAll();
  const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
  // Latin-1 is used only when the content type names it; anything else, including a missing
  // header, is read as UTF-8.
  if (type.contains(QLatin1String("iso-8859-1")) || type.contains(QLatin1String("latin1")))
    return QString::fromLatin1(bytes);
  return QString::fromUtf8(bytes);
}

void PublicationClient::versionDone(QNetworkReply* reply)
{
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means no HTTP answer arrived, as with a network failure or timeout. An HTTP error
  // status instead falls through to the status check below.
  if (reply->error() != QNetworkReply::NoError && status == 0) {
    log_(QStringLiteral("Erro ao procurar por nova versão: ") + reply->errorString());
    return;
  }
  if (status != 200) {
    log_(QStringLiteral("Erro ao procurar por nova versão: ") + QString::number(status) + u' '
         + reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    return;
  }
  const QString body = bodyOf(reply);
  // Whatever follows the first "=" is the address, so "v=pkg.upd" stores "pkg.upd" and also emits
  // updateOffered. A body without "=" clears the stored address and emits it empty.
  const qsizetype eq = body.indexOf(u'=');
  newVersion_ = eq < 0 ? QString() : body.mid(eq + 1).trimmed();
  emit versionChecked(newVersion_);
  if (body.contains(QLatin1String(".upd")))
    emit updateOffered();
}

void PublicationClient::noticeDone(QNetworkReply* reply)
{
  if (reply->error() != QNetworkReply::NoError) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    log_(QStringLiteral("Erro ao procurar por aviso: ") + QString::number(status) + u' ' + reply->errorString());
    return;
  }
  notice_ = bodyOf(reply).trimmed();
  emit noticeReceived(notice_);
}

}  // namespace workspace
