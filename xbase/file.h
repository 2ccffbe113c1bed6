// The engine's own thin file-and-lock layer: positioned reads and writes,
// size, truncation, flush, and byte-range locks on open-file-description
// locks (F_OFD_SETLK), so locks hold between processes and between two opens
// of the same file inside one process.
//
// Every system call of the engine goes through here. Tests can wrap a File
// with a FaultPlan to make the n-th write fail or stop short, which is how the
// engine's error paths are exercised.
#pragma once

#include "xbase/error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xbase {

// Fault injection for tests: the write with the given ordinal (1-based,
// counted per File) fails, or writes only `shortBytes` bytes and then fails.
struct FaultPlan {
  uint64_t failWriteNumber = 0;  // 0 = never
  size_t shortBytes = 0;         // bytes actually written by the failing write
};

class File {
public:
  enum class Mode { ReadOnly, ReadWrite };

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // Opens an existing file. Throws Error("Error opening: <path>: <reason>").
  static File open(const std::string& path, Mode mode);
  // Creates (truncating) a file for read and write. Throws Error on failure.
  static File create(const std::string& path);

  // Whole-file operations the engine needs (pack writes to a temporary file
  // and renames it over the old one).
  static bool exists(const std::string& path);  // a regular file is there
  static void remove(const std::string& path);  // missing file is not an error
  static void rename(const std::string& from, const std::string& to);
  // fsync of a folder: names created, renamed or removed in it survive a
  // power loss. Throws Error.
  static void syncDirectory(const std::string& dir);

  // Whether `path` names the file this File has open (same device and
  // inode); false once it was renamed away or replaced by another file.
  bool isAt(const std::string& path) const;

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Reads up to n bytes at offset; returns the count read (short at EOF).
  size_t readAt(uint64_t offset, void* buf, size_t n) const;
  // Reads exactly n bytes or throws Error("Error reading file <path> ...").
  void readExact(uint64_t offset, void* buf, size_t n) const;
  // Writes all n bytes or throws Error.
  void writeAt(uint64_t offset, const void* buf, size_t n);
  uint64_t size() const;
  void truncate(uint64_t length);
  void sync();  // fdatasync

  // Byte-range locks. tryLock makes `attempts` tries `delayMs` apart and
  // returns false when the range stays held by another open description.
  bool tryLock(uint64_t offset, uint64_t length, bool exclusive,
               int attempts = 5, int delayMs = 100);
  void unlock(uint64_t offset, uint64_t length);

  void setFaultPlan(const FaultPlan& plan) { fault_ = plan; writes_ = 0; }

  // A read-only view of the file's bytes in memory, kept coherent with
  // writes through this File (a shared mapping). Tables open exclusively
  // read their records through one, so a scan costs no system call per
  // record.
  class Mapping {
  public:
    Mapping() = default;
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();
    const char* data() const { return data_; }
    uint64_t size() const { return size_; }

  private:
    friend class File;
    const char* data_ = nullptr;
    uint64_t size_ = 0;
  };
  // Maps the first `length` bytes (at most size()). Throws Error.
  Mapping map(uint64_t length) const;


private:
  int fd_ = -1;
  std::string path_;
  FaultPlan fault_;
  uint64_t writes_ = 0;
};

}  // namespace xbase
