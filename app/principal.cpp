/*
 * Drives the main window's logic without owning widgets. It reports title, splash text, robot
 * state image and hint, occurrences, exclusive mode and close or terminate requests through
 * signals, and reaches other parts through the PrincipalServices it holds. create() applies the
 * command line to the title. start() then builds the data module, writes the robot settings, signs
 * in, refreshes system files, opens the session and finishes start-up. Messages that arrive while
 * starting are queued and replayed only after a successful start. timer1_ animates the robot state
 * and checks the robot process. shutdown() runs once: integrity check, backup, release.
 */
#include "app/principal.h"

#include "app/automaticupdate.h"
#include "app/desktopentry.h"

#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/error.h"
#include "core/prompt.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace app {

namespace {

const char* const kContext = "TfrmPrincipal";
const char* const kTitle = QT_TRANSLATE_NOOP("TfrmPrincipal", "Pleitor");
const char* const kTestSuffix = QT_TRANSLATE_NOOP("TfrmPrincipal", " [TESTE]");
const char* const kHomologSuffix = QT_TRANSLATE_NOOP("TfrmPrincipal", " [HOMOLOGAÇÃO]");
const char* const kInsecureSuffix = QT_TRANSLATE_NOOP("TfrmPrincipal", " (modo inseguro)");
const char* const kVersion = QT_TRANSLATE_NOOP("TfrmPrincipal", "Versão %1");
const char* const kNetworkSuffix = QT_TRANSLATE_NOOP("TfrmPrincipal", " (rede)");
const char* const kExclusiveSuffix = QT_TRANSLATE_NOOP("TfrmPrincipal", " modo exclusivo");
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("TfrmPrincipal", "Atenção");
const char* const kCaptionPleitor = QT_TRANSLATE_NOOP("TfrmPrincipal", "Pleitor");
const char* const kSslQuestion = QT_TRANSLATE_NOOP(
    "TfrmPrincipal",
    "Certificado SSL inválido!\r\nSeu computador pode estar desatualizado e em risco.\r\nDeseja continuar em modo "
    "não seguro?");
const char* const kUpdatingFiles = QT_TRANSLATE_NOOP("TfrmPrincipal", "Atualizando arquivos do sistema...");
const char* const kFilesFailed = QT_TRANSLATE_NOOP("TfrmPrincipal", "Erro atualizando arquivos dll! %1");
const char* const kDatabaseFailed = QT_TRANSLATE_NOOP("TfrmPrincipal", "Falha na inicialização do banco de dados.");
const char* const kLoadingClients = QT_TRANSLATE_NOOP("TfrmPrincipal", "Carregando clientes");
const char* const kLoadingLawsuits = QT_TRANSLATE_NOOP("TfrmPrincipal", "Carregando processos");
const char* const kHintStarting =
    QT_TRANSLATE_NOOP("TfrmPrincipal", "Aguarde. Inicializando atualizador de processos...");
const char* const kHintReady =
    QT_TRANSLATE_NOOP("TfrmPrincipal", "Atualiza processos|Abre a janela de atualização nos tribunais");
const char* const kHintFailed = QT_TRANSLATE_NOOP("TfrmPrincipal", "Erro na inicialização do RobotPlx");
const char* const kHintLogShown =
    QT_TRANSLATE_NOOP("TfrmPrincipal", "Histórico últ.consulta|Oculta histórico da última consulta");
const char* const kHintLogHidden =
    QT_TRANSLATE_NOOP("TfrmPrincipal", "Histórico últ.consulta|Mostra histórico da última consulta");
const char* const kNoExclusive = QT_TRANSLATE_NOOP(
    "TfrmPrincipal",
    "Não foi possível colocar o Banco de Dados em modo exclusivo. Há mais de um usuário utilizando o Pleitor.");
const char* const kNoBrowser = QT_TRANSLATE_NOOP(
    "TfrmPrincipal", "Não foi possível abrir o programa de navegação padrão do seu computador");
const char* const kBackupFailed =
    QT_TRANSLATE_NOOP("TfrmPrincipal", "Não foi possível efetuar a cópia de segurança");
const char* const kConnectionOk = QT_TRANSLATE_NOOP("TfrmPrincipal", "Teste de conexão realizado com sucesso.");
const char* const kCheckingIntegrity = QT_TRANSLATE_NOOP("TfrmPrincipal", "Verificando Integridade");

QString translated(const char* text) { return QCoreApplication::translate(kContext, text); }

// Our pages.
const char kManualUrl[] = "https://www.vexmar.com.br/pleitor/manual/";
const char kRemoteSupportUrl[] = "https://www.vexmar.com.br/suporte-remoto/";

// The push updater beside the program.
const char kPushProgram[] = "pushplx";

}  // namespace

