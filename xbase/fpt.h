// FptFile: the memo file of a table — FoxPro .fpt files (read and write) and
// the dBase .dbt memo files of older tables (read only). A record's memo field
// holds the number of the block where its text starts.
//
// FoxPro .fpt layout (integers big-endian):
//
//   Header (block 0, always 512 bytes whatever the block size)
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block: where the next memo is appended
//   4       2     unused, zero
//   6       2     block size in bytes (512 for the tables we create; any
//                 size is read)
//   8       504   unused, zero
//
//   Memo (starts on a block boundary, at block * block size)
//   OFFSET  SIZE  DESCRIPTION
//   0       4     type: 1 text, 0 picture, 2 object
//   4       4     length of the data in bytes
//   8       n     data, then zero padding up to the next block boundary
//
// dBase III .dbt: 512-byte blocks, header bytes 0-3 next free block
// (little-endian); a memo is text ended by 0x1A. dBase IV .dbt: block size at
// header offset 20 (little-endian); each memo starts with FF FF 08 00 and a
// little-endian length that counts these 8 bytes.
//
// Writing follows the FoxPro-compatible engines: a memo that still fits the
// blocks it occupies is rewritten in place (the rest of its old blocks is left
// as it was); a longer one is appended at the end and its old blocks are left
// orphaned. An empty memo is no memo (block 0).
//
// Invariants:
//  (1) blockSize_ >= 1 and firstBlock() * blockSize_ >= 512 (the header is
//      never handed out as a memo).
//  (2) nextFree_ >= firstBlock(); after an append nextFree_ * blockSize_ is
//      the logical file size.
//  (3) A block number read from a record is checked against the file size
//      before use: a memo never reads past the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/filebuffer.h"

namespace xbase {

class FptFile {
public:
  enum class Kind { Fpt, Dbt3, Dbt4 };

  FptFile() = default;
  FptFile(FptFile&&) noexcept = default;
  FptFile& operator=(FptFile&&) noexcept = default;
  ~FptFile();

  static FptFile open(const std::string& path, File::Mode mode, Kind kind = Kind::Fpt);
  static FptFile create(const std::string& path, uint32_t blockSize = 512);

  Kind kind() const { return kind_; }
  uint32_t blockSize() const { return blockSize_; }
  uint32_t nextFreeBlock() const { return nextFree_; }
  uint32_t firstBlock() const { return (512 + blockSize_ - 1) / blockSize_; }
  const std::string& path() const { return buf_.path(); }
  File& file() { return buf_.file(); }

  void setBuffered(bool on) { buf_.setBuffered(on); }
  // Holds the memos appended until endBatch() and writes them, and the
  // header, in one go (shared mode: call under the memo lock).
  void beginBatch() { buf_.bufferFrom(blockOffset(nextFree_)); }
  void endBatch() {
    buf_.setBuffered(false);
    flush();
  }
  // Reads through a 1 MB window (for scans that visit memos in file order,
  // such as pack or a dump); only while no other process writes the file.
  void setReadAhead(bool on);

  // Re-reads the next free block (another process may have appended).
  void reloadHeader();

  // The memo starting at `block` (0 = empty). Throws Error("Error reading
  // file ...") when the block or its length lies beyond the end of the file.
  std::string read(uint32_t block) const;
  void read(uint32_t block, std::string& out) const;
  // Stored length of the memo at `block`, without reading its data.
  uint32_t length(uint32_t block) const;
  // The integrity check of one memo pointer (FoxPro memo files): the memo
  // starts after the header and before the next free block, its header
  // names a memo type (0, 1 or 2), and its data ends before the next free
  // block and the end of the file. A pointer into the free space after the
  // last memo is damage even when the bytes there happen to read. Throws
  // Error (DamagedData / ReadFailed) saying what is wrong.
  void verify(uint32_t block) const;

  // Stores `data` for a field whose memo is now at `oldBlock` and returns the
  // block to store in the record (0 for empty data).
  uint32_t write(uint32_t oldBlock, std::string_view data, uint32_t type = 1);
  // Appends a memo at the end (pack, restructure).
  uint32_t append(std::string_view data, uint32_t type = 1);

  // Pack: memos copied as they are, whole blocks at a time, to consecutive
  // blocks from firstBlock(); endCopy() sets the next free block, makes the
  // file end there and writes the header.
  void copyIn(uint32_t block, const char* data, size_t bytes);
  void endCopy(uint32_t nextFree);

  void flush();
  void sync();
  void checkInvariants() const;

private:
  void writeHeader();
  uint64_t blockOffset(uint32_t block) const { return uint64_t(block) * blockSize_; }
  [[noreturn]] void damaged(uint32_t block, const std::string& why) const;
  // Reads n bytes; false when the file ends first.
  bool readBytes(uint64_t offset, void* buf, size_t n) const;
  uint64_t currentSize() const;

  FileBuffer buf_;
  Kind kind_ = Kind::Fpt;
  uint32_t blockSize_ = 512;
  uint32_t nextFree_ = 1;
  bool headerDirty_ = false;
  bool readOnly_ = false;
  bool readAhead_ = false;
  mutable std::string window_;      // bytes [windowStart_, + size) when reading ahead
  mutable uint64_t windowStart_ = 0;
  mutable uint64_t knownSize_ = 0;  // file size cached while reading ahead
  std::string scratch_;             // one memo as written (header, text, padding)
};

}  // namespace xbase
