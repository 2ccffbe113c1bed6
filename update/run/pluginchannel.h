// The plug-in channel of an update run: up to four slots, each running one
// lawsuit at a time through its own plug-in host, over the run plan's court
// and lawsuit tables.
//
// Slot assignment: in round r = 0, 1, ... every court, in table order, gives
// its r-th lawsuit (when it has one) to the next free slot, until four slots
// are assigned or every lawsuit is; unassigned slots start from lawsuit 0.
// Starting a slot takes the first waiting lawsuit at or after the slot's
// index, else the first from the start; a court's library is loaded on its
// first use (a library that cannot be loaded skips the court: logged once,
// each of its lawsuits in the occurrence list, no message box). A result
// finishes the lawsuit, takes it off the queue, counts it and starts the
// slot again. Codes 4, 5 and a cancelled 3 skip the rest of the court.
// When nothing is pending the run ends: hosts freed, libraries unloaded,
// finished() emitted once.
//
// Lawsuit states: waiting -> running -> finished; skipping and cancelling
// move waiting lawsuits straight to finished (code 3, counted as failures
// without a list row, left in the queue).
#pragma once

#include "update/run/pluginhost.h"
#include "update/run/runplan.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace update {

class OccurrenceList;
class QueryQueue;
class ResultSink;

class PluginChannel : public QObject {
  Q_OBJECT
public:
  static constexpr int kSlots = 4;

  struct Environment {
    PluginLibraries* libraries = nullptr;
    ResultSink* sink = nullptr;
    QueryQueue* queue = nullptr;
    OccurrenceList* occurrences = nullptr;
    std::function<void(const QString&)> log;
    // "usuario=" and "senha=" lines of the error report.
    std::function<QStringList()> reportIdentity;
  };

  explicit PluginChannel(Environment env, QObject* parent = nullptr);
  ~PluginChannel() override;

  void setPlan(RunPlan plan);
  const RunPlan& plan() const { return plan_; }
  bool hasWork() const { return !plan_.lawsuits.isEmpty(); }
  bool active() const { return active_; }

  // Assigns the slots and starts all four.
  void start();
  void cancel();
  // The slot's first "Próximo" button: skip its court and abort its query.
  void skipCourt(int slot);
  // The second one: abort the slot's query only.
  void skipLawsuit(int slot);

  // The lawsuit index each slot starts from (after start()).
  int slotIndex(int slot) const { return slotIndex_.at(slot); }
  const QStringList& errorReport() const { return errorReport_; }

signals:
  void counted(const QString& courtName, bool success, bool changed, bool withRow);
  void slotRowAdded(int slot, const QString& courtName, const QString& key);
  void slotRowFinished(int slot, const QString& message);
  void slotProgress(int slot, int percent);
  void finished();

private:
  void assignSlots();
  void startSlot(int slot);
  int pick(int slot) const;
  void onResult(int slot, const PluginAnswer& answer);
  // Finishes the court's waiting lawsuits as skipped; with `occurrence`
  // each gets that line in the occurrence list.
  void skipCourtIndex(int courtIndex, const QString& occurrence = {});
  bool anyPending() const;
  bool anyRunning() const;
  void end();
  void log(const QString& text) const;

  Environment env_;
  RunPlan plan_;
  std::array<int, kSlots> slotIndex_{};
  std::array<int, kSlots> slotRunning_{};  // lawsuit index, -1 when idle
  std::array<std::unique_ptr<PluginHost>, kSlots> hosts_;
  QStringList errorReport_;
  bool active_ = false;
};

}  // namespace update