Principal::Principal(core::TConfig& config, core::Prompt& prompt, PrincipalServices services,
                     QStringList arguments, QObject* parent)
    : QObject(parent),
      config_(config),
      prompt_(prompt),
      services_(std::move(services)),
      arguments_(std::move(arguments)),
      consultaHint_(translated(kHintReady)),
      title_(translated(kTitle))
{
  timer1_.setInterval(kTimerInterval);
  // Each tick advances the robot state image or checks the robot; the timer only runs while
  // robotReady(false) has started it.
  connect(&timer1_, &QTimer::timeout, this, &Principal::timerTick);
}

Principal::~Principal()
{
  timer1_.stop();
  dados_.reset();
}

// ---- creation and start-up -----------------------------------------------------------

void Principal::create()
{
  // Relative paths used later resolve against the program folder.
  QDir::setCurrent(config_.programDir());
  // Cleared first so that only this run's command line can turn test mode on.
  config_.flags().test = false;
  config_.applyCommandLine(arguments_);
  QString title = translated(kTitle);
  if (config_.flags().test)
    title += translated(kTestSuffix);
  // With both flags set, the title gets " [TESTE]" and then " [HOMOLOGAÇÃO]".
  if (config_.flags().homologation)
    title += translated(kHomologSuffix);
  setTitle(title);
}

// The full version ("4.2.0.1234"): the form the logs, the robot and our
// services see, so what the user reads to support is the same text.
QString Principal::versionLine() const { return translated(kVersion).arg(core::fullVersionString()); }

QString Principal::aboutVersionLine() const
{
  QString line = versionLine();
  // The exclusive suffix needs shared mode, a data module, and exclusive set as its default.
  if (config_.sharedMode() && dados_ && dados_->defaultExclusive())
    line += translated(kExclusiveSuffix);
  return line;
}

int Principal::initialTreeWidth() const { return config_.treeWidth(); }

bool Principal::exclusiveItemVisible() const { return config_.sharedMode(); }

bool Principal::fetchClippingsSinceVisible() const { return !config_.clippingsToken().isEmpty(); }

bool Principal::pushButtonVisible() const
{
  // programDir() is joined with no separator added, so it must end with one. The button also needs
  // pushSetting() to be exactly 1.
  return QFileInfo(config_.programDir() + QLatin1String(kPushProgram)).isExecutable() && config_.pushSetting() == 1;
}

// The hint names the action the button will take: while occurrences are shown it offers to hide
// them.
QString Principal::occurrencesHint() const { return translated(occurrencesShown_ ? kHintLogShown : kHintLogHidden); }

