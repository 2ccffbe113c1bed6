// RestoreSwap: puts restored files in place of the live ones so that the
// old ones can come back.
//
// apply() moves every file of the data directory named in the managed set
// (names compared ignoring case) into a keep folder inside the data
// directory ("restauracao-<time>.ant"), then moves the staged files in. All
// moves are renames inside one file system. Any failure puts everything
// back before it throws.
//
// Afterwards exactly one of:
//   commit()    the restore stands: the keep folder is deleted;
//   rollback()  the restored files (and anything since made under a managed
//               name, such as rebuilt indexes) are removed and the old ones
//               moved back.
// An object destroyed undecided rolls back.
//
// The swap keeps its record in the data folder (storage/restorejournal.h)
// from before its first move until it is decided: a program that dies on
// the way leaves it, and the next open of the session (or the admin
// program) finishes or undoes the swap from it.
#pragma once

#include "storage/restorejournal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace backup {

class RestoreSwap {
public:
  // `staged`: names of the files in `stagingDir`, each going to
  // `dataDir` + the same name. `setAside`: more names whose files leave the
  // data directory (files deleted by a restore, index files). Throws
  // EFileError.
  static std::unique_ptr<RestoreSwap> apply(const QString& dataDir, const QString& stagingDir,
                                            const QStringList& staged, const QStringList& setAside);
  ~RestoreSwap();
  RestoreSwap(const RestoreSwap&) = delete;
  RestoreSwap& operator=(const RestoreSwap&) = delete;

  void commit();
  void rollback();

  // The archive restored and its file date (set by whoever restored it).
  QString archivePath;
  QDateTime archiveDate;

  const QString& keepDir() const { return keepDir_; }

private:
  RestoreSwap(QString dataDir, QString keepDir, QStringList managed);
  void putBack();
  // Writes the swap's record in `state`; throws EFileError.
  void record(storage::RestoreJournal::State state);

  QString dataDir_;
  QString keepDir_;
  QStringList managed_;
  QString stagingName_;
  std::vector<QString> kept_;     // names moved into the keep folder
  std::vector<QString> movedIn_;  // staged names moved into the data directory
  bool complete_ = false;         // apply() went through
  bool decided_ = false;
};

}  // namespace backup
