/*
 * Implements the data module: the constructor builds one DataSet per table, the record classes and
 * the table events, then starts the program log; openSession() runs the start-up sequence of
 * interrupted-restore recovery, lock probe, structure check, abnormal-end integrity check and the
 * opening of every table. openAtStart() turns each open failure into a table creation, an index
 * rebuild and a retry, or a message to the user, and closeAll() is the common way back to the
 * closed state. The default exclusive flag is state shared by openTable(), createTable() and
 * takeSessionLock(), and is changed by openSession() and openAtStart().
 */
#include "storage/fieldnames.h"
#include "storage/tmoddados.h"
#include "storage/restorejournal.h"

#include "storage/clientrecords.h"
#include "storage/clippingrecords.h"
#include "storage/engineerror.h"
#include "storage/folderrecords.h"
#include "storage/integritycheck.h"
#include "storage/lawsuitrecords.h"
#include "storage/linkrecords.h"
#include "storage/recovery.h"
#include "storage/reorganisation.h"
#include "storage/structurecheck.h"

#include "core/config.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/version.h"
#include "platform/platform.h"
#include "xbase/tableswitch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace storage {

namespace {

const char* const kCaptionFilesMissing = QT_TRANSLATE_NOOP("TmodDados", "Arquivos não encontrados");
const char* const kIncomplete =
    QT_TRANSLATE_NOOP("TmodDados", "Não será possível iniciar o Pleitor. A instalação não está completa.");
const char* const kLogFailed = QT_TRANSLATE_NOOP("TmodDados", "Erro criando o arquivo de Log. [%1]");
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("TmodDados", "Atenção");
const char* const kCreateNew = QT_TRANSLATE_NOOP("TmodDados", "Banco de dados não encontrado. Deseja criar um novo?");
const char* const kRestoreLeft = QT_TRANSLATE_NOOP(
    "TmodDados", "As tabelas não estão em %1, mas ali há pastas de uma restauração (restauracao-*). "
                 "Um banco de dados novo não será criado: procure o suporte para recuperar esses dados.");
const char* const kCaptionUpdateFailed = QT_TRANSLATE_NOOP("TmodDados", "Falha na atualização do banco de dados");
const char* const kCloseOthers = QT_TRANSLATE_NOOP(
    "TmodDados", "Pode ser necessário fechar todas as instâncias do Pleitor na rede e reiniciar o programa");
const char* const kOpenFailed = QT_TRANSLATE_NOOP("TmodDados", "Falha abrindo a tabela de %1 - %2");

// Log lines (not translated: the log is read by support).
const QString kLogAbnormalEnd = QStringLiteral(
    "A última execução do Pleitor não terminou de forma correta. Será iniciada uma verificação para checar a "
    "integridade dos processos");
const QString kLogRecovering = QStringLiteral("Foi encontrado erro nas tabelas do banco. Iniciando recurperação.");

// Deletes the files of `dir` whose names, in lower case, are in `names`.
void removeNamed(const QString& dir, const QSet<QString>& names)
{
  // Hidden files are listed too; the match is on the lowercased name, so `names` must be given in
  // lower case, and a failed remove is ignored.
  const QDir d(dir);
  for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden)) {
    if (names.contains(fi.fileName().toLower()))
      QFile::remove(fi.absoluteFilePath());
  }
}

}  // namespace

TmodDados::TmodDados(core::TConfig& config, core::Prompt& prompt, SessionServices services)
    : config_(config),
      prompt_(prompt),
      services_(std::move(services)),
      changeLog_([this](const QString& line) { log(line); }, &config),
      lock_(config.dataDir() + QStringLiteral("lock"))
{
  // The tables must exist before installEvents(), which reaches the lawsuit, account and client
  // tables through table().
  for (TableId id : TableDefinitions::openOrder())
    tables_[size_t(id)] = std::make_unique<DataSet>(id, changeLog_);
  folders_ = std::make_unique<FolderRecords>(*this);
  lawsuits_ = std::make_unique<LawsuitRecords>(*this);
  linkRecords_ = std::make_unique<LinkRecords>(*this);
  clippings_ = std::make_unique<ClippingRecords>(*this);
  clients_ = std::make_unique<ClientRecords>(*this);
  // The events reach lawsuits_ and clients_ only when they fire, but those are created above in
  // any case.
  installEvents();

  // A missing data directory is reported but construction goes on; the open later fails on the
  // missing tables.
  if (!QFileInfo(config_.dataDir()).isDir())
    prompt_.error(tr(kCaptionFilesMissing), tr(kIncomplete));
  // Until this runs log_ is null and log() writes nothing, so lines the change log sends earlier
  // are dropped; it may throw StartFailure.
  startLog();
  // Needs machine_, which startLog() has just filled in.
  config_.setRobotExchangeFiles(machine_);
  queryLog_.load(config_.localDir() + QLatin1String(QueryLog::kFileName));
}