Principal::StartOutcome Principal::start()
{
  started_ = false;
  try {
    // A StartFailure thrown while building the data module ends start-up with Terminate and no
    // message here.
    dados_ = std::make_unique<storage::TmodDados>(config_, prompt_, sessionServices());
  } catch (const storage::TmodDados::StartFailure&) {
    endStart(false);
    return StartOutcome::Terminate;
  }
  // Must run before the robot settings are written, because it fills proxy_.
  loadSettings();
  // The robot's settings: the user's copy with the proxy's credentials, named
  // to the robot (a child of this process) by the environment; the shared
  // installation gets a copy without them.
  QString error;
  const QString settings = ProxySettings::robotSettingsPath(config_.localDir());
  // The environment variable is set only when the user's copy was written, so the robot is never
  // pointed at a missing file.
  if (proxy_.writeRobotSettings(settings, &error))
    qputenv(ProxySettings::kSettingsVariable, QFile::encodeName(settings));
  else
    log(QStringLiteral("Erro gravando settings.xml do robot: ") + error);
  if (!proxy_.writeRobotSettings(ProxySettings::sharedRobotSettingsPath(config_.parentDir()), &error, false))
    log(QStringLiteral("Erro gravando settings.xml do robot: ") + error);
  signInToControlService();
  refreshSystemFiles();
  if (config_.sharedMode())
    emit splashVersionLine(versionLine() + translated(kNetworkSuffix));
  // TerminateApplication ends quietly. Any other result except Opened shows the database error,
  // closes the splash and asks to close the window.
  const storage::TmodDados::OpenOutcome opened = dados_->openSession();
  if (opened == storage::TmodDados::OpenOutcome::TerminateApplication) {
    endStart(false);
    return StartOutcome::Terminate;
  }
  if (opened != storage::TmodDados::OpenOutcome::Opened) {
    prompt_.error(translated(kCaptionPleitor), translated(kDatabaseFailed));
    emit splashFinished();
    endStart(false);
    return StartOutcome::CloseWindow;
  }
  // started_ becomes true only after finishStart(). endStart(true) then replays the queued
  // messages.
  finishStart();
  started_ = true;
  endStart(true);
  return StartOutcome::Running;
}

void Principal::endStart(bool running)
{
  // Cleared before any replay so handleMessage() acts on messages instead of queuing them again.
  starting_ = false;
  // The queue is emptied in every case. Messages received during a failed start are dropped.
  const QStringList pending = std::exchange(pendingMessages_, {});
  if (!running || pending.isEmpty())
    return;
  // A zero-delay timer replays the messages from the event loop, after start() has returned
  // Running to its caller.
  QTimer::singleShot(0, this, [this, pending] {
    for (const QString& message : pending)
      handleMessage(message);
  });
}

void Principal::loadSettings()
{
  // A missing user or password is enough to offer the account sign-in.
  if (config_.accountUser().isEmpty() || config_.accountPassword().isEmpty())
    services_.controlService.offerAccountSignIn();
  // The flag is set to the opposite of the saved setting, and toggleOccurrences() flips it back.
  // Example: showLog true gives false, then the toggle gives true, saves true, refills the list
  // and emits the signal. The window thus gets its initial state.
  occurrencesShown_ = !config_.showLog();
  toggleOccurrences();
  proxy_ = ProxySettings::from(config_);
}

void Principal::signInToControlService()
{
  // Only a refused certificate involves the user; any other sign-in error passes here without a
  // question.
  if (!services_.controlService.signIn().certificateRefused())
    return;
  // On "no" the client stays strict and the title is unchanged.
  if (prompt_.askYesNo(translated(kCaptionAttention), translated(kSslQuestion))) {
    setTitle(title_ + translated(kInsecureSuffix));
    services_.controlService.allowInsecure();
  }
}

void Principal::refreshSystemFiles()
{
  emit splashText(translated(kUpdatingFiles));
  QString reason;
  // A failure does not stop start-up: the reason goes to the splash and the log.
  if (!services_.systemFiles.refreshSystemFiles(config_.programDir(), &reason)) {
    const QString text = translated(kFilesFailed).arg(reason);
    emit splashText(text);
    log(text);
  }
}

