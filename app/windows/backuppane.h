// BackupPane: the backup module's part of the main window - the automatic
// backups (at exit, before a structure upgrade, before reorganising) and the
// recovery window, all on the running session, with the main window's
// progress window. The window's backup and restore commands take their
// context from here.
#pragma once

#include "app/principalservices.h"

#include "backup/backupcontext.h"

#include <functional>
#include <memory>

namespace backup {
class DiskMedium;
}
namespace core {
class Prompt;
}

namespace app {

class Principal;
class TfrmPrincipal;

class BackupPane : public BackupLink {
public:
  BackupPane(core::Prompt& prompt, std::function<Principal*()> principal, std::function<TfrmPrincipal*()> window);
  ~BackupPane() override;
  BackupPane(const BackupPane&) = delete;
  BackupPane& operator=(const BackupPane&) = delete;

  // ---- BackupLink ------------------------------------------------------------
  bool exitBackup() override;
  bool sessionBackup(storage::BackupKind kind) override;
  void showRecoveryWindow() override;

  // The running session's backups on disk (the session exists).
  backup::BackupContext context();

private:
  core::Prompt& prompt_;
  std::function<Principal*()> principal_;
  std::function<TfrmPrincipal*()> window_;
  std::unique_ptr<backup::DiskMedium> medium_;
};

}  // namespace app