TmodDados::~TmodDados()
{
  // Tables are closed and the lock released before the query log is saved and the last line
  // written, so the log stays usable until the very end.
  closeAll();
  queryLog_.save(config_.localDir() + QLatin1String(QueryLog::kFileName));
  processEvents();
  log(QStringLiteral("<<< Encerrando Pleitor"));
}

void TmodDados::startLog()
{
  machine_ = platform::machineName();
  // The last user recorded for this machine wins; the system user name is used only when none is
  // recorded.
  user_ = config_.lastUserOnMachine(machine_);
  if (user_.isEmpty())
    user_ = platform::userName();
  log_ = std::make_unique<core::ProgramLog>(core::ProgramLog::folderUnder(config_.parentDir()),
                                            QStringLiteral("pleitor"), user_, machine_,
                                            services_.clock);
  try {
    log_->open();
  } catch (const core::Error& e) {
    // The detail is preferred because it usually holds the system's reason; the message is the
    // fallback when there is no detail.
    const QString reason = e.detail().isEmpty() ? e.message() : e.detail();
    prompt_.error(tr(kCaptionAttention), tr(kLogFailed).arg(reason));
    // Thrown after the user was told, so the caller only has to end the program.
    throw StartFailure(tr(kLogFailed).arg(reason), reason);
  }
  // A version set in the configuration overrides the built-in version string.
  const QString version = config_.fullVersion().isEmpty() ? core::fullVersionString() : config_.fullVersion();
  log(QStringLiteral(">> [") + machine_ + QStringLiteral("]   Pleitor ") + version + QStringLiteral("  Linux ") +
      platform::systemVersion());
  log(QStringLiteral(">>> Iniciando Pleitor"));
}

QString TmodDados::dataDir() const { return config_.dataDir(); }

QString TmodDados::programDir() const { return config_.programDir(); }

QDateTime TmodDados::now() const { return services_.clock(); }

void TmodDados::log(const QString& message)
{
  if (log_)
    log_->write(message);
}

bool TmodDados::sharedMode() const { return config_.sharedMode(); }

DataSet& TmodDados::table(TableId id) { return *tables_[size_t(id)]; }

void TmodDados::splash(const QString& text)
{
  if (services_.splash)
    services_.splash(text);
}

void TmodDados::processEvents()
{
  if (services_.processEvents)
    services_.processEvents();
}

void TmodDados::setBusy(bool on)
{
  if (services_.busy)
    services_.busy(on);
}

void TmodDados::installEvents()
{
  DataSet& p = processo();
  // Remembers the key of the record just scrolled to, so that a key typed over later can be
  // compared with the one it replaced.
  p.events().afterScroll = [this](DataSet& ds) { oldKey_ = ds.text(processo::ChaveProc); };
  p.events().fieldChanged = [this](DataSet& ds, const char* field) {
    const QLatin1String name(field);
    // VISTO changes during an insert are not counted; a key change counts only in Edit state,
    // where oldKey_ still holds the key before the edit.
    if (name == QLatin1String(processo::Visto) && ds.state() != xbase::Table::State::Append)
      seenChanged_ = true;
    else if (name == QLatin1String(processo::ChaveProc) && ds.state() == xbase::Table::State::Edit)
      lawsuits_->keyTyped(oldKey_);
  };
  // The lawsuit and client delete checks and the account post check are delegated to the record
  // classes, and whatever they return is passed back to the table.
  p.events().beforeDelete = [this](DataSet&) { return lawsuits_->beforeDelete(); };
  ccorrente().events().beforePost = [this](DataSet& ds) { return clients_->checkAccountEntry(ds); };
  clientes().events().beforeDelete = [this](DataSet& ds) { return clients_->beforeClientDelete(ds); };
}

