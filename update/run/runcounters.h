// The counters of an update run and the per-court rows of the manager's list
// ("Órgão", "Atualizados", "Não atualizados").
//
// Counting one result (every channel): progress + 1. A failure adds one to
// the plug-in failures and, outside retry mode, to the failures shown. A
// success adds one to the plug-in successes and the successes shown; in
// retry mode it also takes one off the failures shown (not below 0). The
// court's row is made by its first result ("1"/"0" or "0"/"1"); later a
// success adds one to "Atualizados" (in retry mode taking one off "Não
// atualizados", not below 0) and a failure outside retry mode one to "Não
// atualizados". Skipped and cancelled lawsuits count without a row.
#pragma once

#include <QList>
#include <QString>

namespace update {

struct CourtRow {
  QString name;
  int updated = 0;
  int notUpdated = 0;
};

class RunCounters {
public:
  void setRetryMode(bool value) { retryMode_ = value; }
  bool retryMode() const { return retryMode_; }

  // A new run: counters shown are kept in retry mode.
  void startRun();
  // Clears everything (the manager's reset).
  void clear();

  void count(const QString& courtName, bool success, bool withRow = true);
  void addChanged() { ++changed_; }
  void clearChanged() { changed_ = 0; }

  int successes() const { return successes_; }
  int failures() const { return failures_; }
  int pluginSuccesses() const { return pluginSuccesses_; }
  int pluginFailures() const { return pluginFailures_; }
  int changed() const { return changed_; }
  int progress() const { return progress_; }
  void setProgress(int value) { progress_ = value; }
  void resetShown() { successes_ = failures_ = 0; }
  void resetPlugin() { pluginSuccesses_ = pluginFailures_ = 0; }

  const QList<CourtRow>& rows() const { return rows_; }
  void clearRows() { rows_.clear(); }
  // The closing row: "TOTAL", or "Reinicio hh:nn" in retry mode.
  void addClosingRow(const QString& caption);

private:
  CourtRow& row(const QString& name, bool* created);

  bool retryMode_ = false;
  int successes_ = 0;
  int failures_ = 0;
  int pluginSuccesses_ = 0;
  int pluginFailures_ = 0;
  int changed_ = 0;
  int progress_ = 0;
  QList<CourtRow> rows_;
};

}  // namespace update
