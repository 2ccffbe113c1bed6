// TmodDados: the data module. It owns the tables of the data directory, the
// program log, the session lock and the query log for the life of the
// program, and offers the session's operations (open, close, integrity
// check, recovery, reorganise, index maintenance) and, through its record
// classes, the operations that keep the tables consistent.
//
// Headless: every message and question goes through the Prompt it is given.
//
// States:  created --openSession()--> opened (lock held)
//          opened --closeAll()--> closed (lock released) --openSession()--> ...
//          reorganise(): closes, checks, reindexes and packs, opens again.
//
// Modes. In shared mode (the scrambled setting) tables are opened shared and
// the session holds "lock" with write sharing. In exclusive mode (and while
// the default exclusive flag is on in a shared installation) tables are
// opened exclusively and the session holds "lock" with no sharing, so a
// second session is refused at its lock file.
//
// Creation: log folder and files, machine and user names, the two start
// lines, the robot exchange file names, the query log. When the log cannot
// be created the user is told and StartFailure is thrown: the program ends.
#pragma once

#include "storage/changelog.h"
#include "storage/dataset.h"
#include "storage/integrityreport.h"
#include "storage/progressreporter.h"
#include "storage/querylog.h"
#include "storage/sessionlock.h"
#include "storage/sessionservices.h"
#include "storage/tabledefinitions.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <memory>

namespace core {
class Prompt;
class ProgramLog;
class TConfig;
}  // namespace core

namespace storage {

class ClientRecords;
class ClippingRecords;
class FolderRecords;
class LawsuitRecords;
class LinkRecords;

class TmodDados {
  Q_DECLARE_TR_FUNCTIONS(TmodDados)
public:
  // The data module could not start; the user has been told. End the program.
  class StartFailure : public core::Error {
  public:
    using core::Error::Error;
  };

  enum class OpenOutcome {
    Opened,
    NotOpened,             // the session stays closed; the program cannot go on
    TerminateApplication,  // the recovery window was shown; end the program
  };

  TmodDados(core::TConfig& config, core::Prompt& prompt, SessionServices services = {});
  // Closes everything, saves the query log, logs "<<< Encerrando Pleitor".
  ~TmodDados();
  TmodDados(const TmodDados&) = delete;
  TmodDados& operator=(const TmodDados&) = delete;

  // ---- who, where -----------------------------------------------------------
  core::TConfig& config() { return config_; }
  core::Prompt& prompt() { return prompt_; }
  const QString& machineName() const { return machine_; }
  const QString& userName() const { return user_; }
  QString dataDir() const;
  QString programDir() const;
  QDateTime now() const;

  // ---- logs -----------------------------------------------------------------
  // One line of the program log.
  void log(const QString& message);
  core::ProgramLog& programLog() { return *log_; }
  ChangeLog& changeLog() { return changeLog_; }
  QueryLog& queryLog() { return queryLog_; }

  // ---- session --------------------------------------------------------------
  // The start-up sequence: lock, structure check, abnormal-end check, all
  // tables, court catalogue.
  OpenOutcome openSession();
  bool opened() const { return opened_; }
  // Closes every table and releases the session lock.
  void closeAll();
  void releaseLock() { lock_.release(); }
  SessionLock& sessionLock() { return lock_; }
  // The exclusive-use probe; success keeps its handle as the session lock.
  bool probeExclusive(QString* reason = nullptr) { return lock_.probe(reason); }
  // Takes the session lock as the default exclusive flag says; on failure
  // shows why.
  bool takeSessionLock();
  bool defaultExclusive() const { return defaultExclusive_; }
  void setDefaultExclusive(bool value) { defaultExclusive_ = value; }
  bool sharedMode() const;

  // The integrity check (at abnormal start, at exit, before reorganising).
  IntegrityReport integrityCheck(ProgressReporter* progress = nullptr);
  // The recovery of the memos the check complains about; true when it ran
  // to the end.
  bool recover(ProgressReporter* progress = nullptr);
  // Reindexes and packs every table (or recovers when the check fails),
  // then opens the session again. `reorganised` (when given) tells whether
  // the work was done: it is refused while another program uses the data.
  OpenOutcome reorganise(ProgressReporter* progress = nullptr, bool* reorganised = nullptr);
  // Deletes the index files (in the data directory only while the default
  // exclusive flag is on); the next open rebuilds them.
  void deleteIndexFiles();
  // Deletes the import function's working table ("temp").
  void deleteWorkingTable();
  // Rebuilds one table's index (reindex, or a new index of the rebuild
  // tags when it cannot be read); failures are ignored. Leaves the table
  // closed.
  void rebuildIndex(TableId id);

