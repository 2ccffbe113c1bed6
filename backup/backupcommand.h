// BackupCommand: what the main window's backup and restore commands do
// around their window: the tables are closed first and opened again after,
// and a restore is kept only once the restored tables open.
//
// Restore, after the window restored an archive:
//  1. the page viewer is cleared and the working table deleted;
//  2. progress "Organizando arquivos"; default exclusive on; index files
//     deleted (the restore has already set the old ones aside);
//  3. progress "Abrindo tabelas"; the session run counter decremented and
//     the session opened again;
//  4. opened: the restore is kept (keepRestored below), the trees rebuilt,
//     "UltimoIdRecorte" set to the greatest clipping id in RECORTE, the home
//     page shown;
//     not opened: the old files are put back, the session opened on them,
//     and the user told "Não foi possível abrir corretamente os dados
//     restaurados. ...".
#pragma once

#include "backup/backupcontext.h"
#include "backup/restoreswap.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace backup {

class BackupCommand {
  Q_DECLARE_TR_FUNCTIONS(BackupCommand)
public:
  // The main window's part of a restore; each may be empty.
  struct Hooks {
    std::function<void()> clearPageViewer;
    std::function<void()> rebuildTrees;  // lawsuit tree and clients tree
    std::function<void()> showHomePage;
  };

  explicit BackupCommand(BackupContext context, Hooks hooks = {}) : c_(context), hooks_(std::move(hooks)) {}

  // Backup command: `window` shows the backup window modally.
  void backup(const std::function<void()>& window);
  // Restore command: `window` shows the restore window modally and returns
  // the swap of a restore that succeeded (null when cancelled or failed).
  // True when restored data is in use afterwards.
  bool restore(const std::function<std::unique_ptr<RestoreSwap>()>& window);
  // Steps 1-4 above for a restore already made.
  bool finishRestore(std::unique_ptr<RestoreSwap> swap);

  // Commits a restore: old files deleted, "Log.cdx" and "Log.dbf" deleted
  // from the local directory, "syncPush" = 1 in the program folder's
  // "plxPush.cfg" when there is one, the push updater asked for a full
  // resynchronisation, and the log lines of a restore.
  void keepRestored(RestoreSwap& swap);

  // Progress "Abrindo tabelas", run counter back, session opened.
  bool reopenTables();

  // The greatest CODRECORTE in RECORTE (non-numbers count as 0).
  static qint64 greatestClippingId(storage::TmodDados& dados);

private:
  void progressText(const QString& text);

  BackupContext c_;
  Hooks hooks_;
};

}  // namespace backup
