#include "app/windows/pleitorprogram.h"

#include "app/principal.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/tfrmsplash.h"

#include "core/windows/dialogprompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>

namespace app {

namespace {

const char* const kOpening = QT_TRANSLATE_NOOP("TfrmSplash", "Abrindo banco de dados.");
const char* const kComponents = QT_TRANSLATE_NOOP("TfrmSplash", "Inicializando componentes.");
const char* const kRobotLink = QT_TRANSLATE_NOOP("TfrmSplash", "Inicializando conexão RobotPlx.");
const char* const kBuilding = QT_TRANSLATE_NOOP("TfrmSplash", "Montando tela incial.");

QString translated(const char* text) { return QCoreApplication::translate("TfrmSplash", text); }

}  // namespace

PleitorProgram::PleitorProgram(Options options) : options_(std::move(options))
{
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

  splash_ = std::make_unique<TfrmSplash>();
  splash_->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::setApplicationDisplayName(QString());
  QCoreApplication::setApplicationName(QStringLiteral("Pleitor"));
  splash_->setText(translated(kOpening));
  QCoreApplication::processEvents();

  principal_ = std::make_unique<Principal>(launcher_->config(), *prompt_, options_.services, options_.arguments);
  window_ = std::make_unique<TfrmPrincipal>(*principal_, *splash_);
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

}  // namespace app
