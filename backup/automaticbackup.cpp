/*
 * Makes the program's own backups through BackupService in automatic mode, so nothing prompts.
 * Every path closes the tables, writes the archive into the backup directory and then releases the
 * lock. The exit backup is written under a temporary name, renamed with a time stamp, and followed
 * by pruning of older exit backups.
 */
#include "backup/automaticbackup.h"

#include "backup/backupservice.h"

#include "storage/tmoddados.h"

#include "core/config.h"

#include "platform/platform.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace backup {

namespace {

const char* const kLogReorganise = "btnBackupClick - Reorganização";
const char* const kLogExit = "Pede Backup Automático (Houve modificação no banco)";
const char* const kLogPruning = "Apagando arquivos antigos de backup.";
const char* const kLogPruneFailed = "Falha ao tentar apagar arquivo antigo de backup %1";
const char* const kLogFailed = "Não foi possível efetuar a cópia de segurança";
const char* const kExitPrefix = "SalvaPLX_";
const char* const kExitTemp = "_temp.dvs";
const char* const kExtension = ".dvs";

}  // namespace

bool AutomaticBackup::makeInto(const QString& archivePath)
{
  // The lock is released after make whether it succeeded or not, and the tables stay closed.
  c_.dados.closeAll();
  const bool made = BackupService(c_).make(archivePath, BackupService::Mode::Automatic);
  c_.dados.releaseLock();
  return made;
}

bool AutomaticBackup::named(const QString& name)
{
  const QString dir = c_.dados.config().backupDir();
  platform::createPath(dir);
  return makeInto(QDir(dir).filePath(name + QLatin1String(kExtension)));
}

bool AutomaticBackup::forSession(storage::BackupKind kind)
{
  switch (kind) {
  case storage::BackupKind::Reorganise:
    c_.dados.log(QString::fromUtf8(kLogReorganise));
    return named(QStringLiteral("salva0"));
  case storage::BackupKind::PreUpdate:
    return named(QStringLiteral("salva0-preupdate"));
  }
  // Reached only for a kind outside the two cases handled above.
  return false;
}

bool AutomaticBackup::exitBackup()
{
  c_.dados.log(QString::fromUtf8(kLogExit));
  const QString dir = c_.dados.config().backupDir();
  platform::createPath(dir);
  const QString temp = QDir(dir).filePath(QLatin1String(kExitTemp));
  // Writing to a temporary name first means a failed backup never gets a time-stamped name. That
  // name lacks the "SalvaPLX_" prefix, so prune never counts it.
  if (!makeInto(temp)) {
    c_.dados.log(QString::fromUtf8(kLogFailed));
    return false;
  }
  // The fixed-width stamp, precise to the minute, makes the names sort by time when sorted as
  // text.
  const QString name = QLatin1String(kExitPrefix) + c_.dados.now().toString(QStringLiteral("yyyy-MM-dd-hhmm")) +
                       QLatin1String(kExtension);
  QString why;
  // A rename failure is logged with the medium's reason and counts as a failed exit backup.
  if (!c_.medium.rename(temp, QDir(dir).filePath(name), &why)) {
    c_.dados.log(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLogFailed), why));
    return false;
  }
  prune(dir, kExitBackupsKept, [this](const QString& line) { c_.dados.log(line); });
  return true;
}

AutomaticBackup::ExitOutcome AutomaticBackup::atShutdown()
{
  core::TConfig& config = c_.dados.config();
  if (!config.changedSinceBackup() || !config.backupOnExit())
    return ExitOutcome::NotNeeded;
  if (!exitBackup())
    return ExitOutcome::Failed;
  config.setChangedSinceBackup(false);
  return ExitOutcome::Made;
}

void AutomaticBackup::prune(const QString& backupDir, int keep, const std::function<void(const QString&)>& log)
{
  const QDir dir(backupDir);
  QStringList names;
  for (const QString& f : dir.entryList(QDir::Files))
    if (f.startsWith(QLatin1String(kExitPrefix)) && f.endsWith(QLatin1String(kExtension)))
      names << f;
  // Nothing is deleted while keep or fewer files match. With 7 files and keep 5, the first two in
  // sorted order go.
  if (names.size() <= keep)
    return;
  // Sorted by the text after the prefix: the time stamp, oldest first.
  std::sort(names.begin(), names.end());
  log(QLatin1String(kLogPruning));
  for (qsizetype i = 0; i < names.size() - keep; ++i)
    if (!QFile::remove(dir.filePath(names.at(i))))
      log(QString::fromLatin1(kLogPruneFailed).arg(names.at(i)));
}

}  // namespace backup
