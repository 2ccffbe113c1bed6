/*
 * Writes one archive of the data directory. After an exclusive probe it creates the folder, opens
 * a TComprime and streams each listed file into it, while ArchiveProgress follows each file's
 * weight. Errors thrown on the way become a status text and a report, which logs them and warns
 * the user only in interactive mode. A local guard releases the session lock on every exit after
 * the probe.
 */
#include "backup/backupservice.h"

#include "backup/archiveerrors.h"
#include "backup/archiveprogress.h"
#include "backup/backupfiles.h"
#include "backup/dostime.h"
#include "backup/tcomprime.h"

#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup {

namespace {

const char* const kCaptionCannotStart = QT_TRANSLATE_NOOP("BackupService", "Não foi possível iniciar o backup");
const char* const kCaption = QT_TRANSLATE_NOOP("BackupService", "Atenção");
const char* const kProgress = QT_TRANSLATE_NOOP("BackupService", "Fazendo a cópia de segurança");
const char* const kInUse = QT_TRANSLATE_NOOP(
    "BackupService", "Salva interrompida antes do término. O arquivo %1 está sendo utilizado por outro aplicativo");
const char* const kFileError = QT_TRANSLATE_NOOP("BackupService", "Falha núm: %1 Arq.: %2, a cópia não está integra");
const char* const kTooLarge = QT_TRANSLATE_NOOP("BackupService", "Não foi possível comprimir !");
const char* const kNoFolder = QT_TRANSLATE_NOOP("BackupService", "Não foi possível criar a pasta %1 (%2)");
const char* const kLogStart = "ProcessaBackup - Inicio";
const char* const kLogDone = "ProcessaBackup - Completo";

// A data file that cannot be opened stops the backup.
class InUse : public core::Error {
public:
  using core::Error::Error;
};

}  // namespace

bool BackupService::make(const QString& archivePath, Mode mode)
{
  storage::TmodDados& dados = c_.dados;
  // Cleared first so statusText describes only this run. Success leaves it empty.
  status_.clear();
  dados.closeAll();
  QString reason;
  if (!dados.probeExclusive(&reason)) {
    status_ = reason;
    report(mode, tr(kCaptionCannotStart), reason, {});
    return false;
  }
  // The guard's destructor runs on every return below, including the catch paths. It is declared
  // before progress, so the progress window closes before the lock is released.
  struct Release {
    storage::TmodDados& d;
    ~Release() { d.releaseLock(); }
  } release{dados};

  dados.log(QLatin1String(kLogStart));
  ArchiveProgress progress(c_.progress, tr(kProgress));
  const QString dataDir = dados.dataDir();
  // The proposed folder (the backup directory at first) may not exist yet.
  const QString folder = QFileInfo(archivePath).absolutePath();
  QString why;
  if (!c_.medium.makeFolder(folder, &why)) {
    status_ = tr(kNoFolder).arg(QDir::toNativeSeparators(folder), why);
    report(mode, tr(kCaption), status_, {});
    return false;
  }
  try {
    // With no prompt, the archive writer cannot ask anything in automatic mode.
    TComprime archive(c_.medium, mode == Mode::Interactive ? &c_.prompt : nullptr);
    archive.setProgress([&progress](int percent) { progress.filePercent(percent); });
    archive.create(archivePath, dados.now());
    for (const BackupEntry& entry : BackupFiles::all()) {
      const QString name = QLatin1String(entry.name);
      // The live log is copied over LogPlx.log.0 before that entry is located, so the archive
      // holds the current log under that name.
      if (name == QLatin1String("LogPlx.log.0")) {
        const QString log = BackupFiles::locate(dataDir, QStringLiteral("LogPlx.log"));
        if (!log.isEmpty()) {
          const QString copy = QDir(dataDir).filePath(BackupFiles::targetName(dataDir, name));
          QFile::remove(copy);
          QFile::copy(log, copy);
        }
      }
      QString path = BackupFiles::locate(dataDir, name);
      // Absent optional files are skipped. A mandatory one still gets a path, so opening it fails
      // with the in-use message.
      if (path.isEmpty() && !entry.always)
        continue;
      if (path.isEmpty())
        path = QDir(dataDir).filePath(name);
      std::unique_ptr<MediumFile> file = c_.medium.openRead(path, &why);
      if (!file)
        throw InUse(tr(kInUse).arg(QDir::toNativeSeparators(path)), why);
      const qint64 size = file->size();
      // Block sizes are stored as 32-bit values, so a file over UINT32_MAX bytes stops the backup.
      if (size > qint64(UINT32_MAX))
        throw EComprimeError(tr(kTooLarge), path + QStringLiteral(" is larger than an archive block can hold"));
      // Called before addFile, so the percentages reported while writing this file's data land in
      // its span.
      progress.startFile(name);
      archive.addFile(name, uint32_t(size), toDosDateTime(file->lastModified()));
      archive.addFileData(*file, path);
    }
    archive.close();
  } catch (const EFileError& e) {
    status_ = tr(kFileError).arg(e.code()).arg(QDir::toNativeSeparators(e.path()));
    report(mode, tr(kCaption), status_, e.detail());
    return false;
  } catch (const core::Error& e) {
    status_ = e.message();
    report(mode, tr(kCaption), e.message(), e.detail());
    return false;
  }
  dados.log(QLatin1String(kLogDone));
  return true;
}

void BackupService::report(Mode mode, const QString& caption, const QString& message, const QString& detail)
{
  QString line = message;
  // The detail is appended only when present and different. The prompt shows just the message.
  if (!detail.isEmpty() && detail != message)
    line += QStringLiteral(" (") + detail + u')';
  c_.dados.log(line);
  if (mode == Mode::Interactive)
    c_.prompt.warning(caption, message);
}

}  // namespace backup