// ---- session -------------------------------------------------------------------

void TmodDados::finishInterruptedRestore()
{
  // Returns an empty line when there was nothing to recover, so only real recoveries are logged.
  const QString line = RestoreJournal::recover(dataDir());
  if (!line.isEmpty())
    log(line);
  // A reorganisation or restructure killed while it switched a table's
  // files: finished (or its unfinished new files removed) before anything
  // reads the table. Each table's own open does the same; this covers the
  // tables a check does not open.
  for (const TableSpec& spec : TableDefinitions::all()) {
    const QString path = TableDefinitions::tablePath(dataDir(), spec.id);
    if (xbase::TableSwitch::recover(path.toStdString()))
      log(QStringLiteral("Troca de arquivos interrompida concluída ou desfeita: ") + QFileInfo(path).fileName());
  }
}

TmodDados::OpenOutcome TmodDados::openSession()
{
  // Starting from the closed state makes the sequence repeatable, as reorganise() does after its
  // work.
  closeAll();
  // A restore a crash interrupted is finished or undone before anything
  // reads the tables.
  finishInterruptedRestore();
  const bool shared = sharedMode();
  defaultExclusive_ = !shared;
  // In exclusive mode a failed probe means another session holds the data directory; in shared
  // mode the probe is skipped here.
  if (!shared && !lock_.probe()) {
    // Another session holds the data directory. When it holds it for
    // itself, say so: the same message as the shared-mode open gives.
    if (lock_.lastProbeFoundExclusiveUse()) {
      const SessionLock::Failure f = SessionLock::exclusiveUseFailure();
      prompt_.warning(f.caption, f.message);
    }
    return OpenOutcome::NotOpened;
  }
  // The probe's handle is let go here; the real session lock is taken later by openAllTables().
  lock_.release();
  if (!structureCheck())
    return OpenOutcome::NotOpened;
  // Reset to the mode's value after the structure check, so whatever the check left in the flag
  // does not carry into the open.
  defaultExclusive_ = !shared;
  processEvents();

  // A clean last run just bumps the run counter; otherwise the abnormal-end check runs only when
  // the probe succeeds, that is when no other session is using the data.
  if (config_.lastRunClosed()) {
    config_.incrementRunCounter();
  } else if (lock_.probe()) {
    config_.decrementRunCounter();
    log(kLogAbnormalEnd);
    const IntegrityReport report = integrityCheck();
    // A failed check ends the program after offering the recovery window; the session is never
    // opened over damaged tables.
    if (!report.passed) {
      log(kLogRecovering);
      if (services_.showRecoveryWindow)
        services_.showRecoveryWindow();
      return OpenOutcome::TerminateApplication;
    }
    lock_.release();
  }

  reorganising_ = false;
  changeLog_.setDeletionMark(false);
  // Clears the reorganising mark and the deletion mark first, so the open starts from the normal
  // state.
  opened_ = openAllTables();
  // A catalogue service that rejects its check keeps the session closed even though every table
  // opened.
  if (opened_ && services_.catalogue && !services_.catalogue->checkCatalogue())
    opened_ = false;
  return opened_ ? OpenOutcome::Opened : OpenOutcome::NotOpened;
}

bool TmodDados::structureCheck() { return StructureCheck(*this).run(); }

bool TmodDados::takeSessionLock()
{
  SessionLock::Failure f;
  if (lock_.take(defaultExclusive_, &f))
    return true;
  // The failure itself chooses between an error and a warning.
  if (f.errorIcon)
    prompt_.error(f.caption, f.message);
  else
    prompt_.warning(f.caption, f.message);
  return false;
}

bool TmodDados::openAllTables()
{
  if (!takeSessionLock())
    return false;
  for (TableId id : TableDefinitions::openOrder()) {
    // One table that cannot open closes all the others and releases the lock, so no session runs
    // half-open.
    if (!openAtStart(id)) {
      closeAll();
      return false;
    }
  }
  return true;
}

