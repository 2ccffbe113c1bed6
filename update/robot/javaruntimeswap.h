// Puts a waiting new Java runtime of the robot in place.
//
// For "java/jre64" and then "java/jre" under the parent directory: when the
// folder's name + ".novo" exists, the current folder is renamed to name +
// ".velho", the new one renamed to the name, and only then the old copy is
// deleted. When the new folder cannot be renamed in, the old one is renamed
// back, so there is always a runtime under the name (a stale ".velho" left
// by an earlier swap is deleted first). The first failure ends the swap and
// is logged; the program goes on with the runtime it has.
#pragma once

#include <QString>

#include <functional>

namespace update {

class JavaRuntimeSwap {
public:
  // The file operations, replaceable by tests to make a step fail.
  struct FileOps {
    std::function<bool(const QString&)> exists;
    std::function<bool(const QString& from, const QString& to)> rename;
    std::function<bool(const QString&)> removeFolder;  // true when gone afterwards
  };
  static FileOps systemFileOps();

  using Log = std::function<void(const QString&)>;

  JavaRuntimeSwap(QString parentDir, Log log, FileOps ops = systemFileOps());

  // True when nothing failed (also when nothing was waiting).
  bool run();

private:
  void swap(const QString& folder);  // throws core::Error

  QString parentDir_;
  Log log_;
  FileOps ops_;
};

}  // namespace update
