/*
 * Keeps the run's tallies and its per-court rows sorted by name. startRun and clear reset them,
 * count updates both, and addClosingRow appends the summary row after the sorted ones.
 */
#include "update/run/runcounters.h"

#include <algorithm>

namespace update {

void RunCounters::startRun()
{
  // In retry mode the shown successes and failures carry over into the new run, so retries can
  // move them.
  if (!retryMode_)
    resetShown();
  resetPlugin();
}

void RunCounters::clear()
{
  successes_ = failures_ = pluginSuccesses_ = pluginFailures_ = changed_ = progress_ = 0;
  rows_.clear();
}

CourtRow& RunCounters::row(const QString& name, bool* created)
{
  for (CourtRow& r : rows_) {
    if (r.name == name) {
      *created = false;
      return r;
    }
  }
  *created = true;
  // Kept sorted by name while the run goes on.
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), name,
                                   [](const CourtRow& r, const QString& n) { return r.name < n; });
  // The reference is used at once in count, before any later insert can move the list's elements.
  return *rows_.insert(at, CourtRow{name, 0, 0});
}

void RunCounters::count(const QString& courtName, bool success, bool withRow)
{
  ++progress_;
  if (success) {
    ++pluginSuccesses_;
    ++successes_;
    if (retryMode_)
      failures_ = std::max(0, failures_ - 1);
  } else {
    ++pluginFailures_;
    if (!retryMode_)
      ++failures_;
  }
  if (!withRow)
    return;
  bool created = false;
  CourtRow& r = row(courtName, &created);
  if (created) {
    (success ? r.updated : r.notUpdated) = 1;
  } else if (success) {
    ++r.updated;
    if (retryMode_)
      r.notUpdated = std::max(0, r.notUpdated - 1);
  } else if (!retryMode_) {
    ++r.notUpdated;
  }
}

void RunCounters::addClosingRow(const QString& caption)
{
  // The closing row takes the shown totals and is appended after the sorted court rows.
  rows_.append(CourtRow{caption, successes_, failures_});
}

}  // namespace update