void TmodDados::openTable(TableId id)
{
  const TableSpec& spec = TableDefinitions::of(id);
  xbase::TableOptions options;
  options.exclusive = defaultExclusive_;
  options.dropDuplicates = spec.dropDuplicates;
  // Each post goes straight to disk rather than being held back.
  options.writeBack = false;  // every post reaches the disk
  DataSet& ds = table(id);
  // Closed first so that reopening an already open table replaces its handle.
  ds.close();
  ds.attach(xbase::Table::open(TableDefinitions::tablePath(dataDir(), id).toStdString(), options));
  ds.selectTag(QLatin1String(spec.workingTag));
}

bool TmodDados::reopenTables()
{
  bool all = true;
  for (const TableSpec& spec : TableDefinitions::all()) {
    DataSet& ds = table(spec.id);
    if (!ds.isOpen())
      continue;
    try {
      // A pending edit or insert is posted before the close, so it is not lost.
      if (ds.state() != xbase::Table::State::Browse)
        ds.post();
      openTable(spec.id);
    } catch (const std::exception& e) {
      ds.close();
      log(QStringLiteral("Falha reabrindo a tabela ") + QString::fromLatin1(spec.name) + QStringLiteral(": ") +
          QString::fromUtf8(e.what()));
      all = false;
    }
  }
  return all;
}

void TmodDados::createTable(TableId id)
{
  const TableSpec& spec = TableDefinitions::of(id);
  xbase::TableOptions options;
  options.exclusive = defaultExclusive_;
  options.dropDuplicates = spec.dropDuplicates;
  options.writeBack = false;
  DataSet& ds = table(id);
  ds.close();
  // New tables always use the fallback definition, never the full structure.
  ds.attach(xbase::Table::create(TableDefinitions::tablePath(dataDir(), id).toStdString(), spec.fallback, options));
  ds.selectTag(QLatin1String(spec.workingTag));
}

bool TmodDados::openAtStart(TableId id)
{
  const TableSpec& spec = TableDefinitions::of(id);
  const QString path = TableDefinitions::tablePath(dataDir(), id);
  bool rebuilt = false;
  std::string message;
  // Loops only to retry after one index rebuild; every other path returns or breaks to the failure
  // message below.
  for (;;) {
    std::optional<xbase::ErrorKind> kind;
    try {
      openTable(id);
      return true;
    } catch (const xbase::Error& e) {
      message = e.what();
      kind = e.kind();
    } catch (const core::Error& e) {
      message = e.message().toStdString();
      kind = engineErrorKind(e);
    }
    // Closed before any repair, so creation or rebuilding can take the files.
    table(id).close();
    const bool exists = QFileInfo::exists(path);
    try {
      // A missing file is created without asking, except for the folder table: with the lawsuit
      // table present the missing folder table is an error, and with restore folders present
      // nothing is created.
      if (kind == xbase::ErrorKind::CannotOpen && !exists) {
        if (id == TableId::Pasta) {
          if (QFileInfo::exists(TableDefinitions::tablePath(dataDir(), TableId::Processo)))
            break;
          // The data of a restore that could not be put back is not an
          // empty folder: never offer to start a new database over it.
          if (RestoreJournal::restoreFoldersPresent(dataDir())) {
            prompt_.error(tr(kCaptionAttention), tr(kRestoreLeft).arg(QDir::toNativeSeparators(dataDir())));
            return false;
          }
          if (!prompt_.askYesNo(tr(kCaptionAttention), tr(kCreateNew)))
            return false;
        }
        createTable(id);
        return true;
      }
      // An unreadable account table is replaced by a new empty one.
      if (id == TableId::CCorrente && kind == xbase::ErrorKind::ReadFailed) {
        createTable(id);
        return true;
      }
    } catch (const xbase::Error& e) {
      message = e.what();
      break;
    }
    // The lawsuit table exists but something it needs was not found: indexes are deleted in
    // exclusive mode so the next start rebuilds them, and the user is asked to close other
    // instances.
    if (id == TableId::Processo && kind == xbase::ErrorKind::NotFound && exists) {
      closeAll();
      prompt_.warning(tr(kCaptionUpdateFailed), tr(kCloseOthers));
      // Set before deleteIndexFiles(), which removes data-directory indexes only while the flag is
      // on.
      defaultExclusive_ = true;
      deleteIndexFiles();
      return false;
    }
    // A damaged index is rebuilt once; if the open still fails, the retry falls through to the
    // warning.
    if (kind == xbase::ErrorKind::DamagedIndex && !rebuilt) {
      rebuildIndex(id);
      rebuilt = true;
      continue;
    }
    prompt_.warning(tr(kCaptionAttention),
                    tr(kOpenFailed).arg(QLatin1String(spec.displayName), QString::fromStdString(message)));
    return false;
  }
  prompt_.warning(tr(kCaptionAttention),
                  tr(kOpenFailed).arg(QLatin1String(spec.displayName), QString::fromStdString(message)));
  return false;
}

