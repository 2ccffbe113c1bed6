/*
 * Builds the lock file's path in the data directory and holds the lock while that file is open
 * with Sharing::None.
 */
#include "update/run/runlock.h"

namespace update {

RunLock::RunLock(QString dataDir)
{
  if (!dataDir.isEmpty() && !dataDir.endsWith(u'/'))
    dataDir += u'/';
  path_ = dataDir + QString::fromLatin1(kFileName);
}

bool RunLock::tryAcquire()
{
  return held() || file_.open(path_, platform::LockFile::Sharing::None);
}

void RunLock::release()
{
  file_.close();
}

}  // namespace update
