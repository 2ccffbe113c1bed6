// ArchiveTest: the backup test ("Testar Integridade"). Every block is
// extracted to nowhere: each zlib stream must run to its end, exactly over
// its compressed size, produce exactly the size its header gives and pass
// its checksum; the archive must hold every file a backup always holds.
// Only archives of this program's format are tested: the older 'D' ones are
// refused with a message.
//
// The outcome is shown through the prompt: "Sua cópia de segurança está OK
// !", or what was wrong. Needs no data directory.
#pragma once

#include "backup/archivemedium.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace core {
class Prompt;
}
namespace storage {
class ProgressReporter;
}

namespace backup {

class ArchiveTest {
  Q_DECLARE_TR_FUNCTIONS(ArchiveTest)
public:
  using Log = std::function<void(const QString&)>;

  ArchiveTest(core::Prompt& prompt, ArchiveMedium& medium, storage::ProgressReporter* progress = nullptr,
              Log log = {})
      : prompt_(prompt), medium_(medium), progress_(progress), log_(std::move(log)) {}

  // True when the archive is sound.
  bool run(const QString& archivePath);
  // What the last sound archive holds: its files and the bytes they take
  // once restored (what a restore needs on the disk).
  int files() const { return files_; }
  qint64 totalSize() const { return totalSize_; }

private:
  int files_ = 0;
  qint64 totalSize_ = 0;
  void fail(const QString& message, const QString& detail);

  core::Prompt& prompt_;
  ArchiveMedium& medium_;
  storage::ProgressReporter* progress_;
  Log log_;
};

}  // namespace backup
