// The run lock "lockConsulta" in the data directory: one update run at a
// time across every workstation and instance sharing the data directory.
// The file is opened for writing with read sharing, which every contender
// also asks for, so the second opener is refused until the first closes it
// (an exclusive open-file-description lock; it goes away with the process).
#pragma once

#include "platform/lockfile.h"

#include <QString>

namespace update {

class RunLock {
public:
  static constexpr const char* kFileName = "lockConsulta";

  explicit RunLock(QString dataDir);

  // Takes the lock without waiting; true when held (also when already held).
  bool tryAcquire();
  void release();
  bool held() const { return file_.isOpen(); }
  QString path() const { return path_; }
  QString errorText() const { return file_.errorText(); }

private:
  QString path_;
  platform::LockFile file_;
};

}  // namespace update
