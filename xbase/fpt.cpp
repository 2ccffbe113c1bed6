#include "xbase/fpt.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xbase {

namespace {

constexpr uint32_t kHeader = 512;

uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void putBe32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

}  // namespace

FptFile::~FptFile() {
  if (!buf_.file().isOpen() || readOnly_) return;
  try {
    flush();
  } catch (const Error&) {
    // Reported by an explicit flush(); nothing to do in a destructor.
  }
}

FptFile FptFile::open(const std::string& path, File::Mode mode, Kind kind) {
  FptFile fpt;
  fpt.buf_ = FileBuffer(File::open(path, mode));
  fpt.kind_ = kind;
  fpt.readOnly_ = mode == File::Mode::ReadOnly || kind != Kind::Fpt;
  unsigned char h[kHeader] = {};
  size_t got = fpt.buf_.readAt(0, h, kHeader);
  if (got < 24)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + path + ": the memo file header is cut short (" +
                std::to_string(got) + " bytes)");
  switch (kind) {
    case Kind::Fpt:
      fpt.nextFree_ = be32(h);
      fpt.blockSize_ = (uint32_t(h[6]) << 8) | h[7];
      break;
    case Kind::Dbt3:
      fpt.nextFree_ = le32(h);
      fpt.blockSize_ = 512;
      break;
    case Kind::Dbt4:
      fpt.nextFree_ = le32(h);
      fpt.blockSize_ = uint32_t(h[20]) | (uint32_t(h[21]) << 8);
      if (fpt.blockSize_ == 0) fpt.blockSize_ = 512;
      break;
  }
  if (fpt.blockSize_ == 0) throw Error(ErrorKind::DamagedData, path + " is not a memo file: block size 0");
  fpt.nextFree_ = std::max(fpt.nextFree_, fpt.firstBlock());
  fpt.checkInvariants();
  return fpt;
}

FptFile FptFile::create(const std::string& path, uint32_t blockSize) {
  if (blockSize == 0 || blockSize > 65535) throw Error(ErrorKind::InvalidArgument, "Invalid memo block size");
  FptFile fpt;
  fpt.buf_ = FileBuffer(File::create(path));
  fpt.kind_ = Kind::Fpt;
  fpt.blockSize_ = blockSize;
  fpt.nextFree_ = fpt.firstBlock();
  unsigned char h[kHeader] = {};
  putBe32(h, fpt.nextFree_);
  h[6] = uint8_t(blockSize >> 8);
  h[7] = uint8_t(blockSize);
  fpt.buf_.writeAt(0, h, kHeader);
  // Block sizes above 512 keep the header in a whole block.
  uint64_t firstData = uint64_t(fpt.firstBlock()) * blockSize;
  if (firstData > kHeader) {
    std::string pad(firstData - kHeader, '\0');
    fpt.buf_.writeAt(kHeader, pad.data(), pad.size());
  }
  fpt.checkInvariants();
  return fpt;
}

void FptFile::reloadHeader() {
  assert(!buf_.buffered());
  unsigned char h[4];
  buf_.readExact(0, h, 4);
  uint32_t next = kind_ == Kind::Fpt ? be32(h) : le32(h);
  nextFree_ = std::max(next, firstBlock());
}

void FptFile::setReadAhead(bool on) {
  readAhead_ = on;
  window_.clear();
  knownSize_ = 0;
}

uint64_t FptFile::currentSize() const {
  if (!readAhead_) return buf_.logicalSize();
  if (knownSize_ == 0) knownSize_ = buf_.logicalSize();  // nobody else writes meanwhile
  return knownSize_;
}

bool FptFile::readBytes(uint64_t offset, void* buf, size_t n) const {
  constexpr size_t kWindow = 1 << 20;
  if (!readAhead_ || n > kWindow / 2) return buf_.readAt(offset, buf, n) == n;
  if (offset < windowStart_ || offset + n > windowStart_ + window_.size()) {
    window_.resize(kWindow);
    window_.resize(buf_.readAt(offset, window_.data(), kWindow));
    windowStart_ = offset;
    if (n > window_.size()) return false;
  }
  std::memcpy(buf, window_.data() + (offset - windowStart_), n);
  return true;
}

