// The update manager ("Gerenciador de Consultas"), headless: owns the query
// queue, the occurrence list, the run lock, the robot channel and the
// plug-in channel; builds and runs update runs, counts their results, offers
// retry and cancel, and shows the end-of-run summary through its display.
// The window TfrmGerenteConsulta only draws display() and forwards clicks.
//
// Run flags: plug-in run, robot run and summons run are independent; a run
// is over when neither the plug-in nor the robot flag is set.
//
//   executaConsulta --> build the plan --> start phase (run lock)
//     --> run proper: plug-in slots start (pluginRunStarted, queued);
//         robot: header --answer--> requests + "EOF" (lock released)
//     --> results counted per court --> each channel ends
//     --> end of run: summary, runFinished (queued), Retorna / Tentar de novo
//
// Messages to the owner (the main window) are queued signals, so the owner
// handles them after the current answer has been dealt with and can reopen
// its tables safely: pluginRunStarted and runFinished.
//
// Every robot answer goes to one seam, the result sink, which the program
// provides (Environment::resultSink; the program's is the result writer,
// which writes each answer into its lawsuit). setResultSink replaces it.
#pragma once

#include "core/clock.h"
#include "update/robot/robotchannel.h"
#include "update/run/managerdisplay.h"
#include "update/run/occurrencelist.h"
#include "update/run/pluginchannel.h"
#include "update/run/queryqueue.h"
#include "update/run/resultsink.h"
#include "update/run/runcounters.h"
#include "update/run/runlock.h"
#include "update/run/startphase.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace core {
class Prompt;
class TConfig;
}  // namespace core

namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace update {

class CourtDirectory;

class UpdateManager : public QObject {
  Q_OBJECT
public:
  enum class RunType { Plugin = 0, Robot = 1, Summons = 2 };

  struct Environment {
    core::TConfig* config = nullptr;
    core::Prompt* prompt = nullptr;
    CourtDirectory* courts = nullptr;
    std::function<void(const QString&)> log;  // the program log
    QString machineName;
    StartPhase::Refresh refreshSystemFiles;   // empty: nothing to refresh
    std::function<void()> cancelRefresh;      // stops the refresh ("Cancela")
    storage::ProgressReporter* progress = nullptr;  // "Enfileirando processos..."
    core::ClockFunction clock = core::localTime;
    ResultSinkFactory resultSink;             // required: where every answer goes
    // The HTTP library of the plug-in courts: whether it could be loaded
    // (none: taken as loaded), and what a run start gives it again (the
    // proxy and the time-out).
    std::function<bool()> httpLibraryReady;
    std::function<void()> runStarting;
    // Sends the plug-in run's error report (its POST bodies) to our
    // support; `done` says whether every POST went. None: not sent.
    std::function<void(const QList<QByteArray>& bodies, std::function<void(bool sent)> done)> sendErrorReport;
    // Shows the end-of-run notice page (test mode, "avisoPlx.html").
    std::function<void(const QString& file)> showNotice;
    // Robot timings (tests shorten them).
    int quitGraceMsecs = 3000;
    int terminateGraceMsecs = 2000;
    int restartWaitMsecs = 5000;
  };

  explicit UpdateManager(Environment env, QObject* parent = nullptr);
  ~UpdateManager() override;

  // ---- what the manager owns --------------------------------------------------
  QueryQueue& queue() { return queue_; }
  OccurrenceList& occurrences() { return occurrences_; }
  RobotChannel& robot() { return *robot_; }
  PluginChannel& plugins() { return *plugins_; }
  StartPhase& startPhase() { return *startPhase_; }
  RunLock& runLock() { return runLock_; }
  const ManagerDisplay& display() const { return display_; }
  const RunCounters& counters() const { return counters_; }
  void setResultSink(std::unique_ptr<ResultSink> sink);
  ResultSink& resultSink() { return *sink_; }
  void setPluginLibraries(std::unique_ptr<PluginLibraries> libraries);
  // The run's flag that answers every captcha "given up" without asking
  // (set by "Desistir" and by a cancel, cleared at every run start).
  bool skipCaptchaPrompts() const { return skipCaptchaPrompts_; }
  void setSkipCaptchaPrompts() { skipCaptchaPrompts_ = true; }
  // The trace memo is visible: sent lines are traced too.
  void setTraceVisible(bool visible);

  // ---- operations ---------------------------------------------------------------
  void executaConsulta();
  void executaConsultaExpressa();
  void iniciaIntimacoes(const QStringList& credentialLines);
  void limpaGerente();
  void iniciaRobot();
  bool encerraRobot();
  // Buttons.
  void cancelar();       // btnCancelar
  void reconsultar();    // btnReconsulta
  // The retry the countdown starts: nobody is at the screen, so nothing it
  // finds goes to a message box (the log has it).
  void reconsultarAutomatically();
  void retorna();        // btnRetorna, imgCheck, imgCancela
  // Main-window commands that act on the robot.
  void reiniciarAtualizador();     // "Reiniciar atualizador"
  bool forcaAtualizacaoRobot();    // "Força atualização do robot"; false when the cache stayed

  // ---- state ----------------------------------------------------------------------
  bool visible() const { return visible_; }
  bool running() const { return pluginRunActive_ || robotRunActive_ || summonsRunActive_; }
  bool pluginRunActive() const { return pluginRunActive_; }
  bool robotRunActive() const { return robotRunActive_; }
  bool summonsRunActive() const { return summonsRunActive_; }
  bool cancelled() const { return cancelled_; }
  bool retryMode() const { return counters_.retryMode(); }
  int retryCount() const { return retryCount_; }
  int retryCountdown() const { return countdown_; }
  bool retryTimerActive() const { return retryTimer_.isActive(); }
  int processingErrors() const { return processingErrors_; }

signals:
  void shown();                    // the start handler: the manager covers the main window
  void closed();                   // the end-of-run handler
  void robotReady(bool ready);
  void pluginRunStarted();         // queued
  void runFinished();              // queued
  void displayChanged();
  void occurrencesChanged();
  void traceAppended(const QString& line);

private:
  void makePluginChannel();
  RobotHeaderData headerData(bool summons) const;
  // Runs.
  void startRun(bool suppressNotice);
  bool buildRun();
  void onStartPhaseFinished(bool cancelled);
  void runProper();
  void endRun(RunType type);
  void retry();
  void retryRun();
  void releaseLock();
  void markCancelled();
  // Robot events.
  void onRobotLinkUp();
  void onRobotLinkDown();
  void onRobotReconnecting();
  void onHeaderAccepted();
  void onHeaderRefused(const QString& error);
  void onLawsuitStarted(int slot, int court, const QString& key);
  void onSlotStatus(int slot, const QString& text);
  void onLawsuitAnswered(int slot, const RobotAnswer& answer);
  void onSlotLineFailed(int slot, int court, const QString& key, const QString& error);
  void countUnanswered();
  void onCredentialStarted(int slot, const QString& id, const QString& court, const QString& name);
  void onCredentialAnswered(int slot, const QString& payload);
  // Plug-in events.
  void onPluginCounted(const QString& courtName, bool success, bool changed, bool withRow);
  void onPluginFinished();
  void finishPluginRun();  // after the error report went
  // Display.
  void count(int court, bool success);
  void refreshCounters();
  ActivityRow* runningRow(int slot);
  void finishSlotRow(int slot, const QString& status);
  void setStatus(const QString& text);
  void show();
  void close();
  void changed() { emit displayChanged(); }
  void log(const QString& text) const;
  // A message for the user; in an unattended run (closing at the end) it
  // goes to the log, since nobody is there to close a message box.
  // A message for the user: a message box, or only the log when nobody is
  // there to answer (-FECHANOFIM, an automatic retry).
  void warn(const QString& caption, const QString& text);
  void tellError(const QString& caption, const QString& text);
  bool unattended() const;
  void pause(int msecs);
  QDateTime now() const;
  QString courtName(int court) const;
  bool armRetry();

  Environment env_;
  QueryQueue queue_;
  OccurrenceList occurrences_;
  RunLock runLock_;
  RunCounters counters_;
  ManagerDisplay display_;
  std::unique_ptr<ResultSink> sink_;
  std::unique_ptr<PluginLibraries> libraries_;
  std::unique_ptr<RobotChannel> robot_;
  std::unique_ptr<PluginChannel> plugins_;
  std::unique_ptr<StartPhase> startPhase_;
  QTimer retryTimer_;  // TimerReconsulta

  bool visible_ = false;
  bool pluginRunActive_ = false;
  bool robotRunActive_ = false;
  bool summonsRunActive_ = false;
  bool cancelled_ = false;
  bool automaticRetry_ = false;  // the running retry was started by the countdown
  bool suppressNotice_ = false;
  bool skipCaptchaPrompts_ = false;
  int retryCount_ = 0;
  int failuresAtLastRetry_ = 0;
  int processingErrors_ = 0;
  int countdown_ = 120;
  QDateTime startTime_;
};

}  // namespace update
