// A child program started in a process group of its own, so that it and
// everything it starts can be ended together.
//
// The child is started with an argument list (never through a shell line
// built from data), without a terminal, its standard streams on the null
// device. The group id is the child's process id. "Running" means some
// member of the group is still alive; zombies waiting to be reaped by
// someone else do not count.
//
// Waits let pending events through (the program's windows keep working and
// the child's end is noticed), except where the caller asks for a quiet
// wait (an owner being destroyed must not see its own events again).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QProcess;

namespace platform {

class ProcessGroup {
public:
  ProcessGroup();
  // Ends the group (terminate with a short grace period) when it still runs.
  ~ProcessGroup();
  ProcessGroup(const ProcessGroup&) = delete;
  ProcessGroup& operator=(const ProcessGroup&) = delete;

  // Starts `program` in a new process group. False (and `error`) when the
  // program could not be started. Refused while a previous group still runs.
  bool start(const QString& program, const QStringList& arguments, const QString& workingDir,
             QString* error = nullptr);

  qint64 pid() const { return pid_; }  // also the group id; 0 before a start
  bool isRunning() const;
  // The started process's exit code once it has ended normally.
  std::optional<int> exitCode() const;

  enum class Wait { ProcessingEvents, Quiet };

  // Waits up to `msecs` for the whole group to end. True when it has.
  bool waitForEnd(int msecs, Wait wait = Wait::ProcessingEvents);
  // Asks the group to end (SIGTERM), waits up to `graceMsecs`, then kills
  // what is left (SIGKILL) and waits a little more. True when the group has
  // ended.
  bool terminate(int graceMsecs, Wait wait = Wait::ProcessingEvents);

  // True while any process of group `pgid` other than a zombie exists.
  static bool groupAlive(qint64 pgid);

private:
  std::unique_ptr<QProcess> process_;
  qint64 pid_ = 0;
};

}  // namespace platform
