// The robot's process: its start script run by /bin/sh with the listening
// port as argument, in a process group of its own, so that ending the robot
// ends whatever it started (Maven, Java, browsers).
#pragma once

#include "update/robot/robotfiles.h"

#include "platform/processgroup.h"

#include <QString>

#include <optional>

namespace update {

class RobotProcess {
public:
  explicit RobotProcess(QString parentDir);

  const RobotFiles& files() const { return files_; }

  // Writes the start files when missing and starts the script. Refused while
  // an earlier robot still runs. False with `error` on failure.
  bool start(quint16 port, bool homologation, QString* error = nullptr);

  qint64 pid() const { return group_.pid(); }  // 0 before the first start
  bool isRunning() const { return group_.isRunning(); }
  std::optional<int> exitCode() const { return group_.exitCode(); }
  using Wait = platform::ProcessGroup::Wait;
  bool waitForEnd(int msecs, Wait wait = Wait::ProcessingEvents) { return group_.waitForEnd(msecs, wait); }
  bool terminate(int graceMsecs, Wait wait = Wait::ProcessingEvents) { return group_.terminate(graceMsecs, wait); }

private:
  RobotFiles files_;
  platform::ProcessGroup group_;
};

}  // namespace update
