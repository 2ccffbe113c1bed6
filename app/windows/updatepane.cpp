/*
 * Builds the update manager lazily on the first call that needs it (ensure), wiring its
 * environment to the configuration, the data module, the plug-in HTTP library and the main window,
 * then forwards the manager's signals to the handlers and hooks the pane holds. The main window's
 * update commands rebuild the manager's queue from the data module and start a run. manager_,
 * kanbrel2_, refresh_ and reportClient_ are shared by the callbacks given to the manager. ensure
 * succeeds only once the principal's data module exists, and connectWindow runs inside it, after
 * manager_ is set.
 */
#include "app/windows/updatepane.h"

#include "app/automaticupdate.h"
#include "app/principal.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/tfrmprogresso.h"

#include "catalogue/courtcatalogue.h"
#include "core/version.h"
#include "update/plugin/httpcliente.h"
#include "update/plugin/kanbrel2library.h"
#include "update/plugin/pluginlibraries.h"
#include "update/proxyfromconfig.h"
#include "update/results/resultwriter.h"
#include "update/run/filerefreshstep.h"
#include "update/run/updatemanager.h"
#include "update/run/windows/tfrmgerenteconsulta.h"
#include "update/run/windows/tfrmmandaemail.h"
#include "update/run/windows/tfrmmostraimagem.h"
#include "update/run/windows/tfrmmostraurl.h"
#include "update/systemfilerefresh.h"

#include "storage/fieldnames.h"
#include "storage/outrosmemo.h"
#include "storage/tmoddados.h"

#include "core/clock.h"
#include "core/config.h"
#include "core/keys.h"
#include "core/prompt.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

#include <stdexcept>

