// The engine's file-and-lock layer on POSIX: every system call the engine
// makes on its files is in this file.
//
// Invariants:
//  (1) isOpen() <=> fd_ >= 0; a moved-from File is closed.
//  (2) readAt/writeAt never return after a partial transfer that was not
//      either completed or reported (EINTR and short transfers are retried).
//  (3) Locks are open-file-description locks: they belong to this File, are
//      released by close, and conflict with every other open of the file,
//      in this process or another.
#include "xbase/file.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xbase {

namespace {

std::string reason(int err) { return std::strerror(err); }

}  // namespace

File::File(File&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), fault_(other.fault_),
      writes_(other.writes_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    fault_ = other.fault_;
    writes_ = other.writes_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File File::open(const std::string& path, Mode mode) {
  int flags = (mode == Mode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Error(ErrorKind::CannotOpen, "Error opening: " + path + ": " + reason(errno));
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw Error(ErrorKind::CannotOpen, "Error opening: " + path + ": is a directory");
  }
  File f;
  f.fd_ = fd;
  f.path_ = path;
  return f;
}

File File::create(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw Error(ErrorKind::CannotOpen, "Error creating file " + path + ": " + reason(errno));
  File f;
  f.fd_ = fd;
  f.path_ = path;
  return f;
}

bool File::exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void File::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw Error(ErrorKind::Io, "Error removing file " + path + ": " + reason(errno));
}

void File::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw Error(ErrorKind::Io, "Error renaming file " + from + " to " + to + ": " + reason(errno));
}

void File::syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw Error(ErrorKind::Io, "Error opening: " + dir + ": " + reason(errno));
  const int r = ::fsync(fd);
  const int e = errno;
  ::close(fd);
  if (r != 0) throw Error(ErrorKind::Io, "Error syncing folder " + dir + ": " + reason(e));
}

bool File::isAt(const std::string& path) const {
  assert(isOpen());
  struct stat mine {}, there {};
  if (::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &there) != 0) return false;
  return mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

size_t File::readAt(uint64_t offset, void* buf, size_t n) const {
  assert(isOpen());
  auto* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw Error(ErrorKind::ReadFailed, "Error reading file " + path_ + " at offset " +
                  std::to_string(offset + done) + ": " + reason(errno));
    }
    if (r == 0) break;  // end of file
    done += static_cast<size_t>(r);
  }
  return done;
}

void File::readExact(uint64_t offset, void* buf, size_t n) const {
  size_t got = readAt(offset, buf, n);
  if (got != n)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + path_ + ": " + std::to_string(n) +
                " bytes expected at offset " + std::to_string(offset) +
                ", the file ends after " + std::to_string(got));
}

void File::writeAt(uint64_t offset, const void* buf, size_t n) {
  assert(isOpen());
  const auto* p = static_cast<const char*>(buf);
  ++writes_;
  size_t limit = n;
  bool injected = fault_.failWriteNumber != 0 && writes_ == fault_.failWriteNumber;
  if (injected) limit = std::min(n, fault_.shortBytes);
  size_t done = 0;
  while (done < limit) {
    ssize_t w = ::pwrite(fd_, p + done, limit - done, static_cast<off_t>(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      throw Error(ErrorKind::Io, "Error writing file " + path_ + " at offset " +
                  std::to_string(offset + done) + ": " + reason(errno));
    }
    done += static_cast<size_t>(w);
  }
  if (injected)
    throw Error(ErrorKind::Io, "Error writing file " + path_ + " at offset " + std::to_string(offset) +
                ": injected fault after " + std::to_string(done) + " bytes");
}

uint64_t File::size() const {
  assert(isOpen());
  struct stat st;
  if (::fstat(fd_, &st) != 0)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + path_ + ": " + reason(errno));
  return static_cast<uint64_t>(st.st_size);
}

void File::truncate(uint64_t length) {
  assert(isOpen());
  int r;
  do {
    r = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (r != 0 && errno == EINTR);
  if (r != 0) throw Error(ErrorKind::Io, "Error truncating file " + path_ + ": " + reason(errno));
}

void File::sync() {
  assert(isOpen());
  int r;
  do {
    r = ::fdatasync(fd_);
  } while (r != 0 && errno == EINTR);
  if (r != 0) throw Error(ErrorKind::Io, "Error flushing file " + path_ + ": " + reason(errno));
}

bool File::tryLock(uint64_t offset, uint64_t length, bool exclusive, int attempts,
                   int delayMs) {
  assert(isOpen());
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required by F_OFD_SETLK
  if (attempts < 1) attempts = 1;
  for (int i = 0; i < attempts; ++i) {
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    int err = errno;
    if (err == EINTR) {
      --i;
      continue;
    }
    if (err != EAGAIN && err != EACCES)
      throw Error(ErrorKind::Io, "Error locking file " + path_ + ": " + reason(err));
    if (i + 1 < attempts && delayMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  }
  return false;
}

void File::unlock(uint64_t offset, uint64_t length) {
  assert(isOpen());
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  int r;
  do {
    r = ::fcntl(fd_, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  if (r != 0) throw Error(ErrorKind::Io, "Error unlocking file " + path_ + ": " + reason(errno));
}

File::Mapping::Mapping(Mapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

File::Mapping& File::Mapping::operator=(Mapping&& other) noexcept {
  if (this != &other) {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

File::Mapping::~Mapping() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

File::Mapping File::map(uint64_t length) const {
  assert(isOpen());
  Mapping m;
  if (length == 0) return m;
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) throw Error(ErrorKind::ReadFailed, "Error reading file " + path_ + ": cannot map it: " + reason(errno));
  m.data_ = static_cast<const char*>(p);
  m.size_ = length;
  return m;
}

}  // namespace xbase

