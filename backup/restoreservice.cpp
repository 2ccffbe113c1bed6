/*
 * Restores a backup archive into the data directory. restore checks the archive, closes the tables
 * and retries the exclusive lock until the user gives up. It then recovers what an interrupted
 * restore left and refuses an archive whose declared size exceeds the free space. Only after that
 * does it extract into a staging folder and hand the staged names to RestoreSwap. A journal record
 * covers the extraction and is passed to the swap once applied. Every failure is caught in
 * restore, logged with its detail and shown to the user, and the call returns null.
 */
#include "backup/restoreservice.h"

#include "backup/archiveerrors.h"
#include "backup/archiveprogress.h"
#include "backup/backupfiles.h"
#include "backup/dostime.h"
#include "backup/tdescomprime.h"

#include "storage/tabledefinitions.h"
#include "storage/restorejournal.h"
#include "storage/tmoddados.h"

#include "core/prompt.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace backup {

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("RestoreService", "Atenção");
const char* const kMissing =
    QT_TRANSLATE_NOOP("RestoreService", "O arquivo informado não existe ou seu caminho não é válido, verifique");
const char* const kCaptionCannotStart = QT_TRANSLATE_NOOP("RestoreService", "Não foi possível iniciar o restore");
const char* const kTryAgain = QT_TRANSLATE_NOOP("RestoreService", "%1\r\nDeseja tentar novamente ?");
const char* const kProgress = QT_TRANSLATE_NOOP("RestoreService", "Restaurando a cópia de segurança");
const char* const kInUse = QT_TRANSLATE_NOOP(
    "RestoreService", "Restauração interrompida antes do término.%1 está sendo utilizado por outro aplicativo");
const char* const kNoSpace = QT_TRANSLATE_NOOP(
    "RestoreService", "Não foi possível completar a restauração, Espaço em disco insuficiente");
const char* const kFileError =
    QT_TRANSLATE_NOOP("RestoreService", "Falha núm: %1, arq: %2 recuperação não efetuada");
const char* const kOther =
    QT_TRANSLATE_NOOP("RestoreService", "Falha na descompactação, entre em contato com a VEXMAR");
const char* const kLogStart = "ProcessaRestore - Inicio (%1)";
const char* const kLogDone = "ProcessaRestore - Completo";

// The files a restore deletes from the data directory.
const char* const kDeleted[] = {"plxPush.cfg",   "ChProcesso.cdx", "ChProcesso.dbf", "Consultas.cdx", "Consultas.dbf",
                                "RECORTE.DBF",   "RECORTE.cdx",    "RECORTE.FPT",    "INTIMACAO.cdx", "INTIMACAO.DBF",
                                "INTIMACAO.FPT", "TAREFAS.cdx",    "TAREFAS.DBF"};
// Index files outside the ten tables' own.
const char* const kOtherIndexes[] = {"temp_processo.cdx", "temp_agenda.cdx",       "temp_ccorrente.cdx",
                                     "temp_links.cdx",    "temp_procscliente.cdx", "tarefas.cdx"};
// Files of the data directory an archive never replaces.
const char* const kNeverRestored[] = {"lock", "lockConsulta"};