void Principal::finishStart()
{
  QString error;
  const QString folder = services_.desktop.desktopFolder();
  const QString icon = config_.programDir() + QStringLiteral("pleitor.png");
  // The icon is passed only when pleitor.png exists, so the entry has no Icon line otherwise. A
  // shortcut failure is only logged.
  if (!DesktopEntry::ensure(folder, QCoreApplication::applicationFilePath(), config_.programDir(),
                            QFileInfo::exists(icon) ? icon : QString(), &error))
    log(QStringLiteral("Não foi possível criar atalho na área de trabalho de Windows."));
  startRobot();
  config_.setFullVersion(core::fullVersionString());
  emit splashText(translated(kLoadingClients));
  services_.clientTree.fillClientTree();
  emit splashText(translated(kLoadingLawsuits));
  services_.workspace.buildLawsuitTree();
  const QString user = dados_->userName();
  // Example: with user x, the title becomes title_ + " [x]", after any insecure suffix already
  // added to title_.
  if (!user.isEmpty()) {
    config_.recordUserStart(user, dados_->machineName(), now());
    setTitle(title_ + QStringLiteral(" [") + user + QStringLiteral("]"));
  }
  services_.workspace.showHomePage();
  emit splashFinished();
}

void Principal::startRobot()
{
  UpdateManagerLink& manager = services_.updateManager;
  // Handlers are set before the robot starts, so its first readiness report is not missed.
  manager.setRobotReadyHandler([this](bool ready) { robotReady(ready); });
  manager.setRunHandlers([this] { emit workspaceShown(false); }, [this] { updateRunEnded(); });
  manager.startRobot();
  // Puts the state image at RobotStarting and starts timer1_ until the robot reports ready.
  robotReady(false);
}

storage::SessionServices Principal::sessionServices()
{
  storage::SessionServices s;
  s.splash = [this](const QString& text) { emit splashText(text); };
  s.processEvents = [this] { processEvents(); };
  // These lambdas hold this and a reference to services_. The data module built from them is owned
  // by dados_ and reset in the destructor, so it never outlives them.
  s.backup = [&backup = services_.backup](storage::BackupKind kind) { return backup.sessionBackup(kind); };
  s.showRecoveryWindow = [&backup = services_.backup] { backup.showRecoveryWindow(); };
  s.busy = [this](bool on) { emit busyChanged(on); };
  s.catalogue = &services_.catalogue;
  s.clock = services_.clock.function();
  return s;
}

// ---- robot and update -----------------------------------------------------------------

void Principal::robotReady(bool ready)
{
  if (!ready) {
    setConsulta(RobotStarting, translated(kHintStarting));
    timer1_.start();
    return;
  }
  timer1_.stop();
  setConsulta(RobotReady, translated(kHintReady));
  core::TConfig::StartupFlags& flags = config_.flags();
  // A pending automatic update takes precedence over the summons fetch; at most one runs per ready
  // call. Each flag is cleared before its action, so a later ready report does not repeat it.
  if (flags.autoUpdatePending) {
    // The autoCaptcha flag is stored as 1 when set and -1 when not.
    config_.setAutoCaptcha(flags.autoCaptcha ? 1 : -1);
    flags.autoUpdatePending = false;
    runAutomaticUpdate();
  } else if (flags.fetchSummons) {
    flags.fetchSummons = false;
    services_.summons.startSummonsFetch();
  }
}

