// The program put together: the first steps (one copy per user, the
// configuration), the splash, the main window and the modules that serve
// it. main() makes one and runs the event loop when start() says so; tests
// make one on a temporary installation.
//
// This is where each module plugs its part into the main window (the
// services of Principal and the window's places for widgets).
#pragma once

#include "app/absentmodules.h"
#include "app/desktop.h"
#include "app/launcher.h"
#include "app/principalservices.h"
#include "core/clock.h"

#include "core/config.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <optional>

namespace core {
class Prompt;
}
namespace catalogue {
class CourtCatalogue;
class CourtCatalogueLoader;
}  // namespace catalogue

namespace app {

class BackupPane;
class LawsuitPane;
class Principal;
class StartupFileRefresh;
class TfrmPrincipal;
class TfrmSplash;
class UpdatePane;

class PleitorProgram {
public:
  struct Options {
    core::TConfig::Environment environment;
    QStringList arguments;          // without the program name
    QString instanceName;           // empty = SingleInstance::defaultName()
    core::Prompt* prompt = nullptr; // null = message boxes over the main window
    Desktop* desktop = nullptr;     // null = the system's; tests keep the desktop out
    const core::Clock* clock = nullptr;   // null = the system clock; tests set theirs
    bool showWindow = true;         // false: tests show it themselves
  };

  explicit PleitorProgram(Options options);
  ~PleitorProgram();
  PleitorProgram(const PleitorProgram&) = delete;
  PleitorProgram& operator=(const PleitorProgram&) = delete;

  // Up to the main window: an exit code when the program ends here (a later
  // copy, no write permission), empty when the window is up and the event
  // loop should run.
  std::optional<int> start();

  Launcher& launcher() { return *launcher_; }
  // The court catalogue, loaded when the session opens.
  catalogue::CourtCatalogue* catalogue() { return catalogue_.get(); }
  Principal* principal() { return principal_.get(); }
  TfrmPrincipal* window() { return window_.get(); }
  TfrmSplash* splash() { return splash_.get(); }
  UpdatePane* updatePane() { return updatePane_.get(); }

private:
  // Each module's part of the main window's services, every one given.
  PrincipalServices plugModules();
  // The main window's backup, restore and backup-test commands.
  void connectBackupCommands();

  Options options_;
  // From the program's making to the end of its start-up, which the log
  // records once ("Janela principal pronta em N ms").
  QElapsedTimer sinceMade_;
  bool readyLogged_ = false;
  std::unique_ptr<core::Prompt> ownPrompt_;
  core::Prompt* prompt_ = nullptr;
  SystemDesktop systemDesktop_;
  core::SystemClock systemClock_;
  // The modules the program does not have yet.
  NoControlService controlService_;
  NoClientTree clientTree_;
  NoSummons summons_;
  std::unique_ptr<Launcher> launcher_;
  std::unique_ptr<catalogue::CourtCatalogue> catalogue_;
  std::unique_ptr<catalogue::CourtCatalogueLoader> catalogueLoader_;
  std::unique_ptr<StartupFileRefresh> fileRefresh_;
  std::unique_ptr<BackupPane> backupPane_;
  std::unique_ptr<LawsuitPane> lawsuitPane_;
  std::unique_ptr<TfrmSplash> splash_;
  std::unique_ptr<Principal> principal_;
  std::unique_ptr<TfrmPrincipal> window_;
  // Goes first: its window and robot end while the data module still exists.
  std::unique_ptr<UpdatePane> updatePane_;
};

}  // namespace app