void FptFile::damaged(uint32_t block, const std::string& why) const {
  throw Error(ErrorKind::ReadFailed, "Error reading file " + buf_.path() + ": memo block " + std::to_string(block) +
              " " + why);
}

uint32_t FptFile::length(uint32_t block) const {
  if (block == 0) return 0;
  if (kind_ != Kind::Fpt) return static_cast<uint32_t>(read(block).size());
  uint64_t size = currentSize();
  uint64_t off = blockOffset(block);
  unsigned char h[8];
  if (block < firstBlock() || off + 8 > size || !readBytes(off, h, 8))
    damaged(block, "lies beyond the end of the file");
  uint32_t len = be32(h + 4);
  if (off + 8 + uint64_t(len) > size)
    damaged(block, "claims " + std::to_string(len) + " bytes, past the end of the file");
  return len;
}

void FptFile::verify(uint32_t block) const {
  const uint32_t len = length(block);
  if (block == 0 || kind_ != Kind::Fpt) return;
  if (block >= nextFree_)
    damaged(block, "lies in the free space after the last memo (next free block " + std::to_string(nextFree_) + ")");
  unsigned char h[8];
  readBytes(blockOffset(block), h, 8);
  const uint32_t type = be32(h);
  if (type > 2) damaged(block, "has no memo header (type " + std::to_string(type) + ")");
  if (blockOffset(block) + 8 + uint64_t(len) > blockOffset(nextFree_))
    damaged(block, "claims " + std::to_string(len) + " bytes, past the next free block " + std::to_string(nextFree_));
}

std::string FptFile::read(uint32_t block) const {
  std::string out;
  read(block, out);
  return out;
}

void FptFile::read(uint32_t block, std::string& out) const {
  out.clear();
  if (block == 0) return;
  if (block < firstBlock()) damaged(block, "lies inside the memo file header");
  uint64_t off = blockOffset(block);
  switch (kind_) {
    case Kind::Fpt: {
      // (3) A short read means the memo runs past the end of the file; only
      // a length too large to hold in memory on trust is checked first.
      unsigned char h[8];
      if (!readBytes(off, h, 8)) damaged(block, "lies beyond the end of the file");
      uint32_t len = be32(h + 4);
      if (len > (1u << 24) && off + 8 + uint64_t(len) > currentSize())
        damaged(block, "claims " + std::to_string(len) + " bytes, past the end of the file");
      out.resize(len);
      if (len && !readBytes(off + 8, out.data(), len)) {
        out.clear();
        damaged(block, "claims " + std::to_string(len) + " bytes, past the end of the file");
      }
      return;
    }
    case Kind::Dbt3: {
      const uint64_t size = currentSize();
      if (off >= size) damaged(block, "lies beyond the end of the file");
      char chunk[512];
      for (uint64_t pos = off; pos < size;) {
        size_t got = buf_.readAt(pos, chunk, sizeof chunk);
        if (got == 0) break;
        const char* end = static_cast<const char*>(std::memchr(chunk, 0x1A, got));
        if (end) {
          out.append(chunk, size_t(end - chunk));
          return;
        }
        out.append(chunk, got);
        pos += got;
      }
      return;  // unterminated: the text runs to the end of the file
    }
    case Kind::Dbt4: {
      const uint64_t size = currentSize();
      if (off + 8 > size) damaged(block, "lies beyond the end of the file");
      unsigned char h[8];
      buf_.readExact(off, h, 8);
      if (h[0] != 0xFF || h[1] != 0xFF || h[2] != 0x08 || h[3] != 0x00)
        damaged(block, "does not start a memo");
      uint32_t len = le32(h + 4);
      if (len < 8 || off + uint64_t(len) > size)
        damaged(block, "claims " + std::to_string(len) + " bytes, past the end of the file");
      out.resize(len - 8);
      if (len > 8 && !readBytes(off + 8, out.data(), len - 8))
        damaged(block, "claims " + std::to_string(len) + " bytes, past the end of the file");
      return;
    }
  }
}

