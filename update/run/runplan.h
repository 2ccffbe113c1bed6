// The plan of one update run, built from the query queue: the robot's
// request lines (in the robot channel's request list) and the plug-in
// channel's tables.
//
//   courts    one entry per run of consecutive queued lawsuits of one court
//             that the robot does not serve (at most kMaxCourts): number,
//             full name (whole: the court list shows it), wait seconds, index of its
//             first lawsuit, started and pending counts
//   lawsuits  grouped by court in queue order: its court entry, folder, key
//             cut to 100 characters, state and result code
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace storage {
class ProgressReporter;
}

namespace update {

class CourtDirectory;
class QueryQueue;
class RobotRequestList;

struct PluginCourt {
  int court = 0;
  QString name;
  int started = 0;
  int pending = 0;
  int waitSeconds = 0;
  int firstIndex = 0;
  bool loaded = false;  // its library is loaded
};

struct PluginLawsuit {
  enum class State { Waiting = 0, Running = 1, Finished = 2 };
  int courtIndex = 0;
  int folder = 0;
  QString key;
  State state = State::Waiting;
  int resultCode = 0;  // the plug-in's code; 3 when skipped
};

struct RunPlan {
  Q_DECLARE_TR_FUNCTIONS(RunPlan)
public:
  static constexpr int kMaxCourts = 100;
  static constexpr int kKeyLength = 100;

  QList<PluginCourt> courts;
  QList<PluginLawsuit> lawsuits;
  int robotRequests = 0;

  int total() const { return robotRequests + static_cast<int>(lawsuits.size()); }

  // Sorts the queue and walks it: robot courts become request lines of
  // `requests` (cleared first), the others the plug-in tables. Progress every
  // 100 lawsuits. Throws core::Error when a line cannot be read or there are
  // more plug-in court groups than kMaxCourts.
  static RunPlan build(QueryQueue& queue, const CourtDirectory& courts, RobotRequestList& requests,
                       storage::ProgressReporter* progress = nullptr);
};

}  // namespace update
