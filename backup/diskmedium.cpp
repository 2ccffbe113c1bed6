/*
 * Backs the archive medium with the local file system. Each open call wraps a QFile in a DiskFile
 * opened unbuffered, so a short write shows at the call that meets it and is marked as a full
 * disk. The other calls go straight to Qt or to the platform helpers. rename syncs the file before
 * the move and the target's folder after it.
 */
#include "backup/diskmedium.h"

#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace backup {

namespace {

class DiskFile : public MediumFile {
public:
  explicit DiskFile(const QString& path) : file_(path) {}

  bool open(QIODevice::OpenMode mode, QString* error)
  {
    // Unbuffered is added to every mode, so each write reaches the file at once rather than
    // failing later at a flush.
    if (file_.open(mode | QIODevice::Unbuffered))
      return true;
    if (error)
      *error = file_.errorString();
    return false;
  }

  qint64 read(char* data, qint64 size) override { return file_.read(data, size); }
  qint64 write(const char* data, qint64 size) override
  {
    const qint64 n = file_.write(data, size);
    // A short write counts as full when some bytes went out or the device reports ResourceError.
    // For example, 1000 of 4096 bytes written sets full_, while -1 with any other error leaves it
    // false.
    full_ = n < size && (n >= 0 || file_.error() == QFileDevice::ResourceError);
    return n;
  }
  bool full() const override { return full_; }
  bool seek(qint64 pos) override { return file_.seek(pos); }
  qint64 pos() const override { return file_.pos(); }
  qint64 size() const override { return file_.size(); }
  bool truncate(qint64 size) override { return file_.resize(size); }
  bool close() override
  {
    if (!file_.isOpen())
      return true;
    const bool flushed = file_.flush();
    file_.close();
    // Success needs both a good flush and no error left on the device after close.
    return flushed && file_.error() == QFileDevice::NoError;
  }
  QDateTime lastModified() const override { return file_.fileTime(QFileDevice::FileModificationTime); }
  int errorCode() const override { return int(file_.error()); }
  QString errorString() const override { return file_.errorString(); }

private:
  QFile file_;
  bool full_ = false;
};

std::unique_ptr<MediumFile> openAs(const QString& path, QIODevice::OpenMode mode, QString* error)
{
  auto f = std::make_unique<DiskFile>(path);
  if (!f->open(mode, error))
    return nullptr;
  return f;
}

}  // namespace

std::unique_ptr<MediumFile> DiskMedium::openRead(const QString& path, QString* error)
{
  return openAs(path, QIODevice::ReadOnly, error);
}

std::unique_ptr<MediumFile> DiskMedium::create(const QString& path, QString* error)
{
  // Truncate empties an existing file, so a second create of the same path starts it over.
  return openAs(path, QIODevice::ReadWrite | QIODevice::Truncate, error);
}

std::unique_ptr<MediumFile> DiskMedium::openAppend(const QString& path, QString* error)
{
  return openAs(path, QIODevice::WriteOnly | QIODevice::Append, error);
}

std::optional<qint64> DiskMedium::freeSpace(const QString& path)
{
  const QStorageInfo info(QFileInfo(path).absolutePath());
  if (!info.isValid() || !info.isReady())
    return std::nullopt;
  return info.bytesAvailable();
}

bool DiskMedium::exists(const QString& path) { return QFileInfo(path).isFile(); }

bool DiskMedium::makeFolder(const QString& path, QString* error) { return platform::createPath(path, error); }

bool DiskMedium::rename(const QString& from, const QString& to, QString* error)
{
  // The file's bytes on the disk before its name commits it (power loss).
  platform::syncPath(from);
  if (!platform::moveFile(from, to, error))
    return false;
  // Syncing the target's folder makes the renamed entry itself survive power loss.
  platform::syncPath(QFileInfo(to).absolutePath());
  return true;
}

bool DiskMedium::remove(const QString& path) { return QFile::remove(path); }

bool DiskMedium::setModified(const QString& path, const QDateTime& when)
{
  QFile f(path);
  // A missing or read-only file cannot be opened read-write, so its time is left and false is
  // returned.
  if (!f.open(QIODevice::ReadWrite))
    return false;
  return f.setFileTime(when, QFileDevice::FileModificationTime);
}

}  // namespace backup