// A staging folder in the data directory, deleted with the object.
class StagingFolder {
public:
  // The name carries the time to the millisecond, so restores started at different moments get
  // different folders. A failure to create the folder throws before anything is extracted.
  explicit StagingFolder(const QString& dataDir)
      : path_(QDir(dataDir).filePath(QStringLiteral("restauracao-%1.tmp")
                                         .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")))))
  {
    if (!platform::createPath(path_))
      throw EFileError(5, path_, QStringLiteral("cannot create ") + path_);
  }
  // The folder goes on every exit from restore, whether the swap was applied or an exception was
  // thrown.
  ~StagingFolder() { platform::removeFolder(path_); }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const QString& path() const { return path_; }

private:
  QString path_;
};

// Its own type lets restore catch a disk-space refusal ahead of the general core::Error handler.
class DiskFull : public core::Error {
public:
  using core::Error::Error;
};

}  // namespace

QStringList RestoreService::setAsideNames()
{
  QStringList names;
  for (const char* n : kDeleted)
    names << QLatin1String(n);
  // Each table adds its own index; for example, a file base "X" adds "X.cdx" to the fixed lists.
  for (const storage::TableSpec& spec : storage::TableDefinitions::all())
    names << QLatin1String(spec.fileBase) + QStringLiteral(".cdx");
  for (const char* n : kOtherIndexes)
    names << QLatin1String(n);
  return names;
}

bool RestoreService::archiveExists(core::Prompt& prompt, const QString& archivePath)
{
  if (QFileInfo(archivePath).isFile())
    return true;
  prompt.warning(tr(kCaption), tr(kMissing));
  return false;
}

std::unique_ptr<RestoreSwap> RestoreService::restore(const QString& archivePath)
{
  storage::TmodDados& dados = c_.dados;
  if (!archiveExists(c_.prompt, archivePath))
    return nullptr;
  dados.closeAll();
  QString reason;
  // The probe is repeated while the user answers yes; a no returns null with the tables already
  // closed.
  while (!dados.probeExclusive(&reason)) {
    if (!c_.prompt.askYesNo(tr(kCaptionCannotStart), tr(kTryAgain).arg(reason)))
      return nullptr;
  }
  struct Release {
    storage::TmodDados& d;
    // Runs on every return and exception from here on, including those caught below, since the
    // catches sit inside this scope.
    ~Release() { d.releaseLock(); }
  } release{dados};

  dados.log(QString::fromLatin1(kLogStart).arg(archivePath));
  ArchiveProgress progress(c_.progress, tr(kProgress));
  try {
    // What an interrupted restore left (its swap, its staging folders) is
    // dealt with first.
    if (const QString line = storage::RestoreJournal::recover(dados.dataDir()); !line.isEmpty())
      dados.log(line);
    // An archive whose files would not fit is refused before anything is
    // extracted (a small archive may declare gigabytes).
    if (const std::optional<qint64> needed = declaredSize(archivePath)) {
      const std::optional<qint64> free = c_.medium.freeSpace(dados.dataDir());
      // Unknown free space does not block the restore; only a known shortfall does. For example, 5
      // GB declared against 2 GB free throws DiskFull.
      if (free && *needed > *free)
        throw DiskFull(tr(kNoSpace), QStringLiteral("%1 bytes declared, %2 free").arg(*needed).arg(*free));
    }
    StagingFolder staging(dados.dataDir());
    // The extraction is on record, so a crash during it is cleaned up at
    // the next open; once the swap runs, the record is the swap's.
    struct ExtractionRecord {
      QString dataDir;
      bool handedOver = false;
      ~ExtractionRecord()
      {
        // Until handedOver is set, leaving the scope removes the record, even when the record
        // write itself failed.
        if (!handedOver)
          storage::RestoreJournal::remove(dataDir);
      }
    } extractionRecord{dados.dataDir()};
    {
      storage::RestoreJournal::Record r;
      r.state = storage::RestoreJournal::State::Extracting;
      r.stagingDir = QFileInfo(staging.path()).fileName();
      QString why;
      if (!storage::RestoreJournal::write(dados.dataDir(), r, &why))
        throw EFileError(5, QLatin1String(storage::RestoreJournal::kFileName), why);
    }
    const QStringList staged = stage(archivePath, staging.path(), progress);
    std::unique_ptr<RestoreSwap> swap =
        RestoreSwap::apply(dados.dataDir(), staging.path(), staged, setAsideNames());
    // Set only after apply returns, so an exception from apply still removes the extraction
    // record.
    extractionRecord.handedOver = true;
    swap->archivePath = archivePath;
    swap->archiveDate = QFileInfo(archivePath).lastModified();
    dados.log(QLatin1String(kLogDone));
    return swap;
  } catch (const DiskFull& e) {
    report(e.message(), e.detail());
  } catch (const EFileError& e) {
    // A file error is shown by its numeric code and path rather than its own message.
    report(tr(kFileError).arg(e.code()).arg(e.path()), e.detail());
  } catch (const core::Error& e) {
    report(e.message(), e.detail());
  } catch (const std::exception& e) {
    // Anything outside core::Error gets a generic message; its what() reaches only the log.
    report(tr(kOther), QString::fromLocal8Bit(e.what()));
  }
  return nullptr;
}

// The bytes the restored files will take, as the archive declares them
// (blocks of the files a restore writes); nothing when the archive cannot be
// walked without asking for a volume (the extraction then tells).
std::optional<qint64> RestoreService::declaredSize(const QString& archivePath)
{
  try {
    TDescomprime reader(c_.medium, nullptr);
    reader.open(archivePath);
    qint64 total = 0;
    BlockHeader block;
    // Sums only the names BackupFiles knows, the same test stage applies before writing a block.
    while (reader.nextBlock(block))
      if (BackupFiles::find(block.name))
        total += qint64(block.size);
    return total;
  } catch (const core::Error&) {
    return std::nullopt;
  }
}

// Extracts every block into the staging folder; returns the names written.
QStringList RestoreService::stage(const QString& archivePath, const QString& stagingDir, ArchiveProgress& progress)
{
  const QString dataDir = c_.dados.dataDir();
  const QDir staging(stagingDir);
  TDescomprime reader(c_.medium, &c_.prompt);
  reader.open(archivePath);
  reader.setProgress([&progress](int percent) { progress.filePercent(percent); });
  QStringList storedNames;
  QStringList written;
  QString previous;
  BlockHeader block;
  while (reader.nextBlock(block)) {
    storedNames << block.name;
    progress.startFile(block.name);
    bool never = false;
    for (const char* n : kNeverRestored)
      never = never || block.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    if (never) {
      c_.dados.log(QStringLiteral("Restauração: %1 ignorado").arg(block.name));
      // extract() is still called, so the skipped block is consumed before nextBlock reads the
      // next header.
      reader.extract();
      continue;
    }
    // Only the files a backup of this program holds are restored; a name
    // an archive made elsewhere brings ("evil.sh", "../x") is skipped.
    if (!BackupFiles::find(block.name)) {
      c_.dados.log(QStringLiteral("Restauração: %1 ignorado (não pertence à cópia de segurança)").arg(block.name));
      reader.extract();
      continue;
    }
    const QString target = BackupFiles::targetName(dataDir, block.name);
    const QString path = staging.filePath(target);
    // Consecutive blocks with one name form one file. For example, blocks A, A, B give A created
    // then appended, and B created.
    const bool append = block.name == previous;
    previous = block.name;
    QString why;
    std::unique_ptr<MediumFile> file = append ? c_.medium.openAppend(path, &why) : c_.medium.create(path, &why);
    if (!file)
      throw core::Error(tr(kInUse).arg(target), why);
    reader.extract([&](const char* data, qint64 size) {
      const qint64 n = file->write(data, size);
      if (n == size)
        return;
      // A short write is DiskFull when the medium reports a full disk; otherwise it is a file
      // error carrying the medium's code.
      if (file->full())
        throw DiskFull(tr(kNoSpace), path + QStringLiteral(": ") + file->errorString());
      throw EFileError(file->errorCode(), block.name, file->errorString());
    });
    // Close is checked too, since a failure at the final flush or close would otherwise go
    // unnoticed.
    if (!file->close())
      throw EFileError(file->errorCode(), block.name, file->errorString());
    const QDateTime when = fromDosDateTime(block.dosDateTime);
    // A stamp that does not unpack to a real time leaves the time the write gave; setModified's
    // result is ignored.
    if (when.isValid())
      c_.medium.setModified(path, when);
    // A file split over several blocks is listed once.
    if (!written.contains(target))
      written << target;
  }
  // Runs after the last block, so the check sees every stored name, ignored ones included.
  BackupFiles::requireMandatory(storedNames);
  return written;
}

void RestoreService::report(const QString& message, const QString& detail)
{
  // The detail reaches only the log, and is dropped when equal to the message; the user sees the
  // message alone.
  c_.dados.log(detail.isEmpty() || detail == message ? message : message + QStringLiteral(" (") + detail + u')');
  c_.prompt.warning(tr(kCaption), message);
}

}  // namespace backup
