// What the main window's behaviour needs from the rest of the program and
// from the desktop. The modules that own a step fill in their part; a step
// whose owner is missing is skipped (the desktop's parts fall back to Qt's
// own: the default browser, a detached process, a wait that lets events
// through, the user's desktop folder, the local clock).
#pragma once

#include "app/updatemanagerlink.h"

#include "storage/courtcataloguecheck.h"
#include "storage/sessionservices.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

namespace app {

struct PrincipalServices {
  // ---- other modules --------------------------------------------------------
  // The account sign-in dialog, offered when no account is stored.
  std::function<void()> offerAccountSignIn;
  // Signs in to the control service with the stored account; returns the
  // client's error text, empty on success.
  std::function<QString()> controlSignIn;
  // Turns certificate verification off for the control-service client.
  std::function<void()> allowInsecureControlService;
  // Makes sure a control-service sign-in is held ("Testar conexão"): true
  // on success; the error text of a failure goes to `error`.
  std::function<bool(QString* error)> ensureControlLogin;
  // Frees the control-service client at shutdown.
  std::function<void()> releaseControlClient;
  // Refreshes the system files from our file server into the
  // program directory; false with the reason.
  std::function<bool(const QString& programDir, QString* reason)> refreshSystemFiles;
  // The court catalogue's part of opening the session (not owned).
  storage::CourtCatalogueCheck* catalogue = nullptr;
  // The update manager and robot (not owned).
  UpdateManagerLink* updateManager = nullptr;
  // Start-up and refresh of the client tree, the lawsuit tree and the page.
  std::function<void()> fillClientTree;
  std::function<void()> buildLawsuitTree;
  std::function<void()> showHomePage;
  // Shows a message on the lawsuit page.
  std::function<void(const QString& html)> showMessagePage;
  // The exit backup: true when the backup was made; core::Error when it
  // failed.
  std::function<bool()> exitBackup;
  // The session's own backups (before a structure upgrade, before
  // reorganising); true when made.
  std::function<bool(storage::BackupKind)> sessionBackup;
  // The recovery window, modal.
  std::function<void()> showRecoveryWindow;
  // Starts the summons fetch ("-INTIMACOES" once the robot is ready).
  std::function<void()> startSummonsFetch;

  // ---- the desktop ----------------------------------------------------------
  std::function<bool(const QUrl&)> openUrl;             // default browser
  std::function<bool(const QString& program)> startProgram;
  std::function<void(int milliseconds)> wait;           // lets events through
  std::function<void()> processEvents;
  QString desktopFolder;                                 // empty = the user's
  std::function<QDateTime()> clock;                      // empty = local time
};

}  // namespace app
