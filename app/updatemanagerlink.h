// What the main window needs of the update manager and of the robot it
// drives: start the robot and watch its process, hear when it is ready,
// fill the query queue, start a run and hear when it ends, read the
// occurrences of the last run, and end the robot at shutdown.
//
// The update pane (windows/updatepane.h) implements this; the main window is
// always given one.
#pragma once

#include "storage/lawsuitid.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// One lawsuit for the query queue.
struct QueuedLawsuit {
  int folder = 0;
  int court = 0;
  QString key;
  QDate lastQuery;  // invalid = never queried
  QString meta;     // the robot's meta kept in OUTROS, sent back with the request
};

class UpdateManagerLink {
public:
  virtual ~UpdateManagerLink() = default;

  // ---- the robot process --------------------------------------------------
  // Starts (or starts again) the robot; the ready handler hears false while
  // it starts (and again when its link drops) and true once it is connected.
  virtual void startRobot() = 0;
  // Empty while the robot process runs; its exit code once it has ended
  // (a robot that was never started reads as -1, one ended by a signal as 1).
  virtual std::optional<int> robotExitCode() const = 0;
  // The manager wants the robot started again (after it stopped it).
  virtual bool robotRestartPending() const = 0;
  virtual void setRobotReadyHandler(std::function<void(bool ready)> handler) = 0;

  // ---- runs -----------------------------------------------------------------
  // `started` runs when the manager's window shows, `ended` when it closes.
  virtual void setRunHandlers(std::function<void()> started, std::function<void()> ended) = 0;
  virtual bool running() const = 0;
  virtual void clearQueue() = 0;
  // False after the user was told why the lawsuit could not be queued.
  virtual bool enqueue(const QueuedLawsuit& lawsuit) = 0;
  virtual int queueSize() const = 0;
  virtual void startRun() = 0;

  // The occurrence list of the last run as the main window shows it: one
  // line per lawsuit with problems, and any note the run left.
  virtual QStringList occurrences() const = 0;
  // The lawsuit of the occurrence list's line `row`; nullopt for a note.
  virtual std::optional<storage::LawsuitId> occurrenceLawsuit(int row) const
  {
    (void)row;
    return std::nullopt;
  }

  // Shutdown: ends the robot if its process still runs.
  virtual void release() = 0;
};

}  // namespace app
