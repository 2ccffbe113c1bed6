// Refreshing system files from the file server.
#include "update/systemfilerefresh.h"

#include "update/blockingget.h"
#include "catalogue/courtcatalogue.h"
#include "update/proxyfromconfig.h"
#include "update/refreshlist.h"

#include "core/config.h"
#include "platform/platform.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryFile>

namespace update {

namespace {

//: Status text while a system file is downloaded: file name.
const char* const kUpdating = QT_TRANSLATE_NOOP("SystemFileRefresh", "Atualizando: %1");
//: A system file could not be downloaded: file name.
const char* const kDownloadError = QT_TRANSLATE_NOOP("SystemFileRefresh", "Erro no download de %1");
//: A system file could not be downloaded: file name, reason.
const char* const kDownloadErrorWhy = QT_TRANSLATE_NOOP("SystemFileRefresh", "Erro no download de %1 %2");
//: Appended to the error text when a file failed: file name.
const char* const kNotUpdated = QT_TRANSLATE_NOOP("SystemFileRefresh", " Não foi possível atualizar o arquivo %1");
//: Log line of a failed refresh: the error text.
const char* const kFailureLog = QT_TRANSLATE_NOOP("SystemFileRefresh", "Erro atualizando arquivos dll! %1");
//: Log line: the file server's list named something that is not a plain file name.
const char* const kBadName =
    QT_TRANSLATE_NOOP("SystemFileRefresh", "Nome de arquivo recusado na lista de atualização: \"%1\"");
//: Reason: program files are fetched only over an encrypted connection.
const char* const kInsecure =
    QT_TRANSLATE_NOOP("SystemFileRefresh", "(o servidor de arquivos precisa de conexão segura https)");
//: Reason: the downloaded file did not pass its check.
const char* const kBadFile = QT_TRANSLATE_NOOP("SystemFileRefresh", "(arquivo recebido inválido)");
//: Reason: the downloaded file could not take the place of the old one: system's reason.
const char* const kNotReplaced = QT_TRANSLATE_NOOP("SystemFileRefresh", "(não foi possível substituir o arquivo: %1)");

const QString kList = QStringLiteral("versao.php");
const QString kRefreshBackup = QStringLiteral("orgaos.bak");
// A downloaded catalogue must name at least this many courts.
constexpr int kMinimumCourts = 2;

QString translated(const char* text) { return QCoreApplication::translate("SystemFileRefresh", text); }

bool isCatalogue(const QString& name) { return name == catalogue::CourtCatalogue::fileName(); }

// The check before a download replaces a file.
bool isSound(const QString& name, const QFile& downloaded)
{
  if (!isCatalogue(name))
    return downloaded.size() > 0;
  const catalogue::CourtCatalogue::ReadResult r = catalogue::CourtCatalogue::check(downloaded.fileName());
  return r.readable && r.courts >= kMinimumCourts;
}

}  // namespace

SystemFileRefresh::SystemFileRefresh(core::TConfig& config, const QUrl& baseUrl, const QString& targetDir, Log log,
                                     QObject* parent)
    : QObject(parent),
      config_(config),
      baseUrl_(baseUrl),
      targetDir_(targetDir.endsWith(u'/') ? targetDir : targetDir + u'/'),
      log_(std::move(log))
{
  if (!baseUrl_.path().endsWith(u'/'))
    baseUrl_.setPath(baseUrl_.path() + u'/');
}

void SystemFileRefresh::setTimeouts(int connectMs, int idleMs)
{
  connectTimeoutMs_ = connectMs;
  idleTimeoutMs_ = idleMs;
}

QString SystemFileRefresh::failureLogLine(const QString& errorText) { return translated(kFailureLog).arg(errorText); }

bool SystemFileRefresh::isTrustedSource(const QUrl& url)
{
  if (url.scheme() == QLatin1String("https"))
    return true;
  if (url.scheme() != QLatin1String("http"))
    return false;
  const QString host = url.host();
  return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool SystemFileRefresh::fail(const QString& text)
{
  errorText_ = text;
  return false;
}

bool SystemFileRefresh::atualizaArquivos()
{
  errorText_.clear();
  manager_.setProxy(proxyFromConfig(config_));
  // A proxy answered once must not be asked again with stale credentials.
  manager_.clearConnectionCache();

  QByteArray listText;
  QBuffer listSink(&listText);
  listSink.open(QIODevice::WriteOnly);
  const BlockingGet::Result fetched =
      BlockingGet(manager_, connectTimeoutMs_, idleTimeoutMs_).run(baseUrl_.resolved(QUrl(kList)), listSink);
  if (fetched.status != 200)
    return fail(RefreshList::listErrorText(fetched.message));
  if (config_.flags().test)
    return true;

  RefreshList list(QString::fromUtf8(listText));
  int done = 0;
  while (!cancelled_) {
    const std::optional<RefreshEntry> entry = list.next();
    if (!entry)
      break;
    emit progressStepped(++done, list.size());
    if (!RefreshList::isBareFileName(entry->name)) {
      if (log_)
        log_(translated(kBadName).arg(entry->name));
      continue;
    }
    if (!updateFile(entry->name, entry->stamp)) {
      errorText_ += translated(kNotUpdated).arg(entry->name);
      return false;
    }
  }
  return true;
}

bool SystemFileRefresh::updateFile(const QString& name, const QString& serverStamp)
{
  const QString path = targetDir_ + name;
  const QFileInfo local(path);
  const QString localStamp = local.exists() ? RefreshList::stampOf(local.lastModified()) : QString();
  if (RefreshList::isCurrent(localStamp, serverStamp))
    return true;
  emit statusChanged(translated(kUpdating).arg(name));

  const QString failed = translated(kDownloadError).arg(name);
  const QUrl url = baseUrl_.resolved(QUrl(name));
  if (!isTrustedSource(url))
    return fail(translated(kDownloadErrorWhy).arg(name, translated(kInsecure)));

  QTemporaryFile temp(targetDir_ + u'.' + name + QStringLiteral(".XXXXXX"));
  if (!temp.open())
    return fail(translated(kDownloadErrorWhy).arg(name, temp.errorString()));
  const BlockingGet::Result got = BlockingGet(manager_, connectTimeoutMs_, idleTimeoutMs_).run(url, temp);
  if (!got.transportOk)
    return fail(translated(kDownloadErrorWhy).arg(name, got.message));
  if (got.status != 200)
    return fail(failed);
  if (!temp.flush())
    return fail(translated(kDownloadErrorWhy).arg(name, temp.errorString()));

  if (!isSound(name, temp))
    return fail(translated(kDownloadErrorWhy).arg(name, translated(kBadFile)));
  if (got.lastModified.isValid())
    temp.setFileTime(got.lastModified, QFileDevice::FileModificationTime);
  temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  temp.close();
  if (!replaceFile(temp.fileName(), name))
    return false;
  temp.setAutoRemove(false);
  return true;
}

bool SystemFileRefresh::replaceFile(const QString& temp, const QString& name)
{
  const QString path = targetDir_ + name;
  QString reason;
  if (!isCatalogue(name)) {
    if (!platform::moveFile(temp, path, &reason))
      return fail(translated(kDownloadErrorWhy).arg(name, translated(kNotReplaced).arg(reason)));
    return true;
  }

  // The catalogue: the old one becomes the refresh backup.
  const QString backup = targetDir_ + kRefreshBackup;
  const bool hadOld = QFileInfo::exists(path);
  QFile::remove(backup);
  if (hadOld && !platform::moveFile(path, backup, &reason))
    return fail(translated(kDownloadErrorWhy).arg(name, translated(kNotReplaced).arg(reason)));
  if (!platform::moveFile(temp, path, &reason)) {
    if (hadOld)
      platform::moveFile(backup, path);
    return fail(translated(kDownloadErrorWhy).arg(name, translated(kNotReplaced).arg(reason)));
  }
  catalogueReplaced_ = true;
  config_.setCatalogueReplaced(true);
  return true;
}

}  // namespace update
