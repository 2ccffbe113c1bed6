// AutomaticBackup: the backups the program makes by itself, never asking
// anything (a failure is a log line, and a full disk fails them):
//
//   named("salva0")            before reorganising
//   named("salva0-preupdate")  before a structure upgrade
//   named("upload_plxweb")     before sending the data to the web edition
//   exitBackup()               at shutdown: written as "_temp.dvs",
//                              renamed "SalvaPLX_" + yyyy-mm-dd-hhnn +
//                              ".dvs"; only the five newest
//                              "SalvaPLX_*.dvs" are kept
//
// Each goes to the backup directory (created when missing), closes the
// tables first and leaves them closed with the lock released.
//
// exitBackup() logs "Pede Backup Automático (Houve modificação no banco)"
// first and "Não foi possível efetuar a cópia de segurança" when it fails.
// atShutdown() is the shutdown's step: when data changed since the last
// backup and the exit backup is on, it makes the exit backup and clears the
// changed-since-backup setting only when the backup succeeded.
#pragma once

#include "backup/backupcontext.h"

#include "storage/sessionservices.h"

#include <QString>

#include <functional>

namespace backup {

class AutomaticBackup {
public:
  static constexpr int kExitBackupsKept = 5;

  explicit AutomaticBackup(BackupContext context) : c_(context) {}

  bool named(const QString& name);
  bool exitBackup();
  // The session's backups (storage::SessionServices::backup).
  bool forSession(storage::BackupKind kind);

  enum class ExitOutcome { NotNeeded, Made, Failed };
  ExitOutcome atShutdown();

  // Deletes the oldest "SalvaPLX_*.dvs" of `backupDir` (ordered by the text
  // after "SalvaPLX_") until `keep` remain.
  static void prune(const QString& backupDir, int keep, const std::function<void(const QString&)>& log);

private:
  bool makeInto(const QString& archivePath);

  BackupContext c_;
};

}  // namespace backup