void Principal::timerTick()
{
  UpdateManagerLink& manager = services_.updateManager;
  // Animation: images RobotStarting through RobotStarting+3 step up by one on each tick. Any other
  // image except CheckPoint and RobotFailed jumps to CheckPoint. At CheckPoint the robot process
  // is checked and the image goes back to RobotStarting. RobotFailed restarts the robot.
  switch (consultaImage_) {
    case RobotFailed:
      log(QStringLiteral("Reiniciando robot..."));
      setConsulta(RobotStarting, consultaHint_);
      manager.startRobot();
      return;
    case RobotStarting:
    case RobotStarting + 1:
    case RobotStarting + 2:
    case RobotStarting + 3:
      setConsulta(consultaImage_ + 1, consultaHint_);
      return;
    case CheckPoint:
      break;
    default:
      setConsulta(CheckPoint, consultaHint_);
      return;
  }
  // Check point: is the robot process still there?
  setConsulta(RobotStarting, consultaHint_);
  const std::optional<int> exitCode = manager.robotExitCode();
  // No exit code means the robot still runs, so the animation simply goes on.
  if (!exitCode)
    return;
  setConsulta(RobotFailed, translated(kHintFailed));
  timer1_.stop();
  // While an automatic update is pending, a first nonzero exit waits 10 s, restarts the robot and
  // sets timerTag_ to 2. A later nonzero exit with timerTag_ at 2 asks the program to terminate.
  if (*exitCode != 0) {
    log(QStringLiteral("RobotPlx Encerrado com exitcode=") + QString::number(*exitCode));
    if (config_.flags().autoUpdatePending) {
      if (timerTag_ == 2) {
        log(QStringLiteral("Inicialização do Robot falhou de novo. Encerrando Pleitor"));
        emit terminateRequested();
        return;
      }
      log(QStringLiteral("Inicialização do Robot. Falhou. Espera 10 seg. e tenta de novo."));
      wait(10000);
      manager.startRobot();
      timerTag_ = 2;
    }
  } else {
    log(QStringLiteral("RobotPlx Encerrado. [0]"));
  }
  if (manager.robotRestartPending())
    manager.startRobot();
}

void Principal::runAutomaticUpdate()
{
  // Needs an open session, because the lawsuits come from the data module.
  if (!dados_ || !dados_->opened())
    return;
  UpdateManagerLink& manager = services_.updateManager;
  log(QStringLiteral("Inicializando AUTO-START"));
  manager.setRunHandlers([this] { emit workspaceShown(false); }, [this] { updateRunEnded(); });
  manager.clearQueue();
  // The queue is cleared first and then refilled with the lawsuits selected for today's date,
  // honouring the updateAll flag.
  const auto lawsuits = AutomaticUpdate::select(dados_->processo(), now().date(), config_.flags().updateAll);
  for (const QueuedLawsuit& lawsuit : lawsuits)
    manager.enqueue(lawsuit);
  // An empty selection starts no run, so updateRunEnded() is not reached by this path.
  if (manager.queueSize() > 0)
    manager.startRun();
}

void Principal::updateRunEnded()
{
  log(QStringLiteral("_GerenteConsultaClose"));
  emit workspaceShown(true);
  services_.workspace.buildLawsuitTree();
  refillOccurrences();
  // The 200 ms wait lets the rebuilt tree and list events through before deciding to close.
  wait(200);
  if (config_.flags().closeAtEnd) {
    log(QStringLiteral("Fechando Pleitor após fim da consulta (-FechaNoFim)"));
    emit closeRequested();
    return;
  }
  // A robot that failed during the run is restarted only when the program stays open.
  if (consultaImage_ == RobotFailed)
    services_.updateManager.startRobot();
}

void Principal::handleMessage(const QString& message)
{
  // While starting, every message is queued in arrival order; unknown texts are ignored later too.
  if (starting_) {
    pendingMessages_ << message;
    return;
  }
  if (message == QLatin1String("msgPleitorRestore")) {
    emit restoreRequested();
  } else if (message == QLatin1String("msgPleitorConsulta")) {
    emit restoreRequested();
    if (services_.updateManager.running()) {
      log(QStringLiteral("Tentativa de Disparar consulta automática. Mas já estava consultando."));
      return;
    }
    log(QStringLiteral("Dispara consulta automática (por linha de parametro)"));
    // The pending flag is consumed by robotReady(). If the robot is ready the update runs now.
    // Otherwise robotReady(false) restarts the animation, and the update runs when the robot
    // reports ready.
    config_.flags().autoUpdatePending = true;
    processEvents();
    wait(100);
    robotReady(consultaImage_ == RobotReady);
  } else if (message == QLatin1String("msgPleitorFechar")) {
    emit closeRequested();
  }
}

