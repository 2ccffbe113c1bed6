#include "xbase/tablelock.h"

#include <utility>

namespace xbase {

ByteLock::ByteLock(File& file, uint64_t offset, uint64_t length, bool exclusive,
                   const LockPolicy& policy, const std::string& what) {
  if (!file.tryLock(offset, length, exclusive, policy.attempts, policy.delayMs))
    throw Error(ErrorKind::Locked, what + " is locked by another user (" + file.path() + ", " +
                std::to_string(policy.attempts) + " attempts)");
  file_ = &file;
  offset_ = offset;
  length_ = length;
}

ByteLock::ByteLock(ByteLock&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), offset_(other.offset_), length_(other.length_) {}

ByteLock& ByteLock::operator=(ByteLock&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::exchange(other.file_, nullptr);
    offset_ = other.offset_;
    length_ = other.length_;
  }
  return *this;
}

ByteLock::~ByteLock() { release(); }

void ByteLock::release() {
  if (!file_) return;
  File* f = std::exchange(file_, nullptr);
  try {
    f->unlock(offset_, length_);
  } catch (const Error&) {
    // The lock dies with the file description anyway.
  }
}

}  // namespace xbase