void TmodDados::closeAll()
{
  for (auto& t : tables_)
    t->close();
  lock_.release();
  opened_ = false;
}

void TmodDados::rebuildIndex(TableId id)
{
  const TableSpec& spec = TableDefinitions::of(id);
  // The table is closed so the exclusive open below can get it.
  table(id).close();
  const std::string path = TableDefinitions::tablePath(dataDir(), id).toStdString();
  xbase::TableOptions options;
  options.exclusive = true;
  // An existing index is reindexed in place; when it is missing or reindexing fails, the table is
  // opened without its index and the rebuild tags are written as a new one.
  if (QFileInfo::exists(TableDefinitions::indexPath(dataDir(), id))) {
    try {
      xbase::Table t = xbase::Table::open(path, options);
      t.reindex();
      t.close();
      return;
    } catch (const xbase::Error&) {
      // Unreadable: replaced by a new index below.
    }
  }
  try {
    options.openIndex = false;
    xbase::Table t = xbase::Table::open(path, options);
    t.createIndex(spec.rebuild.tags);
    t.close();
  } catch (const xbase::Error&) {
    // Ignored: the open reports what is still wrong.
  }
}

void TmodDados::deleteIndexFiles()
{
  log(QStringLiteral("Deletando Indices .cdx"));
  removeNamed(config_.localDir(), {QStringLiteral("consultas.cdx"), QStringLiteral("log.cdx")});
  // Files in the local directory are always removed; those in the data directory only while the
  // default exclusive flag is on, since other sessions may be using them.
  if (!defaultExclusive_)
    return;
  static const QSet<QString> names{
      QStringLiteral("temp_processo.cdx"), QStringLiteral("temp_agenda.cdx"),  QStringLiteral("temp_ccorrente.cdx"),
      QStringLiteral("temp_links.cdx"),    QStringLiteral("temp_procscliente.cdx"), QStringLiteral("chprocesso.dbf"),
      QStringLiteral("chprocesso.cdx"),    QStringLiteral("agenda.cdx"),       QStringLiteral("ccorrente.cdx"),
      QStringLiteral("clientes.cdx"),      QStringLiteral("links.cdx"),        QStringLiteral("pasta.cdx"),
      QStringLiteral("processo.cdx"),      QStringLiteral("procscliente.cdx"), QStringLiteral("pushaux.cdx"),
      QStringLiteral("recorte.cdx"),       QStringLiteral("intimacao.cdx"),    QStringLiteral("tarefas.cdx")};
  removeNamed(dataDir(), names);
}

void TmodDados::deleteWorkingTable()
{
  // Both files of the working table, data and memo, go together.
  removeNamed(dataDir(), {QStringLiteral("temp.fpt"), QStringLiteral("temp.dbf")});
}

IntegrityReport TmodDados::integrityCheck(ProgressReporter* progress)
{
  // Runs the restore recovery first, so the check reads finished tables.
  finishInterruptedRestore();
  return IntegrityCheck(*this).run(progress);
}

bool TmodDados::recover(ProgressReporter* progress) { return Recovery(*this).run(progress); }

TmodDados::OpenOutcome TmodDados::reorganise(ProgressReporter* progress, bool* reorganised)
{
  // The work runs with the session in whatever state the caller left it; the outcome is only
  // reported through `reorganised`.
  const bool done = Reorganisation(*this).run(progress);
  if (reorganised)
    *reorganised = done;
  // The session is opened again whether or not the work was done, so the caller gets the usual
  // open outcome.
  reorganising_ = false;
  return openSession();
}

void TmodDados::setReorganising(bool value) { reorganising_ = value; }

}  // namespace storage