// ---- commands -----------------------------------------------------------------------------

void Principal::toggleOccurrences()
{
  occurrencesShown_ = !occurrencesShown_;
  // The setting is saved on every toggle; the list is refilled only when it becomes visible.
  config_.setShowLog(occurrencesShown_);
  if (occurrencesShown_)
    refillOccurrences();
  emit occurrencesShownChanged(occurrencesShown_);
}

void Principal::occurrenceClicked(int row)
{
  // Rows that map to no lawsuit are ignored.
  if (const std::optional<storage::LawsuitId> lawsuit = services_.updateManager.occurrenceLawsuit(row))
    services_.workspace.selectLawsuit(*lawsuit);
}

void Principal::refillOccurrences()
{
  emit occurrencesChanged(services_.updateManager.occurrences());
}

void Principal::toggleExclusiveMode()
{
  if (!dados_)
    return;
  const bool wanted = !exclusiveChecked_;
  // The session lock is dropped around the probe and retaken at the end whatever the result. The
  // probe's own hold is released right after it.
  dados_->releaseLock();
  const bool probed = dados_->probeExclusive();
  dados_->releaseLock();
  // Only a successful probe changes the checked state and the default. Otherwise a warning is
  // shown and the state stays as it was.
  if (probed) {
    exclusiveChecked_ = wanted;
    dados_->setDefaultExclusive(wanted);
    emit exclusiveCheckedChanged(exclusiveChecked_);
  } else {
    prompt_.warning(translated(kCaptionAttention), translated(kNoExclusive));
  }
  dados_->takeSessionLock();
}

void Principal::testConnection()
{
  if (!services_.controlService.hasClient())
    return;
  log(QStringLiteral("Iniciando Teste de Conexão com a VEXMAR"));
  QString error;
  if (services_.controlService.ensureLogin(&error)) {
    // Both texts are HTML-escaped because the message page shows HTML.
    services_.workspace.showMessagePage(translated(kConnectionOk).toHtmlEscaped());
    log(QStringLiteral("Teste de conexão realizado com sucesso."));
  } else {
    services_.workspace.showMessagePage(error.toHtmlEscaped());
    log(QStringLiteral("Erro Teste Conexão: ") + error);
  }
}

QUrl Principal::manualUrl() { return QUrl(QString::fromLatin1(kManualUrl)); }

QUrl Principal::remoteSupportDownloadUrl() { return QUrl(QString::fromLatin1(kRemoteSupportUrl)); }

void Principal::openManual()
{
  const bool opened = services_.desktop.openUrl(manualUrl());
  if (!opened)
    prompt_.warning(translated(kCaptionAttention), translated(kNoBrowser));
}

void Principal::remoteSupport()
{
  const QString tool = config_.remoteSupportPath();
  // A non-executable path, or a tool that fails to start, falls back to opening the download page.
  if (QFileInfo(tool).isExecutable()) {
    if (services_.desktop.startProgram(tool))
      return;
    log(QStringLiteral("Não foi possível iniciar ") + tool);
  }
  const bool opened = services_.desktop.openUrl(remoteSupportDownloadUrl());
  if (!opened)
    prompt_.warning(translated(kCaptionAttention), translated(kNoBrowser));
}

void Principal::reorganise(storage::ProgressReporter* progress)
{
  if (!dados_)
    return;
  const storage::TmodDados::OpenOutcome outcome = dados_->reorganise(progress);
  if (outcome == storage::TmodDados::OpenOutcome::TerminateApplication) {
    emit terminateRequested();
    return;
  }
  // The exclusive state is emitted before the outcome is checked, so the window matches the data
  // module even when reorganising failed.
  exclusiveChecked_ = config_.sharedMode() && dados_->defaultExclusive();
  emit exclusiveCheckedChanged(exclusiveChecked_);
  if (outcome != storage::TmodDados::OpenOutcome::Opened) {
    prompt_.error(translated(kCaptionPleitor), translated(kDatabaseFailed));
    emit closeRequested();
    return;
  }
  services_.workspace.buildLawsuitTree();
}

