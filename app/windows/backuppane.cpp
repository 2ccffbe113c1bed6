/*
 * Each backup call builds a fresh context from the current session's data module, the prompt, the
 * pane's own disk medium and the main window's progress window, and hands it to a short-lived
 * AutomaticBackup or recovery window.
 */
#include "app/windows/backuppane.h"

#include "app/principal.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/tfrmprogresso.h"

#include "backup/automaticbackup.h"
#include "backup/diskmedium.h"
#include "backup/windows/tfrmrestaura.h"

namespace app {

BackupPane::BackupPane(core::Prompt& prompt, std::function<Principal*()> principal,
                       std::function<TfrmPrincipal*()> window)
    : prompt_(prompt), principal_(std::move(principal)), window_(std::move(window)),
      medium_(std::make_unique<backup::DiskMedium>())
{
}

BackupPane::~BackupPane() = default;

backup::BackupContext BackupPane::context()
{
  // Both getters are called on every use, so each must return non-null whenever a backup or
  // recovery runs.
  return {*principal_()->dados(), prompt_, *medium_, &window_()->progress()};
}

bool BackupPane::exitBackup() { return backup::AutomaticBackup(context()).exitBackup(); }

bool BackupPane::sessionBackup(storage::BackupKind kind) { return backup::AutomaticBackup(context()).forSession(kind); }

void BackupPane::showRecoveryWindow()
{
  backup::TfrmRestaura recovery(context(), window_());
  recovery.exec();
}

}  // namespace app
