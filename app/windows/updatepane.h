// UpdatePane: the update manager plugged into the main window - the manager
// and its window are made when the robot is first started (the data module
// exists from then on), the window takes the main window's client area
// during a run, and the main window's update commands are connected to it:
// "Atualizar processos" (button, menu), "Atualiza processos na lista de
// ocorrências", "Reiniciar atualizador", "Força atualização do robot".
//
// Until the selection dialog of the selected and express updates is in the
// program, "Atualizar processos" queues what an automatic update would: the
// lawsuits not suspended and not queried today.
#pragma once

#include "app/updatemanagerlink.h"

#include "update/run/cataloguecourts.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace core {
class Prompt;
class Clock;
class TConfig;
}  // namespace core
namespace catalogue {
class CourtCatalogue;
}
namespace update {
class HttpCliente;
class Kanbrel2Library;
class SystemFileRefresh;
class TfrmGerenteConsulta;
class UpdateManager;
}  // namespace update

namespace app {

class Principal;
class TfrmPrincipal;

class UpdatePane : public UpdateManagerLink {
public:
  // `fileServer`: the file server for the start of every run; empty for
  // ours. `clock`: the program's, for the manager and the
  // day of "Atualizar processos".
  UpdatePane(core::TConfig& config, core::Prompt& prompt, const catalogue::CourtCatalogue& catalogue, QUrl fileServer,
             const core::Clock& clock, std::function<Principal*()> principal, std::function<TfrmPrincipal*()> window);
  ~UpdatePane() override;
  UpdatePane(const UpdatePane&) = delete;
  UpdatePane& operator=(const UpdatePane&) = delete;

  // Null until the robot was first started.
  update::UpdateManager* manager() const { return manager_.get(); }
  // Run at the end of every run (the agenda's calendar sync).
  void setCalendarSync(std::function<void()> sync) { calendarSync_ = std::move(sync); }

  // ---- UpdateManagerLink -----------------------------------------------------
  void startRobot() override;
  std::optional<int> robotExitCode() const override;
  bool robotRestartPending() const override { return false; }  // the manager restarts it itself
  void setRobotReadyHandler(std::function<void(bool ready)> handler) override;
  void setRunHandlers(std::function<void()> started, std::function<void()> ended) override;
  bool running() const override;
  void clearQueue() override;
  bool enqueue(const QueuedLawsuit& lawsuit) override;
  int queueSize() const override;
  void startRun() override;
  QStringList occurrences() const override;
  std::optional<storage::LawsuitId> occurrenceLawsuit(int row) const override;
  void release() override;

  // ---- the window's commands -------------------------------------------------
  void consulta();              // "Atualizar processos"
  void consultaProblemas();     // "Atualiza processos na lista de ocorrências"
  void reiniciarAtualizador();  // "Reiniciar atualizador"
  void forcaAtualizacaoRobot(); // "Força atualização do robot"

private:
  update::UpdateManager& ensure();
  void connectWindow(TfrmPrincipal& window);
  // The plug-in run's error report, one POST after the other.
  void sendErrorReport(QList<QByteArray> bodies, std::function<void(bool)> done);
  void log(const QString& line) const;

  core::TConfig& config_;
  core::Prompt& prompt_;
  update::CatalogueCourts courts_;
  const catalogue::CourtCatalogue& catalogue_;
  QUrl fileServer_;
  const core::Clock& clock_;
  std::function<Principal*()> principal_;
  std::function<TfrmPrincipal*()> window_;
  std::function<void(bool)> readyHandler_;
  std::function<void()> startedHandler_;
  std::function<void()> endedHandler_;
  std::unique_ptr<update::SystemFileRefresh> refresh_;
  std::unique_ptr<update::Kanbrel2Library> kanbrel2_;  // null when it could not be loaded
  std::unique_ptr<update::HttpCliente> reportClient_;
  std::function<void()> calendarSync_;  // the agenda's calendar sync, run at the end of every run
  std::unique_ptr<update::UpdateManager> manager_;
  QPointer<update::TfrmGerenteConsulta> gerente_;
};

}  // namespace app