// ---- shutdown -------------------------------------------------------------------------------

void Principal::shutdown(int treeWidth, storage::ProgressReporter* progress)
{
  // Set before any work, so a second call does nothing even if the first stopped early.
  if (shutDown_)
    return;
  shutDown_ = true;
  timer1_.stop();
  // Without a data module only the timer is stopped; no settings are saved.
  if (!dados_)
    return;
  dados_->setClosing(true);
  config_.decrementRunCounter();
  // Example: a collapsed tree of width 0 is saved as kMinTreeWidth.
  config_.setTreeWidth(std::max(treeWidth, kMinTreeWidth));
  services_.updateManager.release();
  try {
    if (progress) {
      progress->setText(translated(kCheckingIntegrity));
      progress->setMaximum(100);
    }
    const storage::IntegrityReport report = dados_->integrityCheck(progress);
    if (progress)
      progress->finish();
    // A failed check with nobody watching logs at most the first 20 problems and sets exit code 1,
    // which main() returns. With a user present it opens the recovery window. A passed check backs
    // up only when data changed and backup on exit is on, and clears the changed flag only when
    // the backup succeeds.
    if (!report.passed && unattended()) {
      // Nobody is there to answer the recovery window: say what it would
      // have shown and end with a failure status.
      log(QStringLiteral("Foram encontrados problemas nos dados; a janela de recuperação não foi exibida "
                         "(execução sem usuário). Execute a recuperação ao abrir o Pleitor."));
      for (const QString& problem : report.problems.mid(0, 20))
        log(problem);
      exitCode_ = 1;
    } else if (!report.passed) {
      services_.backup.showRecoveryWindow();
    } else if (config_.changedSinceBackup() && config_.backupOnExit()) {
      if (services_.backup.exitBackup())
        config_.setChangedSinceBackup(false);
    }
  } catch (const std::exception& e) {
    // Any standard exception from the check or the backup is logged and reported as a failed
    // backup. The service and the lock are still released below.
    if (progress)
      progress->finish();
    const auto* error = dynamic_cast<const core::Error*>(&e);
    log(QStringLiteral("*** Erro Fechando Pleitor"));
    // A core::Error logs its message and detail; other exceptions log their what() text.
    log(error ? error->message() + u' ' + error->detail() : QString::fromLocal8Bit(e.what()));
    prompt_.error(translated(kCaptionAttention), translated(kBackupFailed));
  }
  services_.controlService.release();
  dados_->releaseLock();
  log(QStringLiteral("Fim Ok - Fecha Pleitor"));
}

// ---- helpers --------------------------------------------------------------------------------

// A run nobody watches: started to update and close at its end (the
// headless demo runs so as well).
bool Principal::unattended() const { return config_.flags().closeAtEnd; }

void Principal::log(const QString& message)
{
  // Messages are dropped while there is no data module, for example before start() or after it
  // failed to build one.
  if (dados_)
    dados_->log(message);
}

void Principal::setTitle(const QString& title)
{
  // Later suffixes build on title_. Example: an insecure sign-in and then user x give title_ + "
  // (modo inseguro)" + " [x]".
  title_ = title;
  emit titleChanged(title_);
}

void Principal::setConsulta(int image, const QString& hint)
{
  consultaImage_ = image;
  consultaHint_ = hint;
  // The hint is kept so timerTick() can re-emit the same text with each new image.
  emit consultaStateChanged(image, hint);
}

void Principal::wait(int milliseconds) { services_.desktop.wait(milliseconds); }

void Principal::processEvents() { services_.desktop.processEvents(); }

QDateTime Principal::now() const { return services_.clock.now(); }

}  // namespace app
