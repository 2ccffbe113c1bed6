// ArchiveProgress: the progress bar of a backup, restore or test, 0-100 over
// the whole archive. Each file moves the bar through its own weight
// (backupfiles.h): position = weights of the files before it + its percent
// x its weight / 100. A name outside the list leaves the bar where it is.
#pragma once

#include <QString>

namespace storage {
class ProgressReporter;
}

namespace backup {

class ArchiveProgress {
public:
  // `reporter` may be null. Shows `text` with a maximum of 100.
  ArchiveProgress(storage::ProgressReporter* reporter, const QString& text);
  // Closes the progress window.
  ~ArchiveProgress();
  ArchiveProgress(const ArchiveProgress&) = delete;
  ArchiveProgress& operator=(const ArchiveProgress&) = delete;

  void startFile(const QString& storedName);
  void filePercent(int percent);

private:
  storage::ProgressReporter* reporter_;
  int base_ = 0;
  int weight_ = 0;
  int shown_ = -1;
};

}  // namespace backup
