// The main window's behaviour without its widgets: the start-up that runs
// when the window first shows, the robot watch and the update button's
// states, the messages of a second copy, the automatic update, the end of
// an update run, the window's own commands and the shutdown. The window
// (windows/tfrmprincipal.h) shows what this class says and calls it.
//
// Start-up, when the window shows (start()):
//   1. the data module (the program ends when it cannot start its log);
//   2. the settings: account sign-in offered when no account is stored,
//      "Ocorrências" as "Mostra Log" says, the HTTP proxy;
//   3. the robot's proxy settings file;
//   4. control-service sign-in (certificate question);
//   5. system files refreshed;
//   6. the database session ("Falha na inicialização do banco de dados."
//      and the window closes when it does not open);
//   7. desktop shortcut, robot, version, client tree, lawsuit tree, user
//      recorded and shown in the title, home page; splash closed.
//
// Shutdown (shutdown()), in this order: closing mark; run counter down and
// tree width saved; update manager released; integrity check with the
// progress window; recovery window when it failed, else the exit backup
// when data changed and backup on exit is on; "*** Erro Fechando Pleitor"
// and "Não foi possível efetuar a cópia de segurança" on an error; control
// client freed, session lock released, "Fim Ok - Fecha Pleitor". The data
// module goes with this object ("<<< Encerrando Pleitor").
//
// Update button (btnConsulta) images: 16 robot ready, 17-21 starting
// (animation frames), 22 check point, 15 robot failed.
#pragma once

#include "app/principalservices.h"
#include "app/proxysettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace core {
class Prompt;
class TConfig;
}  // namespace core

namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace app {

class Principal : public QObject {
  Q_OBJECT

public:
  enum ConsultaImage { RobotFailed = 15, RobotReady = 16, RobotStarting = 17, LastFrame = 21, CheckPoint = 22 };
  enum class StartOutcome {
    Running,      // the window is up and working
    CloseWindow,  // the session did not open: close the window (shutdown runs)
    Terminate,    // end the program at once
  };
  static constexpr int kTimerInterval = 500;  // ms, Timer1
  static constexpr int kMinTreeWidth = 180;

  Principal(core::TConfig& config, core::Prompt& prompt, PrincipalServices services,
            QStringList arguments, QObject* parent = nullptr);
  ~Principal() override;

  // ---- creation and start-up ------------------------------------------------
  // The window's creation: program directory as current directory, command
  // line, title.
  void create();
  // The start-up of the window's first show.
  StartOutcome start();
  bool started() const { return started_; }

  // ---- what the window shows ------------------------------------------------
  const QString& title() const { return title_; }
  QString versionLine() const;        // splash and About box
  QString aboutVersionLine() const;   // + " modo exclusivo" in exclusive use of a shared installation
  int initialTreeWidth() const;       // "ArvoreWidth"
  bool exclusiveItemVisible() const;  // shared installations only
  bool exclusiveChecked() const { return exclusiveChecked_; }
  bool fetchClippingsSinceVisible() const;  // clippings token set
  bool pushButtonVisible() const;     // "pushplx" beside the program and "PUSH" = 1
  bool occurrencesShown() const { return occurrencesShown_; }
  QString occurrencesHint() const;
  int consultaImage() const { return consultaImage_; }
  const QString& consultaHint() const { return consultaHint_; }
  bool timerActive() const { return timer1_.isActive(); }
  int timerTag() const { return timerTag_; }
  const ProxySettings& httpProxy() const { return proxy_; }
  storage::TmodDados* dados() { return dados_.get(); }
  core::TConfig& config() { return config_; }

  // ---- robot and update -----------------------------------------------------
  // Called by the update manager: the robot connected (true) or is being
  // started / lost (false).
  void robotReady(bool ready);
  // Timer1's tick: the starting animation and the robot process watch.
  void timerTick();
  // The automatic update: queue and start a run.
  void runAutomaticUpdate();
  // The update manager's window closed.
  void updateRunEnded();

  // A click on the occurrence list's line `row`: its lawsuit in the tree.
  void occurrenceClicked(int row);

  // A message from a later copy of the program. Messages that arrive while
  // the start-up runs wait for its end (the start-up lets events through).
  void handleMessage(const QString& message);

  // ---- commands ---------------------------------------------------------------
  void toggleOccurrences();
  void toggleExclusiveMode();
  void testConnection();
  void openManual();
  void remoteSupport();
  // "Reorganização do banco de dados".
  void reorganise(storage::ProgressReporter* progress);

  // The close handler. `treeWidth` is the tree panel's width.
  void shutdown(int treeWidth, storage::ProgressReporter* progress);
  bool shutDown() const { return shutDown_; }
  // The program's exit status: 1 when an unattended run ended with data
  // that failed the check (the recovery window was not shown), else 0.
  int exitCode() const { return exitCode_; }
  // The user's desktop (browser, programs) the window's commands use.
  Desktop& desktop() { return services_.desktop; }

  // Addresses of our pages.
  static QUrl manualUrl();
  static QUrl remoteSupportDownloadUrl();

signals:
  void splashText(const QString& text);
  void splashVersionLine(const QString& line);
  void splashFinished();
  void busyChanged(bool busy);
  void titleChanged(const QString& title);
  void consultaStateChanged(int image, const QString& hint);
  void occurrencesShownChanged(bool shown);
  void occurrencesChanged(const QStringList& lines);
  void exclusiveCheckedChanged(bool checked);
  // The tree panel and the toolbar give way to the update manager (false)
  // or come back (true).
  void workspaceShown(bool shown);
  void restoreRequested();
  void closeRequested();
  void terminateRequested();

private:
  void log(const QString& message);
  bool unattended() const;
  void setTitle(const QString& title);
  void setConsulta(int image, const QString& hint);
  void loadSettings();
  void openSessionSteps();
  void signInToControlService();
  void refreshSystemFiles();
  void startRobot();
  void finishStart();
  void refillOccurrences();
  void endStart(bool running);
  void wait(int milliseconds);
  void processEvents();
  QDateTime now() const;
  storage::SessionServices sessionServices();

  core::TConfig& config_;
  core::Prompt& prompt_;
  PrincipalServices services_;
  QStringList arguments_;
  std::unique_ptr<storage::TmodDados> dados_;
  ProxySettings proxy_;
  QTimer timer1_;
  int timerTag_ = 0;
  int consultaImage_ = RobotReady;
  QString consultaHint_;
  QString title_;
  bool occurrencesShown_ = false;
  bool exclusiveChecked_ = false;
  bool started_ = false;
  bool starting_ = true;          // until start() has returned
  QStringList pendingMessages_;   // arrived while starting
  bool shutDown_ = false;
  int exitCode_ = 0;
};

}  // namespace app