uint32_t FptFile::write(uint32_t oldBlock, std::string_view data, uint32_t type) {
  if (readOnly_) throw Error(ErrorKind::ReadOnly, "Memo file " + buf_.path() + " is read only");
  window_.clear();
  knownSize_ = 0;
  if (data.empty()) return 0;
  if (data.size() > 0x7FFFFFF0u) throw Error(ErrorKind::LimitExceeded, "Memo too long");
  if (oldBlock >= firstBlock()) {
    auto blocksFor = [this](uint64_t len) { return (len + 8 + blockSize_ - 1) / blockSize_; };
    uint64_t size = buf_.logicalSize();
    uint64_t off = blockOffset(oldBlock);
    if (off + 8 <= size) {
      unsigned char h[8];
      buf_.readExact(off, h, 8);
      uint32_t oldLen = be32(h + 4);
      if (off + 8 + uint64_t(oldLen) <= size && blocksFor(data.size()) <= blocksFor(oldLen)) {
        scratch_.resize(8 + data.size());
        auto* p = reinterpret_cast<unsigned char*>(scratch_.data());
        putBe32(p, type);
        putBe32(p + 4, uint32_t(data.size()));
        std::memcpy(p + 8, data.data(), data.size());
        buf_.writeAt(off, scratch_.data(), scratch_.size());
        return oldBlock;
      }
    }
  }
  return append(data, type);
}

uint32_t FptFile::append(std::string_view data, uint32_t type) {
  if (readOnly_) throw Error(ErrorKind::ReadOnly, "Memo file " + buf_.path() + " is read only");
  window_.clear();
  knownSize_ = 0;
  if (data.empty()) return 0;
  uint64_t blocks = (data.size() + 8 + blockSize_ - 1) / blockSize_;
  if (uint64_t(nextFree_) + blocks > 0xFFFFFFFFull) throw Error(ErrorKind::LimitExceeded, "Memo file " + buf_.path() + " is full");
  uint32_t block = nextFree_;
  // Header, text and zero padding to the block boundary in one write.
  scratch_.assign(size_t(blocks * blockSize_), '\0');
  auto* p = reinterpret_cast<unsigned char*>(scratch_.data());
  putBe32(p, type);
  putBe32(p + 4, uint32_t(data.size()));
  std::memcpy(p + 8, data.data(), data.size());
  buf_.writeAt(blockOffset(block), scratch_.data(), scratch_.size());
  nextFree_ = uint32_t(block + blocks);
  headerDirty_ = true;
  if (!buf_.buffered()) writeHeader();
  checkInvariants();
  return block;
}

void FptFile::copyIn(uint32_t block, const char* data, size_t bytes) {
  if (readOnly_) throw Error(ErrorKind::ReadOnly, "Memo file " + buf_.path() + " is read only");
  assert(block >= firstBlock());
  buf_.writeAt(blockOffset(block), data, bytes);
}

void FptFile::endCopy(uint32_t nextFree) {
  nextFree_ = std::max(nextFree, firstBlock());
  buf_.flush();
  buf_.truncate(blockOffset(nextFree_));  // also extends a last memo without padding
  headerDirty_ = true;
  flush();
  checkInvariants();
}

void FptFile::writeHeader() {
  unsigned char h[4];
  putBe32(h, nextFree_);
  buf_.writeAt(0, h, 4);
  headerDirty_ = false;
}

void FptFile::flush() {
  if (readOnly_) return;
  buf_.flush();
  if (headerDirty_) writeHeader();
}

void FptFile::sync() {
  flush();
  buf_.file().sync();
}

void FptFile::checkInvariants() const {
#ifndef NDEBUG
  assert(blockSize_ >= 1 && uint64_t(firstBlock()) * blockSize_ >= 512);  // (1)
  assert(nextFree_ >= firstBlock());                                        // (2)
#endif
}

}  // namespace xbase
