/*
 * Wraps the main window's backup and restore windows, closing the tables before each window and
 * reopening them after. finishRestore clears indexes, reopens the session, and either commits the
 * swap through keepRestored or rolls it back and reopens the old data. Hooks let the window clear
 * and redraw itself around those steps.
 */
#include "backup/backupcommand.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/progressreporter.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/inifile.h"
#include "core/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup {

namespace {

const char* const kOrganising = QT_TRANSLATE_NOOP("BackupCommand", "Organizando arquivos");
const char* const kOpening = QT_TRANSLATE_NOOP("BackupCommand", "Abrindo tabelas");
const char* const kCaption = QT_TRANSLATE_NOOP("BackupCommand", "Atenção");
const char* const kCannotOpen = QT_TRANSLATE_NOOP(
    "BackupCommand",
    "Não foi possível abrir corretamente os dados restaurados. Isto pode ter ocorrido por uma falha nos dados ou "
    "porque a cópia era de uma versão anterior do Pleitor. Caso seja de uma versão anterior, reinicie o programa e "
    "ele realizará a conversão automaticamente.");
const char* const kLogRestoreCommand = "btnRestoreClick - Restaura Backup";
const char* const kLogRestoredTo = "Banco restaurado para ";
const char* const kLogLastClipping = "Determinando ultimo Id do recorte = ";
const char* const kLogSetLastClipping = "Set UltimoIdRecorte=";

}  // namespace

void BackupCommand::progressText(const QString& text)
{
  if (c_.progress)
    c_.progress->setText(text);
}

bool BackupCommand::reopenTables()
{
  progressText(tr(kOpening));
  // The progress window is closed whether or not the session opened.
  c_.dados.config().decrementRunCounter();
  const bool opened = c_.dados.openSession() == storage::TmodDados::OpenOutcome::Opened;
  if (c_.progress)
    c_.progress->finish();
  return opened;
}

void BackupCommand::backup(const std::function<void()>& window)
{
  c_.dados.closeAll();
  window();
  reopenTables();
}

bool BackupCommand::restore(const std::function<std::unique_ptr<RestoreSwap>()>& window)
{
  c_.dados.closeAll();
  c_.dados.log(QLatin1String(kLogRestoreCommand));
  std::unique_ptr<RestoreSwap> swap = window();
  // A null swap means the restore was cancelled or failed. The tables reopen on the untouched data
  // and the command returns false.
  if (!swap) {
    reopenTables();
    return false;
  }
  return finishRestore(std::move(swap));
}

bool BackupCommand::finishRestore(std::unique_ptr<RestoreSwap> swap)
{
  storage::TmodDados& dados = c_.dados;
  if (hooks_.clearPageViewer)
    hooks_.clearPageViewer();
  // These are removed while the tables are closed, before the reopen that decides whether the
  // restore is kept.
  dados.deleteWorkingTable();
  progressText(tr(kOrganising));
  dados.setDefaultExclusive(true);
  dados.deleteIndexFiles();
  // When the restored data will not open, the tables are closed so rollback can put the old files
  // back. The session is then reopened on them, and that second result is not checked.
  if (!reopenTables()) {
    dados.closeAll();
    swap->rollback();
    c_.prompt.warning(tr(kCaption), tr(kCannotOpen));
    reopenTables();
    return false;
  }
  keepRestored(*swap);
  if (hooks_.rebuildTrees)
    hooks_.rebuildTrees();
  // Computed only once the session is open on the restored data, so the id comes from the restored
  // RECORTE.
  const qint64 last = greatestClippingId(dados);
  dados.config().setLastClippingId(last);
  dados.log(QLatin1String(kLogSetLastClipping) + QString::number(last));
  if (hooks_.showHomePage)
    hooks_.showHomePage();
  return true;
}

void BackupCommand::keepRestored(RestoreSwap& swap)
{
  storage::TmodDados& dados = c_.dados;
  core::TConfig& config = dados.config();
  // The commit comes first. The log files and push settings are then adjusted for the data now in
  // use.
  swap.commit();
  const QDir local(config.localDir());
  // Names are matched ignoring case, so both "Log.cdx" and "log.CDX" are removed. A failed remove
  // is ignored.
  for (const QString& name : local.entryList(QDir::Files))
    if (name.compare(QLatin1String("log.cdx"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("log.dbf"), Qt::CaseInsensitive) == 0)
      QFile::remove(local.filePath(name));
  const QString pushFile = QDir(config.programDir()).filePath(QStringLiteral("plxPush.cfg"));
  if (QFileInfo::exists(pushFile)) {
    try {
      core::IniFile ini(pushFile);
      ini.writeInteger(QStringLiteral("PUSH"), QStringLiteral("syncPush"), 1);
      ini.flush();
    } catch (const core::Error& e) {
      dados.log(QStringLiteral("plxPush.cfg: ") + e.message() + QStringLiteral(" (") + e.detail() + u')');
    }
  }
  dados.log(QLatin1String(kLogRestoredTo) + swap.archiveDate.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
  config.requestPushResync();
  dados.log(QLatin1String(kLogLastClipping) + QString::number(config.lastClippingId()));
}

qint64 BackupCommand::greatestClippingId(storage::TmodDados& dados)
{
  storage::DataSet& recorte = dados.recorte();
  if (!recorte.isOpen())
    return 0;
  qint64 greatest = 0;
  // On an empty table top returns false, so the result is 0. skip ends the loop when no record
  // follows.
  for (bool more = recorte.top(); more && !recorte.eof(); more = recorte.skip()) {
    bool ok = false;
    // Blank or non-numeric codes fail toLongLong and are skipped. For codes 12, "x" and 40, the
    // result is 40.
    const qint64 id = recorte.text(storage::recorte::CodRecorte).trimmed().toLongLong(&ok);
    if (ok && id > greatest)
      greatest = id;
  }
  return greatest;
}

}  // namespace backup
