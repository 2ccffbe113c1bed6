/*
 * Turns per-file percentages into one 0-100 bar. startFile fixes the span of the current file, and
 * filePercent places the bar inside that span, updating the reporter only when the shown value
 * changes.
 */
#include "backup/archiveprogress.h"

#include "backup/backupfiles.h"

#include "storage/progressreporter.h"

#include <algorithm>

namespace backup {

ArchiveProgress::ArchiveProgress(storage::ProgressReporter* reporter, const QString& text) : reporter_(reporter)
{
  if (!reporter_)
    return;
  reporter_->setText(text);
  reporter_->setMaximum(100);
  reporter_->setValue(0);
}

ArchiveProgress::~ArchiveProgress()
{
  if (reporter_)
    reporter_->finish();
}

void ArchiveProgress::startFile(const QString& storedName)
{
  const BackupEntry* entry = BackupFiles::find(storedName);
  if (entry) {
    base_ = BackupFiles::weightBefore(storedName);
    weight_ = entry->weight;
  } else {
    // An unknown name starts where the last span ended and, with weight zero, cannot move the bar.
    base_ += weight_;
    weight_ = 0;
  }
  filePercent(0);
}

void ArchiveProgress::filePercent(int percent)
{
  // Processo.fpt has base 25 and weight 48, so at 50% the bar shows 25 + 50*48/100 = 49.
  const int value = std::min(100, base_ + std::clamp(percent, 0, 100) * weight_ / 100);
  if (reporter_ && value != shown_) {
    shown_ = value;
    reporter_->setValue(value);
  }
}

}  // namespace backup
