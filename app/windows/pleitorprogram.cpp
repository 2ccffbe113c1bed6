/*
 * Runs the program's start: the launcher decides whether this copy goes on, then the splash, the
 * Principal behaviour with its plugged services and the main window are made in that order. The
 * catalogue, its loader and the lawsuit, update, file-refresh and backup panes are owned here and
 * handed to Principal by reference in PrincipalServices. Modules reach Principal and the window
 * through getters that read the current pointers, since both are made after the modules. The
 * backup commands are wired to named window controls once the window exists, and the destructor
 * tears down window, then Principal, then splash.
 */
#include "app/windows/pleitorprogram.h"

#include "app/principal.h"
#include "core/serviceaddresses.h"
#include "app/windows/backuppane.h"
#include "app/windows/lawsuitpane.h"
#include "app/windows/startupfilerefresh.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/tfrmprogresso.h"
#include "app/windows/tfrmsplash.h"
#include "app/windows/updatepane.h"

#include "backup/windows/tfrmbackup.h"
#include "catalogue/courtcatalogue.h"
#include "catalogue/courtcatalogueloader.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/widgets/lawsuitworkspace.h"

#include "storage/tmoddados.h"

#include "core/windows/dialogprompt.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QToolButton>

#include <functional>

namespace app {

namespace {

// Marked for translation only; the texts are translated at use under the same "TfrmSplash"
// context.
const char* const kOpening = QT_TRANSLATE_NOOP("TfrmSplash", "Abrindo banco de dados.");
const char* const kComponents = QT_TRANSLATE_NOOP("TfrmSplash", "Inicializando componentes.");
const char* const kRobotLink = QT_TRANSLATE_NOOP("TfrmSplash", "Inicializando conexão RobotPlx.");
const char* const kBuilding = QT_TRANSLATE_NOOP("TfrmSplash", "Montando tela incial.");

QString translated(const char* text) { return QCoreApplication::translate("TfrmSplash", text); }

}  // namespace

// The timer starts here, so the ready time logged later counts from construction. A prompt given
// in the options is used without being owned; otherwise a dialog prompt is made and owned. An
// empty instance name falls back to the default one.
PleitorProgram::PleitorProgram(Options options) : options_(std::move(options))
{
  sinceMade_.start();
  if (options_.prompt) {
    prompt_ = options_.prompt;
  } else {
    ownPrompt_ = std::make_unique<core::DialogPrompt>();
    prompt_ = ownPrompt_.get();
  }
  launcher_ = std::make_unique<Launcher>(
      options_.environment, options_.arguments, *prompt_,
      options_.instanceName.isEmpty() ? SingleInstance::defaultName() : options_.instanceName);
}

PleitorProgram::~PleitorProgram()
{
  // The window goes before the behaviour it shows; the data module (and its
  // last log line) with the behaviour.
  window_.reset();
  principal_.reset();
  splash_.reset();
}

// Nullopt means the program goes on running; otherwise the exit code: 0 for the two outcomes where
// another copy or none is involved, 1 for an unwritable place or failure.
std::optional<int> PleitorProgram::start()
{
  switch (launcher_->begin()) {
    case Launcher::Outcome::Proceed:
      break;
    case Launcher::Outcome::SentToFirstCopy:
    case Launcher::Outcome::NoFirstCopy:
      return 0;
    case Launcher::Outcome::NotWritable:
    case Launcher::Outcome::Failed:
      return 1;
  }

  // Made before Principal because plugModules binds the file refresh to *splash_.
  splash_ = std::make_unique<TfrmSplash>();
  splash_->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::setApplicationDisplayName(QString());
  QCoreApplication::setApplicationName(QStringLiteral("Pleitor"));
  splash_->setText(translated(kOpening));
  // Lets the splash and its text paint before Principal is built.
  QCoreApplication::processEvents();

  // plugModules runs before principal_ and window_ are assigned, so the getters it hands out
  // answer null until both constructors have returned.
  principal_ = std::make_unique<Principal>(launcher_->config(), *prompt_, plugModules(), options_.arguments);
  window_ = std::make_unique<TfrmPrincipal>(*principal_, *splash_);
  // The start-up's end (the tree built, the home page shown, the splash
  // gone) with the time it took, once: what support and the program
  // benchmark read.
  QObject::connect(principal_.get(), &Principal::splashFinished, principal_.get(), [this] {
    storage::TmodDados* d = principal_->dados();
    // Logged once only, and only into an opened data module.
    if (readyLogged_ || !d || !d->opened())
      return;
    readyLogged_ = true;
    d->log(QStringLiteral("Janela principal pronta em %1 ms").arg(sinceMade_.elapsed()));
  });
  connectBackupCommands();
  // Messages from later copies go to Principal; with Principal as context the connection ends with
  // it.
  QObject::connect(&launcher_->instance(), &SingleInstance::messageReceived, principal_.get(),
                   &Principal::handleMessage);
  splash_->setText(translated(kComponents));
  splash_->setText(translated(kRobotLink));
  splash_->setText(translated(kBuilding));
  QApplication::restoreOverrideCursor();
  if (options_.showWindow) {
    // The whole screen also where no window manager maximises it.
    if (const QScreen* screen = window_->screen())
      window_->setGeometry(screen->availableGeometry());
    window_->showMaximized();
  }
  return std::nullopt;
}

// The clock and the desktop from the options are used when given, the system ones otherwise.
PrincipalServices PleitorProgram::plugModules()
{
  core::TConfig& config = launcher_->config();
  const auto principal = [this] { return principal_.get(); };
  const auto window = [this] { return window_.get(); };
  const core::Clock& clock = options_.clock ? *options_.clock : systemClock_;

  // Court catalogue: checked and loaded at the end of the session's open.
  catalogue_ = std::make_unique<catalogue::CourtCatalogue>(config.programDir());
  catalogueLoader_ = std::make_unique<catalogue::CourtCatalogueLoader>(*catalogue_, *prompt_);

  // The lawsuit tree and page: made with the tree, named by the catalogue.
  const core::ServiceAddresses addresses = core::ServiceAddresses::read(config);
  lawsuitPane_ = std::make_unique<LawsuitPane>(*catalogue_, *catalogueLoader_, *prompt_, addresses.publication,
                                               addresses.suggestion, principal, window);

  // The update manager and the robot: made when the robot is first started.
  updatePane_ = std::make_unique<UpdatePane>(config, *prompt_, *catalogue_, core::ServiceAddresses::read(config).fileServer,
                                             clock, principal, window);

  // System files from the file server.
  fileRefresh_ = std::make_unique<StartupFileRefresh>(config, *splash_, [this](const QString& line) {
    if (storage::TmodDados* d = principal_->dados())
      d->log(line);
  });

  // Backups: the exit backup, the session's own backups, the recovery window.
  backupPane_ = std::make_unique<BackupPane>(*prompt_, principal, window);

  // Holds references to members of this object, so Principal must be destroyed before them.
  return PrincipalServices{
      .controlService = controlService_,
      .systemFiles = *fileRefresh_,
      .catalogue = *catalogueLoader_,
      .updateManager = *updatePane_,
      .summons = summons_,
      .clientTree = clientTree_,
      .workspace = *lawsuitPane_,
      .backup = *backupPane_,
      .desktop = options_.desktop ? *options_.desktop : systemDesktop_,
      .clock = clock,
  };
}

void PleitorProgram::connectBackupCommands()
{
  // Backup and backup test share the backup window ("Testar Integridade"
  // runs from it); the tables are closed around either window.
  const auto backupCommand = [this] {
    // Each backup command does nothing while there is no data module.
    if (principal_->dados())
      backup::TfrmBackup::runBackupCommand(backupPane_->context(), window_.get());
  };
  const auto testCommand = [this] {
    if (principal_->dados())
      backup::TfrmBackup::runTestCommand(backupPane_->context(), window_.get());
  };
  const auto restoreCommand = [this] {
    if (!principal_->dados())
      return;
    // The restore gets ways to clear the page, rebuild the tree with the window's progress and
    // show the home page; each is skipped while the lawsuit workspace has not been built.
    backup::BackupCommand::Hooks hooks;
    hooks.clearPageViewer = [this] {
      if (workspace::LawsuitWorkspace* ws = lawsuitPane_->workspace())
        ws->clearPage();
    };
    hooks.rebuildTrees = [this] {
      if (workspace::LawsuitWorkspace* ws = lawsuitPane_->workspace())
        ws->controller().recarregaArvore(&window_->progress());
    };
    hooks.showHomePage = [this] {
      if (workspace::LawsuitWorkspace* ws = lawsuitPane_->workspace())
        ws->mostraPaginaInicial();
    };
    backup::TfrmBackup::runRestoreCommand(backupPane_->context(), std::move(hooks), window_.get());
  };
  // Each name is connected to a tool button if the window has one, otherwise to a menu action; a
  // name with neither stays unconnected. The control is the connection's context, so it ends with
  // the control.
  const struct {
    const char* name;
    std::function<void()> command;
  } commands[] = {{"btnBackup", backupCommand},   {"itmBackup", backupCommand}, {"itmTestarBackup", testCommand},
                  {"btnRestore", restoreCommand}, {"itmRestore", restoreCommand}};
  for (const auto& c : commands) {
    if (QToolButton* b = window_->button(QLatin1String(c.name)))
      QObject::connect(b, &QToolButton::clicked, b, c.command);
    else if (QAction* a = window_->action(QLatin1String(c.name)))
      QObject::connect(a, &QAction::triggered, a, c.command);
  }
}

}  // namespace app
