// What the main window's behaviour needs from the rest of the program and
// from the desktop, one small interface per owner. The program (the
// composition root, windows/pleitorprogram.h) gives every one of them: the
// wiring is a set of references, so a part left out does not compile. A
// module the program does not have yet is given as such (absentmodules.h),
// never left out.
#pragma once

#include "app/controlsignin.h"
#include "app/desktop.h"
#include "app/updatemanagerlink.h"
#include "core/clock.h"

#include "storage/courtcataloguecheck.h"
#include "storage/sessionservices.h"

#include <QString>

namespace app {

// The office's account and our control service.
class ControlServiceLink {
public:
  virtual ~ControlServiceLink() = default;
  // False while the program has no control-service client: then "Testar
  // conexão" does nothing.
  virtual bool hasClient() const = 0;
  // The account sign-in dialog, offered when no account is stored.
  virtual void offerAccountSignIn() = 0;
  // Signs in with the stored account: how it ended.
  virtual ControlSignInResult signIn() = 0;
  // Turns certificate verification off for the client.
  virtual void allowInsecure() = 0;
  // Makes sure a sign-in is held ("Testar conexão"): true on success; the
  // error text of a failure goes to `error`.
  virtual bool ensureLogin(QString* error) = 0;
  // Frees the client at shutdown.
  virtual void release() = 0;
};

// The system files refreshed from our file server at start-up.
class SystemFilesLink {
public:
  virtual ~SystemFilesLink() = default;
  // Refreshes them into `programDir`; false with the reason.
  virtual bool refreshSystemFiles(const QString& programDir, QString* reason) = 0;
};

// The clients window's tree, filled at start-up.
class ClientTreeLink {
public:
  virtual ~ClientTreeLink() = default;
  virtual void fillClientTree() = 0;
};

// The lawsuit tree and the lawsuit page.
class WorkspaceLink {
public:
  virtual ~WorkspaceLink() = default;
  // Rebuilds the lawsuit tree; the lawsuit whose page was shown is selected
  // again when it is still there.
  virtual void buildLawsuitTree() = 0;
  virtual void showHomePage() = 0;
  // Shows a message on the lawsuit page.
  virtual void showMessagePage(const QString& html) = 0;
  // Selects the lawsuit in the tree (its page shown).
  virtual void selectLawsuit(const storage::LawsuitId& lawsuit) { (void)lawsuit; }
};

// The automatic backups and the recovery window.
class BackupLink {
public:
  virtual ~BackupLink() = default;
  // The exit backup: true when the backup was made; core::Error when it
  // failed.
  virtual bool exitBackup() = 0;
  // The session's own backups (before a structure upgrade, before
  // reorganising); true when made.
  virtual bool sessionBackup(storage::BackupKind kind) = 0;
  // The recovery window, modal.
  virtual void showRecoveryWindow() = 0;
};

// The electronic summons.
class SummonsLink {
public:
  virtual ~SummonsLink() = default;
  // Starts the summons fetch ("-INTIMACOES" once the robot is ready).
  virtual void startSummonsFetch() = 0;
};

// Every part, given by the program (none is owned here).
struct PrincipalServices {
  ControlServiceLink& controlService;
  SystemFilesLink& systemFiles;
  storage::CourtCatalogueCheck& catalogue;  // the catalogue's part of opening the session
  UpdateManagerLink& updateManager;         // the update manager and robot
  SummonsLink& summons;
  ClientTreeLink& clientTree;
  WorkspaceLink& workspace;
  BackupLink& backup;
  Desktop& desktop;
  const core::Clock& clock;
};

}  // namespace app
