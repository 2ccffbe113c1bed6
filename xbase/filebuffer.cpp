#include "xbase/filebuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xbase {

FileBuffer::FileBuffer(File file) : file_(std::move(file)) {
  if (file_.isOpen()) fileSize_ = file_.size();
}

void FileBuffer::setMapped(bool on) {
  mapped_ = on && enabled_;
  map_ = File::Mapping();
}

void FileBuffer::setBuffered(bool on) {
  if (on == enabled_) return;
  if (!on) {
    flush();
    mapped_ = false;
    map_ = File::Mapping();
    enabled_ = false;
    return;  // unbuffered reads and writes ask the file itself
  }
  enabled_ = true;
  fileSize_ = file_.size();
  tailStart_ = fileSize_;
  checkInvariants();
}

void FileBuffer::bufferFrom(uint64_t end) {
  if (enabled_) flush();
  enabled_ = true;
  fileSize_ = end;
  tailStart_ = end;
}

size_t FileBuffer::readAt(uint64_t offset, void* buf, size_t n) const {
  if (mapped_ && offset + n <= std::min(fileSize_, tailStart_)) {
    if (offset + n > map_.size()) map_ = file_.map(std::min(fileSize_, tailStart_));
    std::memcpy(buf, map_.data() + offset, n);
    return n;
  }
  return readAtUnmapped(offset, buf, n);
}

size_t FileBuffer::readAtUnmapped(uint64_t offset, void* buf, size_t n) const {
  if (tail_.empty()) return file_.readAt(offset, buf, n);
  auto* out = static_cast<char*>(buf);
  size_t done = 0;
  if (offset < tailStart_) {
    size_t direct = static_cast<size_t>(std::min<uint64_t>(n, tailStart_ - offset));
    size_t got = file_.readAt(offset, out, direct);
    if (got < direct) return got;
    done = direct;
  }
  uint64_t pos = offset + done;
  uint64_t end = tailStart_ + tail_.size();
  if (done < n && pos < end) {
    size_t take = static_cast<size_t>(std::min<uint64_t>(n - done, end - pos));
    std::memcpy(out + done, tail_.data() + (pos - tailStart_), take);
    done += take;
  }
  return done;
}

void FileBuffer::readExact(uint64_t offset, void* buf, size_t n) const {
  if (tail_.empty()) return file_.readExact(offset, buf, n);
  size_t got = readAt(offset, buf, n);
  if (got != n)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + file_.path() + ": " + std::to_string(n) +
                " bytes expected at offset " + std::to_string(offset) +
                ", the file ends after " + std::to_string(got));
}

void FileBuffer::writeAt(uint64_t offset, const void* buf, size_t n) {
  const auto* in = static_cast<const char*>(buf);
  if (!enabled_) {
    file_.writeAt(offset, in, n);
    return;
  }
  if (tail_.empty()) tailStart_ = std::max(tailStart_, fileSize_);
  size_t done = 0;
  if (offset < tailStart_) {
    size_t direct = static_cast<size_t>(std::min<uint64_t>(n, tailStart_ - offset));
    file_.writeAt(offset, in, direct);
    done = direct;
  }
  if (done < n) {
    uint64_t pos = offset + done;
    uint64_t rel = pos - tailStart_;
    size_t rest = n - done;
    if (rel == tail_.size()) {
      tail_.append(in + done, rest);  // the usual case: no zero fill first
    } else {
      if (rel + rest > tail_.size()) tail_.resize(static_cast<size_t>(rel + rest), '\0');
      std::memcpy(tail_.data() + rel, in + done, rest);
    }
  }
  if (tail_.size() >= kLimit) flush();
}

uint64_t FileBuffer::logicalSize() const {
  if (!enabled_) return file_.size();
  return std::max(fileSize_, tailStart_ + tail_.size());
}

void FileBuffer::flush() {
  if (tail_.empty()) return;
  file_.writeAt(tailStart_, tail_.data(), tail_.size());
  tailStart_ += tail_.size();
  fileSize_ = std::max(fileSize_, tailStart_);
  tail_.clear();
  checkInvariants();
}

void FileBuffer::discard() {
  tail_.clear();
  fileSize_ = file_.size();
  tailStart_ = fileSize_;
}

void FileBuffer::truncate(uint64_t length) {
  flush();
  map_ = File::Mapping();  // (4)
  file_.truncate(length);
  fileSize_ = length;
  tailStart_ = length;
}

void FileBuffer::checkInvariants() const {
#ifndef NDEBUG
  assert(enabled_ || tail_.empty());  // (2)
  assert(!mapped_ || enabled_);       // (4)
#endif
}

}  // namespace xbase
