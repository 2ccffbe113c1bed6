// DiskMedium: the archive medium of the program, the file system itself.
// Writes are unbuffered, so a full disk shows at the write that meets it.
#pragma once

#include "backup/archivemedium.h"

namespace backup {

class DiskMedium : public ArchiveMedium {
public:
  std::unique_ptr<MediumFile> openRead(const QString& path, QString* error = nullptr) override;
  std::unique_ptr<MediumFile> create(const QString& path, QString* error = nullptr) override;
  std::unique_ptr<MediumFile> openAppend(const QString& path, QString* error = nullptr) override;
  std::optional<qint64> freeSpace(const QString& path) override;
  bool exists(const QString& path) override;
  bool makeFolder(const QString& path, QString* error = nullptr) override;
  bool rename(const QString& from, const QString& to, QString* error = nullptr) override;
  bool remove(const QString& path) override;
  bool setModified(const QString& path, const QDateTime& when) override;
};

}  // namespace backup
