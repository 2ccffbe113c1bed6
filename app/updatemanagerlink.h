// What the main window needs of the update manager and of the robot it
// drives: start the robot and watch its process, hear when it is ready,
// fill the query queue, start a run and hear when it ends.
//
// The update pane (windows/updatepane.h) implements this; the main window is
// always given one.
#pragma once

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
};

class UpdateManagerLink {
public:
  virtual ~UpdateManagerLink() = default;

  // ---- the robot process --------------------------------------------------
  // Starts (or starts again) the robot; the manager calls the ready handler
  // with false while it starts and with true once the robot is connected.
  virtual void startRobot() = 0;
  // Empty while the robot process runs; its exit code once it has ended
  // (a robot that was never started reads as -1).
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

  // The occurrence list of the last run, one line per lawsuit with problems.
  virtual QStringList occurrences() const = 0;

  // Shutdown: the manager lets go of its window and the robot.
  virtual void release() = 0;
};

}  // namespace app
