#include "backup/restoreswap.h"

#include "backup/archiveerrors.h"
#include "backup/backupfiles.h"

#include "storage/restorejournal.h"

#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace backup {

namespace {

constexpr int kMoveFailed = 5;  // what the messages call the failure's number

void move(const QString& from, const QString& to)
{
  QString why;
  if (!platform::moveFile(from, to, &why))
    throw EFileError(kMoveFailed, QFileInfo(to).fileName(), from + QStringLiteral(" -> ") + to + QStringLiteral(": ") + why);
}

}  // namespace

RestoreSwap::RestoreSwap(QString dataDir, QString keepDir, QStringList managed)
    : dataDir_(std::move(dataDir)), keepDir_(std::move(keepDir)), managed_(std::move(managed))
{
}

RestoreSwap::~RestoreSwap()
{
  if (!decided_)
    rollback();
}

std::unique_ptr<RestoreSwap> RestoreSwap::apply(const QString& dataDir, const QString& stagingDir,
                                                const QStringList& staged, const QStringList& setAside)
{
  QStringList managed = staged;
  for (const QString& n : setAside)
    if (!managed.contains(n, Qt::CaseInsensitive))
      managed << n;
  const QString keep = QDir(dataDir).filePath(
      QStringLiteral("restauracao-%1.ant").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))));
  std::unique_ptr<RestoreSwap> swap(new RestoreSwap(dataDir, keep, managed));
  swap->stagingName_ = QFileInfo(stagingDir).fileName();
  // The record first: a keep folder never exists without one.
  swap->record(storage::RestoreJournal::State::SettingAside);
  if (!platform::createPath(keep))
    throw EFileError(kMoveFailed, keep, QStringLiteral("cannot create ") + keep);
  const QDir data(dataDir);
  const QDir kept(keep);
  // The staged files on disk before anything moves (power loss).
  for (const QString& name : staged)
    platform::syncPath(QDir(stagingDir).filePath(name));
  platform::syncPath(stagingDir);
  // Any exception from here on destroys the swap undecided: it rolls back.
  for (const QString& name : managed) {
    for (const QString& present : BackupFiles::matching(dataDir, name)) {
      if (std::find(swap->kept_.begin(), swap->kept_.end(), present) != swap->kept_.end())
        continue;
      move(data.filePath(present), kept.filePath(present));
      swap->kept_.push_back(present);
    }
  }
  swap->record(storage::RestoreJournal::State::Placing);
  for (const QString& name : staged) {
    move(QDir(stagingDir).filePath(name), data.filePath(name));
    swap->movedIn_.push_back(name);
  }
  platform::syncPath(dataDir);
  swap->record(storage::RestoreJournal::State::Swapped);
  swap->complete_ = true;
  return swap;
}

void RestoreSwap::record(storage::RestoreJournal::State state)
{
  storage::RestoreJournal::Record r;
  r.state = state;
  r.keepDir = QFileInfo(keepDir_).fileName();
  r.stagingDir = stagingName_;
  r.managed = managed_;
  r.kept = QStringList(kept_.begin(), kept_.end());
  QString why;
  if (!storage::RestoreJournal::write(dataDir_, r, &why))
    throw EFileError(kMoveFailed, QLatin1String(storage::RestoreJournal::kFileName), why);
}

void RestoreSwap::commit()
{
  decided_ = true;
  platform::removeFolder(keepDir_);
  storage::RestoreJournal::remove(dataDir_);
}

void RestoreSwap::rollback()
{
  decided_ = true;
  // A swap that went through says it is being undone (its record said
  // "swapped", which finishes); one that failed on the way already has the
  // record of the step it stopped at.
  if (complete_) {
    try {
      record(storage::RestoreJournal::State::Undoing);
    } catch (const EFileError&) {
      // The undo goes on.
    }
  }
  putBack();
  storage::RestoreJournal::remove(dataDir_);
}

// Once apply() went through, every file under a managed name came after it
// (the old ones are all in the keep folder); before that, only the files
// already moved in are ours to remove.
void RestoreSwap::putBack()
{
  const QDir data(dataDir_);
  if (complete_) {
    for (const QString& name : managed_)
      for (const QString& present : BackupFiles::matching(dataDir_, name))
        QFile::remove(data.filePath(present));
  } else {
    for (const QString& name : movedIn_)
      QFile::remove(data.filePath(name));
  }
  const QDir kept(keepDir_);
  bool all = true;
  for (const QString& name : kept_)
    all = platform::moveFile(kept.filePath(name), data.filePath(name)) && all;
  if (all)
    platform::removeFolder(keepDir_);
}

}  // namespace backup