namespace app {

namespace {
// Title of every warning the commands show.
const QString kAttention = QStringLiteral("Atenção");
}

// The court list reads the configuration's test flag through the lambda at each call, not once
// here.
UpdatePane::UpdatePane(core::TConfig& config, core::Prompt& prompt, const catalogue::CourtCatalogue& catalogue,
                       QUrl fileServer, const core::Clock& clock, std::function<Principal*()> principal,
                       std::function<TfrmPrincipal*()> window)
    : config_(config), prompt_(prompt), courts_(catalogue, [&config] { return config.flags().test; }),
      catalogue_(catalogue), fileServer_(std::move(fileServer)), clock_(clock), principal_(std::move(principal)),
      window_(std::move(window))
{
}

// gerente_ is a QPointer, so if the window was already destroyed data() is null and the delete
// does nothing; manager_ is destroyed afterwards, with the members.
UpdatePane::~UpdatePane()
{
  // The window goes before the manager it draws.
  delete gerente_.data();
}

// Lines are dropped without notice while there is no principal or no data module.
void UpdatePane::log(const QString& line) const
{
  if (Principal* p = principal_())
    if (storage::TmodDados* d = p->dados())
      d->log(line);
}

// Later calls return the same manager; everything below runs once per successful construction.
update::UpdateManager& UpdatePane::ensure()
{
  if (manager_)
    return *manager_;
  // An empty file server means the built-in default address.
  const QUrl base = fileServer_.isEmpty() ? QUrl(QString::fromLatin1(update::kDefaultFileServerUrl)) : fileServer_;
  refresh_ = std::make_unique<update::SystemFileRefresh>(config_, base, config_.programDir(),
                                                         [this](const QString& line) { log(line); });
  storage::TmodDados* dados = principal_() ? principal_()->dados() : nullptr;
  update::UpdateManager::Environment env;
  env.config = &config_;
  env.prompt = &prompt_;
  env.courts = &courts_;
  env.log = [this](const QString& line) { log(line); };
  env.machineName = dados ? dados->machineName() : QString();
  env.refreshSystemFiles = update::refreshStep(*refresh_);
  env.cancelRefresh = update::refreshCancel(*refresh_);
  // The throw comes after refresh_ was built but before manager_ is set, so the next call starts
  // over and builds refresh_ again.
  if (!dados)
    throw std::logic_error("UpdatePane: the update manager needs the open data module");
  env.resultSink = update::resultWriterFactory(
      *dados, [this](const QString& shortName) { return catalogue_.codigoOrgao(shortName); });
  env.clock = clock_.function();
  // Without a main window the manager gets no progress display.
  if (TfrmPrincipal* w = window_())
    env.progress = &w->progress();
  // The HTTP library of the plug-in courts: loaded once (a waiting
  // replacement first); it gets the proxy and the time-out at every run.
  kanbrel2_ = update::Kanbrel2Library::load(config_.programDir(), nullptr, [this](const QString& l) { log(l); });
  env.httpLibraryReady = [this] { return kanbrel2_ != nullptr; };
  // Time-out and proxy are applied at each run start, so settings changed between runs take
  // effect; the proxy mode is settled before the proxy is read from the configuration.
  env.runStarting = [this] {
    if (!kanbrel2_)
      return;
    kanbrel2_->setTimeoutSeconds(config_.queryTimeout());
    update::settleProxyMode(config_);
    kanbrel2_->setProxy(update::proxyFromConfig(config_));
  };
  env.sendErrorReport = [this](const QList<QByteArray>& bodies, std::function<void(bool)> done) {
    // The window says what happens while the report goes (not when nobody
    // is there to see it).
    QPointer<update::TfrmMandaEMail> sending;
    // When the program closes at the end of the run, the report goes without the window.
    if (TfrmPrincipal* w = window_(); w && !config_.flags().closeAtEnd) {
      sending = new update::TfrmMandaEMail(w);
      sending->setAttribute(Qt::WA_DeleteOnClose);
      sending->show();
    }
    // The QPointer becomes null if the window was already closed (it deletes itself on close), so
    // close is skipped then.
    sendErrorReport(bodies, [sending, done = std::move(done)](bool sent) {
      if (sending)
        sending->close();
      done(sent);
    });
  };
  env.showNotice = [this](const QString& file) { update::TfrmMostraUrl::showModal(file, window_()); };
  manager_ = std::make_unique<update::UpdateManager>(env);
  update::DlPluginLibraries::Environment plugins;
  plugins.programDir = config_.programDir();
  // A null handle when the library could not be loaded.
  plugins.kanbrel2 = kanbrel2_ ? kanbrel2_->handle() : nullptr;
  // The version stored in the configuration wins; the built-in string is used only when it is
  // empty.
  plugins.programVersion = config_.fullVersion().isEmpty() ? core::fullVersionString() : config_.fullVersion();
  plugins.timeoutSeconds = [this] { return config_.queryTimeout(); };
  plugins.log = [this](const QString& line) { log(line); };
  // Both captcha lambdas dereference manager_, which is set at this point.
  plugins.skipCaptchas = [this] { return manager_->skipCaptchaPrompts(); };
  plugins.setSkipCaptchas = [this] { manager_->setSkipCaptchaPrompts(); };
  // showImage stays empty only when an automatic update is pending and the program closes at the
  // end, the two flags together.
  if (!config_.flags().autoUpdatePending || !config_.flags().closeAtEnd)
    plugins.showImage = [this](int slot, const QString& image, const QString& html) {
      return update::TfrmMostraImagem::ask(slot, image, html, window_());
    };
  manager_->setPluginLibraries(std::make_unique<update::DlPluginLibraries>(std::move(plugins)));
  // The handlers are read when each signal arrives, so handlers set after the manager exists still
  // take effect.
  QObject::connect(manager_.get(), &update::UpdateManager::robotReady, [this](bool ready) {
    if (readyHandler_)
      readyHandler_(ready);
  });
  QObject::connect(manager_.get(), &update::UpdateManager::shown, [this] {
    if (startedHandler_)
      startedHandler_();
  });
  // MSGInicioConsulta and MSGFimConsulta: the start of a plug-in run, the
  // end of every run (the tables opened again, the window comes forward,
  // the calendar follows).
  QObject::connect(manager_.get(), &update::UpdateManager::pluginRunStarted, [this] { log(QStringLiteral("MSGInicioConsulta")); });
  QObject::connect(manager_.get(), &update::UpdateManager::runFinished, [this] {
    log(QStringLiteral("MSGFimConsulta"));
    // Every table read afresh after what the run and the other writers did.
    if (Principal* p = principal_())
      if (storage::TmodDados* d = p->dados(); d && d->opened())
        d->reopenTables();
    if (TfrmPrincipal* w = window_()) {
      w->raise();
      w->activateWindow();
    }
    if (calendarSync_)
      calendarSync_();
  });
  QObject::connect(manager_.get(), &update::UpdateManager::closed, [this] {
    if (endedHandler_)
      endedHandler_();
  });
  // Runs once, because ensure returns early from then on.
  if (TfrmPrincipal* w = window_())
    connectWindow(*w);
  return *manager_;
}

// Sends the bodies one at a time and calls done once: with three bodies all accepted there are
// three POSTs, then a call with an empty list that reports true; if the second fails, done(false)
// is called and the third is never sent.
void UpdatePane::sendErrorReport(QList<QByteArray> bodies, std::function<void(bool)> done)
{
  // Nothing left to send counts as success; a missing HTTP library with bodies still waiting
  // counts as failure.
  if (!kanbrel2_ || bodies.isEmpty()) {
    done(bodies.isEmpty());
    return;
  }
  // One client is built and kept for every later report.
  if (!reportClient_)
    reportClient_ = std::make_unique<update::HttpCliente>(*kanbrel2_);
  // Our control service's host, the report's own path.
  QUrl url(config_.controlServiceUrl());
  // Scheme, host and port come from the control service address; only the path and query are
  // replaced.
  url.setPath(QStringLiteral("/controlePlx2/servlet/ErroConsulta"));
  url.setQuery(QString());
  // bodies is this call's own copy, so removing the first leaves the rest for the next step.
  const QByteArray body = bodies.takeFirst();
  reportClient_->post(url, body, [this, bodies, done, url](int status, const QString& message, const QByteArray&) {
    // A non-zero status ends the chain and drops the bodies not yet sent.
    if (status != 0) {
      log(QStringLiteral("Erro enviando relatório ao suporte: ") + message);
      done(false);
      return;
    }
    // The next POST from the event loop, outside this completion.
    QTimer::singleShot(0, manager_.get(), [this, bodies, done] { sendErrorReport(bodies, done); });
  });
}

// The pane owns the manager window (see the destructor); the main window only gets a pointer to
// it.
void UpdatePane::connectWindow(TfrmPrincipal& window)
{
  gerente_ = new update::TfrmGerenteConsulta(*manager_);
  window.setUpdateManagerWindow(gerente_);
  // An action or button the window does not have is skipped; each connection uses the sender as
  // context, so it ends when the sender is destroyed.
  const auto onAction = [&window](const char* name, auto&& slot) {
    if (QAction* a = window.action(QLatin1String(name)))
      QObject::connect(a, &QAction::triggered, a, slot);
  };
  if (QToolButton* b = window.button(QStringLiteral("btnConsulta")))
    QObject::connect(b, &QToolButton::clicked, b, [this] { consulta(); });
  onAction("itmConsulta", [this] { consulta(); });
  onAction("popAtualizacaoProcessos", [this] { consulta(); });
  onAction("itmConsProblemas", [this] { consultaProblemas(); });
  onAction("popConsProblemas", [this] { consultaProblemas(); });
  onAction("popReiniciarAtualizador", [this] { reiniciarAtualizador(); });
  onAction("itmForcaAtualizacaoRobot", [this] { forcaAtualizacaoRobot(); });
}

// ---- UpdateManagerLink ------------------------------------------------------------------

void UpdatePane::startRobot()
{
  ensure().iniciaRobot();
}

// -1 when no robot process was ever started, nullopt while it runs, otherwise its exit code.
std::optional<int> UpdatePane::robotExitCode() const
{
  if (!manager_ || manager_->robot().processId() <= 0)
    return -1;
  if (manager_->robot().processRunning())
    return std::nullopt;
  return manager_->robot().processExitCode().value_or(1);  // ended by a signal: a failure
}

void UpdatePane::setRobotReadyHandler(std::function<void(bool)> handler)
{
  readyHandler_ = std::move(handler);
}

void UpdatePane::setRunHandlers(std::function<void()> started, std::function<void()> ended)
{
  startedHandler_ = std::move(started);
  endedHandler_ = std::move(ended);
}

bool UpdatePane::running() const
{
  // Also true while the manager's window is still shown after a run has ended.
  return manager_ && (manager_->running() || manager_->visible());
}

void UpdatePane::clearQueue()
{
  ensure().queue().limpaConsulta();
}

bool UpdatePane::enqueue(const QueuedLawsuit& lawsuit)
{
  // A date-only last query becomes midnight of that day; an invalid date becomes an invalid
  // QDateTime.
  const QDateTime lastQuery = lawsuit.lastQuery.isValid() ? QDateTime(lawsuit.lastQuery, QTime(0, 0)) : QDateTime();
  return ensure().queue().incluiConsulta(lawsuit.folder, lawsuit.court, lawsuit.meta, lastQuery, lawsuit.key);
}

int UpdatePane::queueSize() const
{
  // Reports 0 before the manager exists instead of creating it.
  return manager_ ? manager_->queue().contaConsulta() : 0;
}

void UpdatePane::startRun()
{
  ensure().executaConsulta();
}

QStringList UpdatePane::occurrences() const
{
  QStringList lines;
  if (!manager_)
    return lines;
  const update::OccurrenceList& list = manager_->occurrences();
  for (int i = 0; i < list.size(); ++i)
    lines << list.displayText(i);
  return lines;
}

std::optional<storage::LawsuitId> UpdatePane::occurrenceLawsuit(int row) const
{
  // Rows outside the list give no lawsuit.
  if (!manager_ || row < 0 || row >= manager_->occurrences().size())
    return std::nullopt;
  const update::OccurrenceList::Entry e = manager_->occurrences().entry(row);
  // Rows with no court (court <= 0) point to no lawsuit.
  if (e.court <= 0)
    return std::nullopt;
  return storage::LawsuitId{e.folder, e.court, e.key};
}

void UpdatePane::release()
{
  // Only a robot that is still running is asked to end.
  if (manager_ && manager_->robot().processRunning())
    manager_->encerraRobot();
}

// ---- commands ----------------------------------------------------------------------------

void UpdatePane::consulta()
{
  Principal* principal = principal_();
  storage::TmodDados* dados = principal ? principal->dados() : nullptr;
  // The command does nothing while the data module is closed.
  if (!principal || !dados || !dados->opened())
    return;
  update::UpdateManager& manager = ensure();
  // A failed robot is restarted, then the state is read again: unless it now reads RobotReady, the
  // command ends here.
  if (principal->consultaImage() == Principal::RobotFailed) {
    log(QStringLiteral("Reiniciando robot..."));
    manager.iniciaRobot();
  }
  if (principal->consultaImage() != Principal::RobotReady)
    return;
  // The manager and its queue are cleared before the lawsuits picked for today, by the program's
  // clock, are queued.
  manager.limpaGerente();
  manager.queue().limpaConsulta();
  const auto lawsuits = AutomaticUpdate::select(dados->processo(), clock_.now().date(), false);
  for (const QueuedLawsuit& lawsuit : lawsuits)
    enqueue(lawsuit);
  manager.executaConsulta();
}

void UpdatePane::consultaProblemas()
{
  Principal* principal = principal_();
  storage::TmodDados* dados = principal ? principal->dados() : nullptr;
  // Unlike consulta, the queue is not cleared here, so anything already queued runs along with the
  // occurrences.
  if (!dados || !dados->opened())
    return;
  update::UpdateManager& manager = ensure();
  const update::OccurrenceList& list = manager.occurrences();
  if (list.isEmpty()) {
    prompt_.warning(kAttention, QStringLiteral("Não existem processos para consulta"));
    return;
  }
  storage::DataSet& processo = dados->processo();
  const storage::DataSet::KeepTag keep(processo);
  // Primary-key order lets seek find each occurrence by folder, court and key.
  processo.selectTag(QStringLiteral("PRIMARYKEY"));
  for (int i = 0; i < list.size(); ++i) {
    const update::OccurrenceList::Entry e = list.entry(i);
    // Occurrences with no court, or whose lawsuit is no longer in the table, are skipped.
    if (e.court <= 0 || !processo.seek(core::lawsuitIndexKey(e.folder, e.court, e.key)))
      continue;
    const QDate last = processo.date(storage::processo::DtUltTram);
    const QString meta = storage::OutrosMemo::value(processo.memo(storage::processo::Outros), QStringLiteral("meta"));
    if (!manager.queue().incluiConsulta(e.folder, e.court, meta,
                                        last.isValid() ? QDateTime(last, QTime(0, 0)) : QDateTime(), e.key)) {
      prompt_.warning(kAttention, QStringLiteral("Não foi possível inserir o processo da consulta expressa"));
      break;
    }
  }
  // The express run starts even when the loop queued nothing.
  manager.executaConsultaExpressa();
}

void UpdatePane::reiniciarAtualizador()
{
  ensure().reiniciarAtualizador();
}

void UpdatePane::forcaAtualizacaoRobot()
{
  ensure().forcaAtualizacaoRobot();
}

}  // namespace app
