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
// A program that dies between apply() and commit() leaves the keep folder;
// it is never deleted by anyone but commit().
#pragma once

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

  QString dataDir_;
  QString keepDir_;
  QStringList managed_;
  std::vector<QString> kept_;     // names moved into the keep folder
  std::vector<QString> movedIn_;  // staged names moved into the data directory
  bool complete_ = false;         // apply() went through
  bool decided_ = false;
};

}  // namespace backup
