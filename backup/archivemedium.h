// Where archives and the files they hold are read and written. The writer,
// the reader and the services see files only through this interface, so a
// test can put them on a disk that fills up or fails (the program uses
// DiskMedium).
#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace backup {

class MediumFile {
public:
  virtual ~MediumFile() = default;
  // Bytes read, 0 at the end, -1 on error.
  virtual qint64 read(char* data, qint64 size) = 0;
  // Bytes written. Fewer than asked (or -1 with nothing written) when the
  // medium is full or failed; full() tells which.
  virtual qint64 write(const char* data, qint64 size) = 0;
  virtual bool full() const = 0;
  virtual bool seek(qint64 pos) = 0;
  virtual qint64 pos() const = 0;
  virtual qint64 size() const = 0;
  virtual bool truncate(qint64 size) = 0;
  // Flushes and closes; false when that failed.
  virtual bool close() = 0;
  virtual QDateTime lastModified() const = 0;
  virtual int errorCode() const = 0;
  virtual QString errorString() const = 0;
};

class ArchiveMedium {
public:
  virtual ~ArchiveMedium() = default;
  // Opens for reading; null when it cannot (`error` says why).
  virtual std::unique_ptr<MediumFile> openRead(const QString& path, QString* error = nullptr) = 0;
  // Creates (or truncates) for writing and reading back.
  virtual std::unique_ptr<MediumFile> create(const QString& path, QString* error = nullptr) = 0;
  // Opens an existing file for writing at its end.
  virtual std::unique_ptr<MediumFile> openAppend(const QString& path, QString* error = nullptr) = 0;
  // Free bytes on the medium holding `path`; nullopt when unknown.
  virtual std::optional<qint64> freeSpace(const QString& path) = 0;
  virtual bool exists(const QString& path) = 0;
  // Creates a folder and the levels above it that are missing; true when it
  // exists afterwards (`error` says why not).
  virtual bool makeFolder(const QString& path, QString* error = nullptr) = 0;
  // Replaces `to` when it exists.
  virtual bool rename(const QString& from, const QString& to, QString* error = nullptr) = 0;
  virtual bool remove(const QString& path) = 0;
  virtual bool setModified(const QString& path, const QDateTime& when) = 0;
};

}  // namespace backup
