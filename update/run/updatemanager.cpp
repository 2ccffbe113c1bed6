/*
 * Runs one update of the lawsuit queue over two channels: a plug-in channel that works in process
 * and an external robot reached through a RobotChannel. It can also run a separate summons run on
 * the robot, fed with credential lines. The constructor routes every signal from both channels
 * into handlers here, which fill display_ and counters_ and call changed() after each update. A
 * lawsuit run goes startRun, then buildRun to plan the work, then the StartPhase; its finished
 * signal leads to runProper, which starts the plug-ins and sends the robot its header. Each side
 * closes through endRun, and the summary is written only once both the plug-in and robot flags are
 * down. After a run with failures, a one-second countdown can start an automatic retry, and
 * armRetry limits how many.
 */
#include "update/run/updatemanager.h"

#include "update/run/errorreport.h"

#include "update/run/courtdirectory.h"

#include "core/config.h"
#include "core/error.h"
#include "core/prompt.h"
#include "core/version.h"
#include "platform/platform.h"
#include "storage/progressreporter.h"
#include "storage/queryerrors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QThread>
#include <stdexcept>

namespace update {

namespace {

// Texts used in more than one place, in the context tr() gives them here.
const char* const kAttention = QT_TRANSLATE_NOOP("update::UpdateManager", "Atenção");
const char* const kUpdating = QT_TRANSLATE_NOOP("update::UpdateManager", "Atualizando...");
const char* const kRowUpdating = QT_TRANSLATE_NOOP("update::UpdateManager", "Atualizando");
// limpaGerente resets countdown_ to this value. An armed retry instead counts down from
// kRetryCountdown, one step per 1000 ms timer tick, so about 100 seconds pass before
// reconsultarAutomatically fires.
constexpr int kInitialCountdown = 120;
constexpr int kRetryCountdown = 100;
// armRetry arms nothing once retryCount_ reaches this. retryRun raises the count, and
// executaConsulta and executaConsultaExpressa reset it to zero, so each user-started run allows
// two armed retries.
constexpr int kMaxAutomaticRetries = 2;
constexpr int kRunningProgressLimit = 90;  // a running row shows 0..89
constexpr int kRobotPauseMsecs = 300;

int randomProgress()
{
  // bounded(90) yields 0 to 89, so a row still running never shows as complete; only
  // finishSlotRow, or a finished plug-in row, sets 100.
  return static_cast<int>(QRandomGenerator::global()->bounded(kRunningProgressLimit));
}

// The sign of mode picks the text: any positive value means automatic, zero means manual, and any
// negative value (for example -1) means semiautomatic.
QString captchaText(int mode)
{
  if (mode > 0)
    return UpdateManager::tr("Captcha automático");
  if (mode == 0)
    return UpdateManager::tr("Captcha manual");
  return UpdateManager::tr("Captcha semiautomático");
}

}  // namespace

// The queue gets the prompt, and the run lock is tied to the configured data directory.
UpdateManager::UpdateManager(Environment env, QObject* parent)
    : QObject(parent), env_(std::move(env)), queue_(*env_.prompt), runLock_(env_.config->dataDir())
{
  // resultSink is a factory, and both robot answers and the plug-in channel write through the sink
  // it builds, so construction stops without one.
  if (!env_.resultSink)
    throw std::logic_error("UpdateManager: no result sink was given");
  // The sink is built over this manager's own queue and occurrences list, which it writes into.
  sink_ = env_.resultSink(queue_, occurrences_);
  // The plug-in channel works with AbsentPluginLibraries until setPluginLibraries replaces them.
  libraries_ = std::make_unique<AbsentPluginLibraries>();

  RobotChannel::Environment robotEnv;
  robotEnv.parentDir = env_.config->parentDir();
  // An empty configured version falls back to the built-in version string; headerData applies the
  // same rule to the header.
  robotEnv.fullVersion =
      env_.config->fullVersion().isEmpty() ? core::fullVersionString() : env_.config->fullVersion();
  robotEnv.homologation = env_.config->flags().homologation;
  // These callbacks capture this and read config and cancelled_ at each call, so the robot sees
  // the current values rather than a copy taken here.
  robotEnv.runtimeUpdateAllowed = [this] { return !env_.config->noRobotRuntimeUpdate(); };
  robotEnv.log = [this](const QString& t) { log(t); };
  robotEnv.cancelled = [this] { return cancelled_; };
  robotEnv.clearCancelled = [this] { cancelled_ = false; };
  robotEnv.quitGraceMsecs = env_.quitGraceMsecs;
  robotEnv.terminateGraceMsecs = env_.terminateGraceMsecs;
  robotEnv.restartWaitMsecs = env_.restartWaitMsecs;
  robot_ = std::make_unique<RobotChannel>(std::move(robotEnv));
  RobotChannel* r = robot_.get();
  connect(r, &RobotChannel::robotReady, this, &UpdateManager::robotReady);
  connect(r, &RobotChannel::linkUp, this, &UpdateManager::onRobotLinkUp);
  connect(r, &RobotChannel::linkDown, this, &UpdateManager::onRobotLinkDown);
  connect(r, &RobotChannel::reconnecting, this, &UpdateManager::onRobotReconnecting);
  connect(r, &RobotChannel::headerWasAccepted, this, &UpdateManager::onHeaderAccepted);
  connect(r, &RobotChannel::headerWasRefused, this, &UpdateManager::onHeaderRefused);
  connect(r, &RobotChannel::lawsuitStarted, this, &UpdateManager::onLawsuitStarted);
  connect(r, &RobotChannel::slotStatus, this, &UpdateManager::onSlotStatus);
  connect(r, &RobotChannel::lawsuitAnswered, this, &UpdateManager::onLawsuitAnswered);
  connect(r, &RobotChannel::slotLineFailed, this, &UpdateManager::onSlotLineFailed);
  connect(r, &RobotChannel::credentialStarted, this, &UpdateManager::onCredentialStarted);
  connect(r, &RobotChannel::credentialAnswered, this, &UpdateManager::onCredentialAnswered);
  // Each line appended to the link trace is passed on as this manager's traceAppended signal.
  connect(&r->trace(), &LinkTrace::appended, this, &UpdateManager::traceAppended);

  // Must come after sink_ and libraries_ are set, because the channel keeps raw pointers to both.
  makePluginChannel();

  // The start phase holds the run lock, and its finished signal is what leads to runProper.
  startPhase_ = std::make_unique<StartPhase>(runLock_, [this](const QString& t) { log(t); });
  startPhase_->setRefresh(env_.refreshSystemFiles);
  startPhase_->setRefreshCancel(env_.cancelRefresh);
  connect(startPhase_.get(), &StartPhase::finished, this, &UpdateManager::onStartPhaseFinished);
  // limpaGerente or an earlier endRun leaves robotRunActive_ down at this point, so ending the
  // plug-in side writes the whole run's summary, with the start phase status as consultador.
  connect(startPhase_.get(), &StartPhase::failed, this, [this] {
    warn(tr("Desculpe"), tr("A consulta não poderá ser realizada."));
    markCancelled();
    display_.consultador = startPhase_->status();
    endRun(RunType::Plugin);
  });

  // The countdown advances once per second while the timer runs; armRetry starts it and retry or
  // endRun stops it.
  retryTimer_.setInterval(1000);
  connect(&retryTimer_, &QTimer::timeout, this, [this] {
    --countdown_;
    display_.reconsultaCaption = tr("Tentar de novo %1").arg(countdown_);
    changed();
    // Reaching zero starts the automatic retry, and retry() stops the timer, so the retry starts
    // only once.
    if (countdown_ <= 0)
      reconsultarAutomatically();
  });

  // Leaves the display and the per-run state blank before any run starts.
  limpaGerente();
}

UpdateManager::~UpdateManager()
{
  // The channels go first: their last signals must not reach a half-gone manager.
  plugins_.reset();
  if (robot_) {
    // Cuts every connection between the robot and this manager, including the trace, so signals
    // emitted while the RobotChannel is destroyed reach no handler here.
    robot_->disconnect(this);
    robot_->trace().disconnect(this);
  }
  robot_.reset();
}

// Each call builds a new PluginChannel and drops the previous one along with its connections and
// plan, so it is only meant to run between runs.
void UpdateManager::makePluginChannel()
{
  PluginChannel::Environment env;
  // Raw pointers: libraries_ and sink_ must outlive this channel, which is why both setters
  // rebuild the channel after replacing either one.
  env.libraries = libraries_.get();
  env.sink = sink_.get();
  env.queue = &queue_;
  env.occurrences = &occurrences_;
  env.log = [this](const QString& t) { log(t); };
  // The report names the user, never the password.
  env.reportIdentity = [this] { return QStringList{QStringLiteral("usuario=") + env_.config->accountUser()}; };
  plugins_ = std::make_unique<PluginChannel>(std::move(env));
  PluginChannel* p = plugins_.get();
  connect(p, &PluginChannel::counted, this, &UpdateManager::onPluginCounted);
  connect(p, &PluginChannel::finished, this, &UpdateManager::onPluginFinished);
  connect(p, &PluginChannel::slotRowAdded, this, [this](int slot, const QString& court, const QString& key) {
    // operator[] creates the panel the first time a slot is seen.
    ActivityPanel& panel = display_.pluginSlots[slot];
    panel.rows.append(ActivityRow{court, key, tr(kRowUpdating), true});
    panel.nextEnabled = true;
    panel.progress = 0;
    changed();
  });
  connect(p, &PluginChannel::slotRowFinished, this, [this](int slot, const QString& message) {
    ActivityPanel& panel = display_.pluginSlots[slot];
    // A finish on a slot with no rows still sets the progress to 100 and turns off the next
    // button.
    if (!panel.rows.isEmpty()) {
      panel.rows.last().status = message;
      panel.rows.last().running = false;
    }
    panel.progress = 100;
    panel.nextEnabled = false;
    changed();
  });
  connect(p, &PluginChannel::slotProgress, this, [this](int slot, int percent) {
    display_.pluginSlots[slot].progress = percent;
    changed();
  });
}

void UpdateManager::setResultSink(std::unique_ptr<ResultSink> sink)
{
  // Q_ASSERT checks only in debug builds. Rebuilding the channel during a run would drop its plan
  // and state.
  Q_ASSERT(!running());
  sink_ = std::move(sink);
  makePluginChannel();
}

void UpdateManager::setPluginLibraries(std::unique_ptr<PluginLibraries> libraries)
{
  Q_ASSERT(!running());
  libraries_ = std::move(libraries);
  makePluginChannel();
}

void UpdateManager::setTraceVisible(bool visible)
{
  robot_->trace().setShowSent(visible);
}

// ---- helpers ------------------------------------------------------------------------

void UpdateManager::log(const QString& text) const
{
  if (env_.log)
    env_.log(text);
}

// With close-at-end or during an automatic retry nobody may be at the screen, so warn and
// tellError write to the log instead of opening a prompt that would block.
bool UpdateManager::unattended() const { return env_.config->flags().closeAtEnd || automaticRetry_; }

void UpdateManager::warn(const QString& caption, const QString& text)
{
  if (unattended())
    log(text);
  else
    env_.prompt->warning(caption, text);
}

void UpdateManager::tellError(const QString& caption, const QString& text)
{
  if (unattended())
    log(text);
  else
    env_.prompt->error(caption, text);
}

QDateTime UpdateManager::now() const
{
  return env_.clock();
}

void UpdateManager::pause(int msecs)
{
  // Keeps the event loop turning in 20 ms slices with 10 ms sleeps until msecs pass, so channel
  // signals and their handlers can run inside this call.
  QDeadlineTimer deadline(msecs);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

QString UpdateManager::courtName(int court) const
{
  const QString name = env_.courts->courtName(court);
  // A court with no name in the directory shows as T plus its number; for example, court 5 becomes
  // "T5".
  return name.isEmpty() ? QStringLiteral("T%1").arg(court) : name;
}

void UpdateManager::setStatus(const QString& text)
{
  display_.consultador = text;
  changed();
}

void UpdateManager::show()
{
  visible_ = true;
  changed();
  emit shown();
}

void UpdateManager::close()
{
  visible_ = false;
  changed();
  // The closed signal is what ends a close-at-end run, since its listener reads display().result
  // there.
  emit closed();
}

void UpdateManager::markCancelled()
{
  cancelled_ = true;
}

void UpdateManager::releaseLock()
{
  runLock_.release();
}

void UpdateManager::refreshCounters()
{
  // Copies the counters into the display strings and rows, then notifies once.
  display_.consultados = QString::number(counters_.successes());
  display_.problemas = QString::number(counters_.failures());
  display_.progress = counters_.progress();
  display_.courts = counters_.rows();
  changed();
}

void UpdateManager::count(int court, bool success)
{
  counters_.count(courtName(court), success);
  refreshCounters();
}

ActivityRow* UpdateManager::runningRow(int slot)
{
  // find instead of operator[], so that looking up a slot never creates a panel.
  auto panel = display_.robotPanels.find(slot);
  if (panel == display_.robotPanels.end())
    return nullptr;
  // Searches from the newest row back, so the latest running row of the slot is returned. The
  // result is null if the slot has no panel or no running row.
  for (auto row = panel->rows.rbegin(); row != panel->rows.rend(); ++row)
    if (row->running)
      return &*row;
  return nullptr;
}

void UpdateManager::finishSlotRow(int slot, const QString& status)
{
  if (ActivityRow* row = runningRow(slot)) {
    row->status = status;
    row->running = false;
  }
  // The contains check keeps operator[] from creating a panel; an existing panel gets 100 even if
  // no row was running.
  if (display_.robotPanels.contains(slot))
    display_.robotPanels[slot].progress = 100;
  changed();
}

// ---- operations -----------------------------------------------------------------------

void UpdateManager::limpaGerente()
{
  // Clears the robot's requests, and buildRun fills them again. retryCount_, failuresAtLastRetry_
  // and cancelled_ are left as they are here.
  robot_->requests().clear();
  counters_.clear();
  display_.pluginSlots = {};
  display_.autoCaptcha = captchaText(env_.config->autoCaptcha());
  display_.consultados.clear();
  display_.problemas.clear();
  display_.total.clear();
  display_.qtdConsultador.clear();
  display_.consultador.clear();
  display_.courts.clear();
  display_.progress = 0;
  countdown_ = kInitialCountdown;
  display_.reconsultaCaption = tr("Tentar de novo");
  retryTimer_.stop();
  display_.cancelEnabled = false;
  display_.reconsultaEnabled = false;
  // All three run flags go down, so a stale flag can't keep endRun from writing the summary of the
  // next run.
  pluginRunActive_ = robotRunActive_ = summonsRunActive_ = false;
  processingErrors_ = 0;
  display_.robotPanels.clear();
  changed();
}

void UpdateManager::executaConsulta()
{
  // A user-started run gets a fresh allowance of automatic retries.
  retryCount_ = 0;
  startRun(false);
}

void UpdateManager::executaConsultaExpressa()
{
  // Same run, but suppressNotice_ keeps finishPluginRun from showing the notice page.
  retryCount_ = 0;
  startRun(true);
}

void UpdateManager::startRun(bool suppressNotice)
{
  // The readiness check is optional: without the hook, the run goes ahead.
  if (env_.httpLibraryReady && !env_.httpLibraryReady()) {
    // No HTTP library: no run at all.
    warn(tr(kAttention), tr("Não foi possível carregar o arq. %1. A atualização será cancelada.")
                             .arg(QStringLiteral("libKanbrel2.so")));
    // The run ends before anything is shown or planned, so the lock is given back here and the
    // window closed.
    releaseLock();
    close();
    return;
  }
  // A run the user starts is attended again, so prompts return.
  automaticRetry_ = false;
  suppressNotice_ = suppressNotice;
  display_.resultVisible = false;
  display_.retornaVisible = false;
  occurrences_.clear();
  emit occurrencesChanged();
  show();
  cancelled_ = false;
  skipCaptchaPrompts_ = false;
  if (env_.runStarting)
    env_.runStarting();
  counters_.setRetryMode(false);
  counters_.clearChanged();
  // Runs after show() and the counter resets, and wipes the previous run's panels, rows and flags.
  limpaGerente();
  log(QStringLiteral("Iniciando atualização de %1 processos").arg(queue_.contaConsulta()));
  // The result is not checked here. On failure the plan is empty, the start phase still begins,
  // and runProper then finds no work.
  buildRun();
  // qtdConsultador was set by buildRun just above.
  display_.total = tr("Total  %1").arg(display_.qtdConsultador);
  changed();
  startPhase_->setRefresh(env_.refreshSystemFiles);
  startPhase_->begin();
}

bool UpdateManager::buildRun()
{
  // An empty queue only warns; the plan is still built, with zero entries.
  if (queue_.contaConsulta() == 0)
    warn(tr(kAttention), tr("Não existem processos para consulta"));
  bool ok = true;
  try {
    // Builds the plan and fills the robot's requests in the same step; the plug-in share goes to
    // the channel and its total becomes the progress maximum.
    RunPlan plan = RunPlan::build(queue_, *env_.courts, robot_->requests(), env_.progress);
    display_.progressMax = plan.total();
    plugins_->setPlan(std::move(plan));
  } catch (const core::Error& e) {
    // On failure both sides are emptied, so neither channel keeps a half-built plan.
    robot_->requests().clear();
    plugins_->setPlan(RunPlan{});
    display_.progressMax = 0;
    if (env_.progress)
      env_.progress->finish();
    tellError(tr(kAttention), tr("Falha na montagem da consulta. %1").arg(e.message()));
    ok = false;
  }
  // In retry mode the queue total keeps the first run's count, so a retry of 2 out of 40 still
  // shows 40.
  if (!counters_.retryMode())
    display_.qtdConsultador = QString::number(display_.progressMax);
  log(display_.qtdConsultador + QStringLiteral(" processos na fila de consulta"));
  // The progress reporter is finished once on either path, because the failure branch already
  // finished it.
  if (ok && env_.progress)
    env_.progress->finish();
  changed();
  return ok;
}

void UpdateManager::onStartPhaseFinished(bool)
{
  // The bool is ignored; runProper asks the start phase whether it was cancelled.
  runProper();
}

void UpdateManager::runProper()
{
  // A cancelled start phase ends the run through the plug-in side, which writes the summary
  // because no flag is up, and gives back the lock.
  if (startPhase_->cancelled()) {
    markCancelled();
    display_.reconsultaEnabled = false;
    display_.consultador = startPhase_->status();
    startPhase_->hide();
    endRun(RunType::Plugin);
    releaseLock();
    return;
  }
  counters_.startRun();
  refreshCounters();
  occurrences_.clear();
  emit occurrencesChanged();
  // Start of the duration that endRun shows.
  startTime_ = now();
  startPhase_->hide();
  log(QStringLiteral("Inicio Consulta"));

  // The robot's flag goes up before the plug-in slots start, so a plug-in
  // run that ends at once does not close the whole run.
  const bool robotWork = !robot_->requests().isEmpty();
  if (robotWork) {
    robotRunActive_ = true;
    processingErrors_ = 0;
  }
  if (plugins_->hasWork()) {
    display_.pluginWindowVisible = true;
    // Queued, so listeners get the signal after this method has set the flags and started the
    // plug-ins.
    QMetaObject::invokeMethod(this, [this] { emit pluginRunStarted(); }, Qt::QueuedConnection);
    pluginRunActive_ = true;
    display_.consultador = tr(kUpdating);
    display_.cancelEnabled = true;
    display_.retornaVisible = false;
    display_.reconsultaVisible = false;
    display_.reconsultaEnabled = false;
    changed();
    plugins_->start();
  }
  // With no robot work the lock is given back and the robot told to quit. The run closes here only
  // if no plug-in work was started either; otherwise the plug-ins' finish ends it.
  if (!robotWork) {
    releaseLock();
    robot_->sendQuit();
    if (!pluginRunActive_ && !plugins_->hasWork())
      endRun(RunType::Plugin);  // nothing at all to do
    return;
  }
  setStatus(tr("Inicializando atualizador."));
  // false makes this a lawsuit header. If it can't be sent, ending the robot side counts every
  // request as unanswered, and that counts them as failures unless the run was cancelled. With
  // plug-ins still running, the summary waits for them.
  if (!robot_->enviaCabecalho(headerData(false))) {
    log(QStringLiteral("RobotPlx não conectado; processos do robot não consultados."));
    releaseLock();
    endRun(RunType::Robot);
  }
}

// The header carries the account password, unlike the plug-in error report, which carries only the
// user. summons tells the robot which kind of run follows.
RobotHeaderData UpdateManager::headerData(bool summons) const
{
  RobotHeaderData header;
  header.accountUser = env_.config->accountUser();
  header.accountPassword = env_.config->accountPassword();
  header.machine = env_.machineName;
  header.version = env_.config->fullVersion().isEmpty() ? core::fullVersionString() : env_.config->fullVersion();
  header.captchaMode = env_.config->autoCaptcha();
  header.summons = summons;
  return header;
}

// A summons run takes the credential lines as robot requests and goes through neither the start
// phase nor the run lock.
void UpdateManager::iniciaIntimacoes(const QStringList& credentialLines)
{
  display_.retornaVisible = false;
  log(QStringLiteral("Inicia atualizacao de intimações (%1 credenciais)").arg(credentialLines.size()));
  robot_->requests().setLines(credentialLines);
  show();
  startTime_ = now();
  summonsRunActive_ = true;
  counters_.resetShown();
  refreshCounters();
  display_.qtdConsultador.clear();
  display_.cancelEnabled = true;
  changed();
  // true marks the header as summons. On failure, ending the summons side writes the summary
  // unless a lawsuit run's flag is still up.
  if (!robot_->enviaCabecalho(headerData(true))) {
    log(QStringLiteral("RobotPlx não conectado; intimações não consultadas."));
    endRun(RunType::Summons);
  }
}

void UpdateManager::endRun(RunType type)
{
  // Only the robot side counts unanswered requests; the summons flag is cleared further down, once
  // the summary is written.
  switch (type) {
  case RunType::Plugin:
    pluginRunActive_ = false;
    break;
  case RunType::Robot:
    robotRunActive_ = false;
    countUnanswered();
    log(QStringLiteral("Fim RobotPlx. ") + display_.consultados + QStringLiteral(" consultados e ") +
        display_.problemas + QStringLiteral(" com problemas"));
    break;
  case RunType::Summons:
    log(QStringLiteral("Fim consulta Intimação ") + display_.consultados + QStringLiteral(" consultados e ") +
        display_.problemas + QStringLiteral(" com problemas"));
    break;
  }
  // The summary waits until both the plug-in and robot flags are down. summonsRunActive_ is not
  // part of this check.
  if (pluginRunActive_ || robotRunActive_) {
    changed();
    return;
  }
  display_.cancelEnabled = false;
  // For example, three failed slot lines give "Finalizado. *erros no processamento = 3".
  display_.consultador = processingErrors_ > 0 ? tr("Finalizado. *erros no processamento = %1").arg(processingErrors_)
                                               : tr("Finalizado.");
  display_.progress = display_.progressMax;
  retryTimer_.stop();
  // A retry closes its block of rows with the restart time, for example "Reinicio 14:05"; a first
  // run closes with TOTAL.
  counters_.addClosingRow(counters_.retryMode()
                              ? tr("Reinicio %1").arg(now().toString(QStringLiteral("hh:mm")))
                              : tr("TOTAL"));
  display_.courts = counters_.rows();
  // Queued, so listeners see runFinished after the summary below is filled in.
  QMetaObject::invokeMethod(this, [this] { emit runFinished(); }, Qt::QueuedConnection);
  display_.retornaVisible = true;
  display_.reconsultaVisible = true;

  // The green mark only when every lawsuit was updated; failures are
  // counted under the warning picture and listed in "Ocorrências".
  display_.checkVisible = false;
  display_.cancelaVisible = false;
  display_.warningVisible = false;
  // A cancel takes precedence over failures, and failures over success, so a cancelled run with
  // failures shows only the cancel picture.
  if (cancelled_) {
    display_.msgResult = tr("Atualização cancelada.");
    display_.cancelaVisible = true;
  } else if (counters_.failures() > 0) {
    display_.msgResult = tr("%1 processo(s) não atualizado(s). Veja as ocorrências.").arg(counters_.failures());
    display_.warningVisible = true;
  } else {
    display_.msgResult = tr("Atualização concluída.");
    display_.checkVisible = true;
  }
  // answered counts both outcomes; 7 stored and 2 failed give "7 de 9".
  const int answered = counters_.successes() + counters_.failures();
  if (type == RunType::Summons || summonsRunActive_) {
    display_.result = tr("%1 de %2 processo(s) com novas intimações.").arg(counters_.successes()).arg(answered);
    display_.resultWarning = false;
    summonsRunActive_ = false;
  } else if (startPhase_->completed()) {
    display_.result = tr("%1 de %2 processo(s) atualizado(s) com sucesso.").arg(counters_.successes()).arg(answered);
    display_.resultWarning = false;
  } else {
    display_.result = startPhase_->status();
    display_.resultWarning = true;
  }
  log(display_.result);
  display_.alterados = QString::number(counters_.changed());
  // An invalid start time gives zero. For example, 3725 seconds shows as 01:02:05, and QTime wraps
  // after 24 hours.
  const qint64 seconds = startTime_.isValid() ? startTime_.secsTo(now()) : 0;
  display_.duration =
      tr("Duração %1").arg(QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("HH:mm:ss")));
  display_.resultVisible = true;
  changed();

  // Close-at-end closes the window here, so no robot restart or retry follows.
  if (env_.config->flags().closeAtEnd) {
    log(QStringLiteral("Consulta encerrada. Fechamento automatico do Pleitor. (-FECHANOFIM)"));
    close();
    return;
  }
  // The retry is armed when the robot connects again. The restart waits for
  // the event loop: this may run inside the link's own event. A robot that
  // is still (or again) connected is not restarted.
  if (display_.reconsultaVisible && counters_.failures() > 0 && counters_.failures() != failuresAtLastRetry_ &&
      !robot_->isConnected())
    QMetaObject::invokeMethod(this, &UpdateManager::iniciaRobot, Qt::QueuedConnection);
}

// ---- retry, cancel, return -----------------------------------------------------------

bool UpdateManager::armRetry()
{
  if (!display_.reconsultaVisible || counters_.failures() <= 0 || counters_.failures() == failuresAtLastRetry_ ||
      summonsRunActive_ || retryCount_ >= kMaxAutomaticRetries)
    return false;
  display_.reconsultaEnabled = true;
  // After a cancel, the button is enabled but no countdown starts, so the retry waits for the
  // user.
  if (!cancelled_) {
    countdown_ = kRetryCountdown;
    display_.reconsultaCaption = tr("Tentar de novo %1").arg(countdown_);
    retryTimer_.start();
  }
  // Recording the count means a run that ends with the same number of failures neither restarts
  // the robot nor arms again.
  failuresAtLastRetry_ = counters_.failures();
  changed();
  return true;
}

void UpdateManager::reconsultarAutomatically()
{
  // Makes the retry unattended, so prompts go to the log until startRun or retorna clears the
  // flag.
  automaticRetry_ = true;  // until the user starts or leaves a run
  retry();
}

void UpdateManager::reconsultar()
{
  automaticRetry_ = false;
  retry();
}

void UpdateManager::retry()
{
  display_.reconsultaEnabled = false;
  retryTimer_.stop();
  changed();
  // Without a robot link, the retry only disables the button and stops the countdown.
  if (!robot_->isConnected())
    return;
  // Retry mode keeps the first run's queue total and closes with a restart row.
  counters_.setRetryMode(true);
  retryRun();
}

void UpdateManager::retryRun()
{
  // Counted before the empty-queue check, so a retry with nothing to do still uses up one of the
  // retries.
  ++retryCount_;
  cancelled_ = false;
  display_.resultVisible = false;
  changed();
  log(QStringLiteral("Tenta atualizar novamente."));
  if (queue_.contaConsulta() == 0)
    return;
  if (!buildRun()) {
    warn(tr("Atenção "), tr("Ocorreu um problema na seleção dos processos não consultados. A consulta "
                            "não poderá ser realizada."));
    return;
  }
  occurrences_.clear();
  emit occurrencesChanged();
  // The start phase runs again, and its finished signal leads back to runProper.
  startPhase_->begin();
}

void UpdateManager::cancelar()
{
  log(QStringLiteral("Atualização cancelada pelo usuário"));
  markCancelled();
  display_.cancelEnabled = false;
  changed();
  // Cancelling the plug-ins also turns off captcha prompts for the rest of the run.
  if (pluginRunActive_) {
    skipCaptchaPrompts_ = true;
    plugins_->cancel();
  }
  if (robotRunActive_) {
    encerraRobot();
    // Only panels with a running row are set to 100 and marked as cancelled.
    for (auto panel = display_.robotPanels.begin(); panel != display_.robotPanels.end(); ++panel) {
      for (ActivityRow& row : panel->rows) {
        if (row.running) {
          row.status = tr("Atualização cancelada");
          row.running = false;
          panel->progress = 100;
        }
      }
    }
    changed();
  }
  // A summons run is only told to quit; its end comes through the link handlers.
  if (summonsRunActive_)
    robot_->sendQuit();
}

void UpdateManager::retorna()
{
  // Leaving clears all retry state, so the next run starts with no stale countdown or failure
  // count.
  automaticRetry_ = false;
  retryTimer_.stop();
  display_.reconsultaVisible = false;
  display_.resultVisible = false;
  counters_.setRetryMode(false);
  failuresAtLastRetry_ = 0;
  display_.pluginWindowVisible = false;
  log(QStringLiteral("Retorna à tela principal."));
  releaseLock();
  close();
}

// ---- the robot ----------------------------------------------------------------------------

void UpdateManager::iniciaRobot()
{
  if (robot_)  // a queued restart may come while the manager goes away
    robot_->iniciaRobot();
}

bool UpdateManager::encerraRobot()
{
  // false when there is no robot or it could not be stopped.
  return robot_ && robot_->encerraRobot();
}

void UpdateManager::reiniciarAtualizador()
{
  if (!encerraRobot()) {
    log(QStringLiteral("Erro ao fechar app consultador."));
    return;
  }
  // Events keep being handled during the pause between stopping and starting the robot.
  pause(kRobotPauseMsecs);
  iniciaRobot();
}

bool UpdateManager::forcaAtualizacaoRobot()
{
  log(QStringLiteral("Força atualização das rotinas do robot"));
  if (!encerraRobot()) {
    log(QStringLiteral("Erro ao fechar app consultador."));
    env_.prompt->error(tr("Erro"), tr("Não foi possível Reiniciar o Robot"));
    return false;
  }
  pause(kRobotPauseMsecs);
  // The robot's local cache folder under the parent directory is deleted so the robot fetches its
  // routines again at the next start.
  const QString path = env_.config->parentDir() + QStringLiteral("java/.m2/repo/br");
  pause(kRobotPauseMsecs);
  // If the folder can't be removed, the robot stays stopped and the failure is listed as a note in
  // the occurrences.
  if (!platform::removeFolder(path)) {
    log(QStringLiteral("Erro tentando apagar diretório ") + path);
    occurrences_.addNote(tr("Erro. Não foi possível limpar cache do robot. Talvez em uso por outro usuário."));
    emit occurrencesChanged();
    return false;
  }
  log(QStringLiteral("Diretório ") + path + QStringLiteral("apagado."));
  log(QStringLiteral("Reinicializando Robot..."));
  iniciaRobot();
  return true;
}

void UpdateManager::onRobotLinkUp()
{
  // A new link may arm the retry; this is where the restart queued by endRun leads.
  armRetry();
}

void UpdateManager::onRobotLinkDown()
{
  // A lawsuit run takes precedence over a summons run when the link drops.
  if (robotRunActive_)
    endRun(RunType::Robot);
  else if (summonsRunActive_)
    endRun(RunType::Summons);
}

void UpdateManager::onRobotReconnecting()
{
  // Only an active lawsuit run is ended; during a summons run the reconnect is ignored here.
  if (!robotRunActive_)
    return;
  endRun(RunType::Robot);
  log(QStringLiteral("RobotPlx reconectando."));
}

void UpdateManager::onHeaderAccepted()
{
  setStatus(tr(kUpdating));
  // The lock is held until the robot accepts the header, so a second run can't begin against the
  // same data before then.
  releaseLock();
}

void UpdateManager::onHeaderRefused(const QString& error)
{
  // The current consultador text is kept after the cancel prefix, and the refusal text goes to the
  // start phase status.
  setStatus(tr("Atualização cancelada. %1").arg(display_.consultador));
  startPhase_->setStatus(error);
  display_.progress = display_.progressMax;
  changed();
  robot_->sendQuit();
  // Marked cancelled, so countUnanswered later leaves this run's requests uncounted.
  markCancelled();
  releaseLock();
}

// ---- the robot's slot lines -----------------------------------------------------------------

void UpdateManager::onLawsuitStarted(int slot, int court, const QString& key)
{
  // The panel for a slot is created the first time that slot reports.
  ActivityPanel& panel = display_.robotPanels[slot];
  panel.rows.append(ActivityRow{courtName(court), key, tr(kRowUpdating), true});
  panel.progress = randomProgress();
  changed();
}

void UpdateManager::onSlotStatus(int slot, const QString& text)
{
  ActivityRow* row = runningRow(slot);
  // A status for a slot with no running row is dropped.
  if (!row)
    return;
  row->status = text;
  display_.robotPanels[slot].progress = randomProgress();
  changed();
}

void UpdateManager::onLawsuitAnswered(int slot, const RobotAnswer& answer)
{
  // Only answers to this run's own requests are written and counted; any
  // other (a lawsuit never asked for, a key with more after it, a second
  // answer to one request) is logged and dropped.
  if (!robot_->requests().takeAnswered(answer.court, answer.folder, answer.key())) {
    log(QStringLiteral("Resposta do robot ignorada: processo não solicitado nesta atualização [%1] %2 ")
            .arg(answer.court)
            .arg(answer.folder) +
        answer.key().left(120).trimmed());
    finishSlotRow(slot, tr("Resposta ignorada"));
    return;
  }
  // Only answers that match a request reach the sink; its outcome decides whether the answer is
  // counted.
  const RobotAnswerOutcome outcome = sink_->applyRobotAnswer(answer);
  // The trace label is the slot, the court in brackets and the key; for example, slot 2, court 5
  // and key K give "2[5] K".
  const QString where = QStringLiteral("%1[%2] ").arg(slot).arg(outcome.court) + outcome.key;
  switch (outcome.status) {
  case RobotAnswerOutcome::Status::Stored:
    robot_->trace().append(where);
    finishSlotRow(slot, tr("Processo atualizado"));
    count(outcome.court, true);
    // A stored answer that changed the lawsuit is also counted among the changed ones.
    if (outcome.changed) {
      counters_.addChanged();
      display_.alterados = QString::number(counters_.changed());
      changed();
    }
    break;
  case RobotAnswerOutcome::Status::ErrorStored: {
    robot_->trace().append(where + u' ' + outcome.errorType + u':' + outcome.errorMessage);
    finishSlotRow(slot, storage::QueryErrors::describe(outcome.errorType, outcome.errorMessage));
    count(outcome.court, false);
    break;
  }
  case RobotAnswerOutcome::Status::Failed:
    // A failed write is treated as a failed slot line, which counts a failure only when the court
    // is positive.
    onSlotLineFailed(slot, outcome.court, outcome.key, outcome.errorText);
    break;
  }
}

void UpdateManager::countUnanswered()
{
  // Every request of the run is counted once: those the robot never
  // answered (it stopped, or answered for other lawsuits) are failures,
  // listed in the occurrences. A run the user cancelled leaves them out.
  const QList<RobotRequest> unanswered = robot_->requests().takeUnanswered();
  // For a cancelled run the unanswered requests are still taken but are neither listed nor
  // counted.
  if (cancelled_ || unanswered.isEmpty())
    return;
  for (const RobotRequest& request : unanswered) {
    occurrences_.add(request.folder, request.court, request.key, tr("Sem resposta do robot."));
    count(request.court, false);
  }
  log(QStringLiteral("Processos sem resposta do robot: %1").arg(unanswered.size()));
  emit occurrencesChanged();
}

void UpdateManager::onSlotLineFailed(int slot, int court, const QString& key, const QString& error)
{
  ++processingErrors_;
  robot_->trace().append(QStringLiteral("*[%1] ").arg(court) + key + QStringLiteral(" Falha no processamento"));
  // A line with no valid court (zero or less) counts only as a processing error, not as a failed
  // lawsuit.
  if (court > 0)
    count(court, false);
  finishSlotRow(slot, error);
  log(error);
}

void UpdateManager::onCredentialStarted(int slot, const QString& id, const QString& court, const QString& name)
{
  // In credential rows the court is text and the second column holds the name. The id is kept on
  // the panel so the answer's log line can name it.
  ActivityPanel& panel = display_.robotPanels[slot];
  panel.rows.append(ActivityRow{court, name, tr(kRowUpdating), true});
  panel.credentialId = id;
  panel.progress = randomProgress();
  changed();
}

void UpdateManager::onCredentialAnswered(int slot, const QString& payload)
{
  // Summons answers are written by the summons module; until it takes them
  // they are only noted.
  log(QStringLiteral("Resposta de intimação recebida (gravação pendente), slot %1, credencial ").arg(slot) +
      display_.robotPanels.value(slot).credentialId);
  finishSlotRow(slot, tr("Recebido"));
}

// ---- the plug-in channel -------------------------------------------------------------------

void UpdateManager::onPluginCounted(const QString& courtName, bool success, bool changedLawsuit, bool withRow)
{
  // withRow is passed on to the counters.
  counters_.count(courtName, success, withRow);
  if (changedLawsuit) {
    counters_.addChanged();
    display_.alterados = QString::number(counters_.changed());
  }
  refreshCounters();
}

void UpdateManager::onPluginFinished()
{
  if (!plugins_->errorReport().isEmpty()) {
    const QList<QByteArray> bodies = errorReportBodies(plugins_->errorReport());
    // With a sender, the plug-in side ends only in its callback, after the report went or failed.
    // Without one, the failure is logged and the run ends at once.
    if (env_.sendErrorReport) {
      // The run ends once the report went (or failed).
      env_.sendErrorReport(bodies, [this](bool sent) {
        if (!sent)
          log(QStringLiteral("* Erro enviando AvisoErro para o suporte!"));
        finishPluginRun();
      });
      return;
    }
    log(QStringLiteral("* Erro enviando AvisoErro para o suporte!"));
  }
  finishPluginRun();
}

void UpdateManager::finishPluginRun()
{
  log(QStringLiteral("Fim Consulta (DLLs descarregadas) [c%1 e%2]")
          .arg(counters_.pluginSuccesses())
          .arg(counters_.pluginFailures()));
  const QString notice = QDir(env_.config->programDir()).filePath(QStringLiteral("avisoPlx.html"));
  // The notice is shown only in test mode, when not suppressed by the express run, when a viewer
  // is given and when the file exists.
  if (!suppressNotice_ && env_.config->flags().test && env_.showNotice && QFileInfo::exists(notice))
    env_.showNotice(notice);
  endRun(RunType::Plugin);
}

}  // namespace update
