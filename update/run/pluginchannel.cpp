/*
 * Runs the slots as a state machine over the plan. start() fixes each slot's start index and calls
 * startSlot for every slot. startSlot picks a waiting lawsuit, loads its court's library and binds
 * the slot's host. onResult, queued through the event loop, stores and counts the answer, then
 * restarts the slot. active_ and slotRunning_, shared by skipping, cancelling and end(), decide
 * when the run is over.
 */
#include "update/run/pluginchannel.h"

#include "update/run/occurrencelist.h"
#include "update/run/queryqueue.h"
#include "update/run/resultsink.h"

#include <QMetaObject>

namespace update {

namespace {
// Result codes, whether from the plug-in answer or the sink's outcome: 1 stored, 3 skipped, 4 skip
// the rest of the court, 5 skip the court and add an error-report block.
constexpr int kCodeStored = 1;
constexpr int kCodeSkipped = 3;
constexpr int kCodeSkipCourt = 4;
constexpr int kCodeReport = 5;
using State = PluginLawsuit::State;
}  // namespace

PluginChannel::PluginChannel(Environment env, QObject* parent) : QObject(parent), env_(std::move(env))
{
  // The member initializer zero-fills, and 0 would read as "running lawsuit 0", so idle is marked
  // -1 here.
  slotRunning_.fill(-1);
}

PluginChannel::~PluginChannel() = default;

void PluginChannel::log(const QString& text) const
{
  if (env_.log)
    env_.log(text);
}

void PluginChannel::setPlan(RunPlan plan)
{
  plan_ = std::move(plan);
  // Per-run state goes with the old plan, including the previous run's error-report lines.
  errorReport_.clear();
  slotIndex_.fill(0);
  slotRunning_.fill(-1);
}

void PluginChannel::assignSlots()
{
  slotIndex_.fill(0);
  int next = 0;
  // Relies on each court's lawsuits being contiguous from firstIndex. Example: court A at 0-2 and
  // court B at 3. Round 0 gives slots 0 and 1 indices 0 and 3, round 1 gives slot 2 index 1, and
  // round 2 gives slot 3 index 2.
  for (int round = 0; next < kSlots; ++round) {
    bool any = false;
    for (int c = 0; c < plan_.courts.size() && next < kSlots; ++c) {
      const int index = plan_.courts.at(c).firstIndex + round;
      if (index >= plan_.lawsuits.size() || plan_.lawsuits.at(index).courtIndex != c)
        continue;  // the court has fewer lawsuits
      any = true;
      slotIndex_[next++] = index;
    }
    // A round that finds nothing ends the loop; the remaining slots keep index 0.
    if (!any)
      break;
  }
}

void PluginChannel::start()
{
  active_ = true;
  assignSlots();
  // startSlot can call end() (for example with an empty plan), which clears active_, so the loop
  // stops there.
  for (int s = 0; s < kSlots && active_; ++s)
    startSlot(s);
}

bool PluginChannel::anyPending() const
{
  for (const PluginCourt& c : plan_.courts)
    if (c.pending > 0)
      return true;
  return false;
}

bool PluginChannel::anyRunning() const
{
  for (int i : slotRunning_)
    if (i >= 0)
      return true;
  return false;
}

int PluginChannel::pick(int slot) const
{
  const int from = slotIndex_.at(slot);
  // Searches from the slot's index to the end, then wraps around to the start.
  for (int i = from; i < plan_.lawsuits.size(); ++i)
    if (plan_.lawsuits.at(i).state == State::Waiting)
      return i;
  for (int i = 0; i < from && i < plan_.lawsuits.size(); ++i)
    if (plan_.lawsuits.at(i).state == State::Waiting)
      return i;
  return -1;
}

void PluginChannel::startSlot(int slot)
{
  for (;;) {
    if (!active_)
      return;
    // Once nothing is pending, only the last slot to go idle ends the run.
    if (slot < 0 || !anyPending()) {
      if (!anyRunning())
        end();
      return;
    }
    const int index = pick(slot);
    // Work is pending but nothing is waiting: the rest is running in other slots.
    if (index < 0)
      return;  // idle
    PluginLawsuit& lawsuit = plan_.lawsuits[index];
    PluginCourt& court = plan_.courts[lawsuit.courtIndex];
    if (!court.loaded) {
      if (!env_.libraries->load(court.court)) {
        // Said once in the log and once per lawsuit in the occurrence list;
        // never a message box, which would stop an unattended run.
        const QString why = tr("Não foi possível carregar o arq. %1. A atualização com o tribunal será cancelada.")
                                .arg(PluginLibraries::libraryName(court.court));
        log(QStringLiteral("[T%1] ").arg(court.court) + why);
        skipCourtIndex(lawsuit.courtIndex, why);
        // The slot stays idle, unless nothing else runs: then it goes on, so
        // the run always comes to its end.
        if (anyRunning())
          return;
        continue;
      }
      court.loaded = true;
      court.started = 0;
    }
    ++court.started;
    // Each slot's host is made once and kept between lawsuits; it is only rebound when the court
    // changes.
    if (!hosts_[slot]) {
      hosts_[slot] = env_.libraries->createHost(
          [this, slot](const PluginAnswer& answer) {
            // Answers travel through the event loop, as the host's messages do.
            QMetaObject::invokeMethod(this, [this, slot, answer] { onResult(slot, answer); }, Qt::QueuedConnection);
          },
          [this, slot](int percent) { emit slotProgress(slot, percent); });
    }
    if (hosts_[slot]->boundCourt() != court.court)
      hosts_[slot]->bind(court.court, court.waitSeconds);
    // Advancing the slot's index makes its next pick continue after this lawsuit.
    slotIndex_[slot] = index;
    slotRunning_[slot] = index;
    emit slotRowAdded(slot, court.name, lawsuit.key);
    emit slotProgress(slot, 0);
    lawsuit.state = State::Running;
    hosts_[slot]->start(lawsuit.folder, lawsuit.key);
    return;
  }
}

void PluginChannel::onResult(int slot, const PluginAnswer& answer)
{
  // Answers that arrive after end() or cancel, or for an idle slot, are dropped.
  const int index = slotRunning_.at(slot);
  if (!active_ || index < 0)
    return;
  slotRunning_[slot] = -1;
  PluginLawsuit& lawsuit = plan_.lawsuits[index];
  PluginCourt& court = plan_.courts[lawsuit.courtIndex];
  PluginOutcome outcome;
  // The sink may still turn a status-1 answer into failure code 3. Any other status is stored as
  // an error and keeps the plug-in's code.
  if (answer.status == kCodeStored) {
    outcome = env_.sink->applyPluginAnswer(lawsuit.folder, court.court, lawsuit.key, answer);
  } else {
    env_.sink->storePluginError(lawsuit.folder, court.court, lawsuit.key, answer.message);
    outcome = PluginOutcome{answer.status, false, answer.message};
  }
  lawsuit.state = State::Finished;
  lawsuit.resultCode = outcome.code;
  // Every result lowers pending, which anyPending depends on to detect the end of the run.
  --court.pending;
  env_.queue->removeConsulta(lawsuit.folder, court.court, lawsuit.key);
  if (outcome.code == kCodeStored) {
    emit counted(court.name, true, outcome.changed, true);
  } else {
    emit counted(court.name, false, false, true);
    log(QStringLiteral("[T%1] Err(%2) ").arg(court.court).arg(outcome.code) + lawsuit.key + QStringLiteral("{@70}(") +
        outcome.message + u')');
    env_.occurrences->add(lawsuit.folder, court.court, lawsuit.key, outcome.message);
    if (outcome.code == kCodeSkipCourt) {
      skipCourtIndex(lawsuit.courtIndex);
    } else if (outcome.code == kCodeReport) {
      skipCourtIndex(lawsuit.courtIndex);
      // The block ends with an empty line, which is what errorReportBodies splits on.
      if (env_.reportIdentity)
        errorReport_ += env_.reportIdentity();
      errorReport_ << QStringLiteral("orgao=%1").arg(court.court) << QStringLiteral("chaveProc=") + lawsuit.key
                   << QStringLiteral("msg= ") + outcome.message << QString();
    } else if (outcome.code == kCodeSkipped && outcome.message.contains(QLatin1String("Consulta Cancelada"))) {
      skipCourtIndex(lawsuit.courtIndex);
    }
  }
  emit slotRowFinished(slot, outcome.message);
  // Restarting the same slot after each answer keeps up to four queries in flight.
  startSlot(slot);
}

void PluginChannel::skipCourtIndex(int courtIndex, const QString& occurrence)
{
  PluginCourt& court = plan_.courts[courtIndex];
  // Stops at the first lawsuit of another court, so it depends on the court's lawsuits being
  // contiguous.
  for (int i = court.firstIndex; i < plan_.lawsuits.size() && plan_.lawsuits.at(i).courtIndex == courtIndex; ++i) {
    PluginLawsuit& lawsuit = plan_.lawsuits[i];
    if (lawsuit.state != State::Waiting)
      continue;
    lawsuit.state = State::Finished;
    lawsuit.resultCode = kCodeSkipped;
    --court.pending;
    // A court skipped for a reason of its own (its library is missing) has
    // its row in the court list; one the user skipped does not.
    if (!occurrence.isEmpty())
      env_.occurrences->add(lawsuit.folder, court.court, lawsuit.key, occurrence);
    // A row in the court list is made only when an occurrence text is given.
    emit counted(court.name, false, false, !occurrence.isEmpty());
  }
}

void PluginChannel::skipCourt(int slot)
{
  const int index = slotRunning_.at(slot);
  if (index < 0)
    return;
  skipCourtIndex(plan_.lawsuits.at(index).courtIndex);
  // Waiting lawsuits are skipped before the abort. The aborted answer still reaches onResult,
  // which finishes the running lawsuit and restarts the slot.
  hosts_[slot]->abort();
}

void PluginChannel::skipLawsuit(int slot)
{
  // The aborted answer comes back as a failure, after which the slot picks its next waiting
  // lawsuit.
  if (slotRunning_.at(slot) >= 0)
    hosts_[slot]->abort();
}

void PluginChannel::cancel()
{
  if (!active_)
    return;
  // Once every waiting lawsuit is finished, the aborted answers lead startSlot to end(). If
  // nothing is running, the run ends here instead.
  for (int c = 0; c < plan_.courts.size(); ++c)
    skipCourtIndex(c);
  bool running = false;
  for (int s = 0; s < kSlots; ++s) {
    if (slotRunning_.at(s) >= 0) {
      running = true;
      hosts_[s]->abort();
    }
  }
  if (!running)
    end();
}

void PluginChannel::end()
{
  // The guard makes finished() fire only once, even when cancel and the last answer both reach
  // end().
  if (!active_)
    return;
  active_ = false;
  // Hosts are released before the courts' libraries are unloaded.
  for (auto& host : hosts_)
    host.reset();
  for (PluginCourt& court : plan_.courts) {
    if (court.loaded && !env_.libraries->unload(court.court))
      log(QStringLiteral("***Exceção descarregando trib.dll"));
    court.loaded = false;
  }
  emit finished();
}

}  // namespace update