  // Opens one table as the session does (default exclusive flag, working
  // tag selected). Throws xbase::Error.
  void openTable(TableId id);
  // Closes and opens again every open table (after an update run): a
  // pending change is posted first; a table that cannot be opened again is
  // logged and left closed. False when one could not.
  bool reopenTables();
  // Creates one table with its fallback definition and opens it.
  void createTable(TableId id);

  // Session marks.
  bool closing() const { return closing_; }
  void setClosing(bool value) { closing_ = value; }
  bool reorganising() const { return reorganising_; }
  void setReorganising(bool value);
  // Set by the lawsuit editing window while it is open.
  bool lawsuitEditing() const { return lawsuitEditing_; }
  void setLawsuitEditing(bool value) { lawsuitEditing_ = value; }
  // VISTO of a lawsuit was changed outside an insert.
  bool seenChanged() const { return seenChanged_; }
  void setSeenChanged(bool value) { seenChanged_ = value; }
  // The current lawsuit's key was typed over and its consulted data cleared.
  bool rekeyed() const { return rekeyed_; }
  void setRekeyed(bool value) { rekeyed_ = value; }
  // Key of the lawsuit the PROCESSO table last moved to.
  const QString& lawsuitOldKey() const { return oldKey_; }

  // ---- tables ---------------------------------------------------------------
  DataSet& table(TableId id);
  DataSet& pasta() { return table(TableId::Pasta); }
  DataSet& processo() { return table(TableId::Processo); }
  DataSet& links() { return table(TableId::Links); }
  DataSet& agenda() { return table(TableId::Agenda); }
  DataSet& clientes() { return table(TableId::Clientes); }
  DataSet& ccorrente() { return table(TableId::CCorrente); }
  DataSet& procsCliente() { return table(TableId::ProcsCliente); }
  DataSet& pushAux() { return table(TableId::PushAux); }
  DataSet& recorte() { return table(TableId::Recorte); }
  DataSet& intimacao() { return table(TableId::Intimacao); }

  // ---- record operations ----------------------------------------------------
  FolderRecords& folders() { return *folders_; }
  LawsuitRecords& lawsuits() { return *lawsuits_; }
  LinkRecords& linkRecords() { return *linkRecords_; }
  ClippingRecords& clippings() { return *clippings_; }
  ClientRecords& clients() { return *clients_; }

  // Hourglass cursor for the life of the object.
  class Busy {
  public:
    explicit Busy(TmodDados& d) : d_(d) { d_.setBusy(true); }
    ~Busy() { d_.setBusy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    TmodDados& d_;
  };

private:
  friend class StructureCheck;
  friend class Reorganisation;

  void startLog();
  void finishInterruptedRestore();
  bool openAllTables();
  bool openAtStart(TableId id);
  bool structureCheck();
  void installEvents();
  void splash(const QString& text);
  void processEvents();
  void setBusy(bool on);

  core::TConfig& config_;
  core::Prompt& prompt_;
  SessionServices services_;
  QString machine_;
  QString user_;
  std::unique_ptr<core::ProgramLog> log_;
  ChangeLog changeLog_;
  QueryLog queryLog_;
  SessionLock lock_;
  std::array<std::unique_ptr<DataSet>, 10> tables_;
  std::unique_ptr<FolderRecords> folders_;
  std::unique_ptr<LawsuitRecords> lawsuits_;
  std::unique_ptr<LinkRecords> linkRecords_;
  std::unique_ptr<ClippingRecords> clippings_;
  std::unique_ptr<ClientRecords> clients_;

  bool opened_ = false;
  bool defaultExclusive_ = true;
  bool closing_ = false;
  bool reorganising_ = false;
  bool lawsuitEditing_ = false;
  bool seenChanged_ = false;
  bool rekeyed_ = false;
  QString oldKey_;
};

}  // namespace storage
