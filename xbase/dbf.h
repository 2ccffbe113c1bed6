// DbfFile: the table file (.dbf) of the FoxPro/Visual FoxPro family — header,
// field list and fixed-length records. It knows nothing of memo contents or
// indexes; the Table layer puts the pieces together.
//
// On-disk layout (integers little-endian):
//
//   Header
//   OFFSET  SIZE  DESCRIPTION
//   0       1     version: 0x03 FoxBASE+/FoxPro/dBase III without memo,
//                 0x30 Visual FoxPro, 0x31 VFP with autoincrement,
//                 0x32 VFP with varchar/varbinary, 0x83 dBase III with memo,
//                 0x8B dBase IV with memo, 0xF5 FoxPro 2 with memo,
//                 0xFB FoxBASE; others are read when the header is sound
//   1       3     date of last update: year within its century (0x1A in
//                 2026, as FoxPro and the reference engine write it),
//                 month, day. Some writers store years since 1900 (0x7E);
//                 a byte of 100 or more can only be that, and is read so
//   4       4     number of records
//   8       2     header length = offset of the first record
//   10      2     record length, deletion flag included
//   12      16    reserved (transaction/encryption/multi-user bytes), zero
//   28      1     table flags: 0x01 structural CDX, 0x02 has memo, 0x04 DBC
//   29      1     code page mark (0x02 = code page 850)
//   30      2     reserved, zero
//   32      32*n  field descriptors, n >= 1
//   32+32n  1     0x0D terminator
//   33+32n  263   Visual FoxPro only (0x30-0x32): database container
//                 backlink, zero when the table is free
//
//   Field descriptor
//   OFFSET  SIZE  DESCRIPTION
//   0       11    name, upper case ASCII, NUL padded
//   11      1     type: C N D L M (and F B I Y T G V Q P 0 in VFP files)
//   12      4     offset of the field inside the record (VFP; 0 elsewhere).
//                 Readers compute offsets from the lengths instead: the
//                 reference engine counts a memo field here with the width
//                 it was declared with (10 in "M 10"), not the 4 bytes it
//                 takes, and we write the same to keep headers identical
//   16      1     length
//   17      1     decimal places
//   18      1     VFP flags: 0x01 system (_NullFlags), 0x02 nullable,
//                 0x04 binary, 0x0C autoincrement
//   19      13    autoincrement next value and step, reserved
//
//   Records follow the header back to back: byte 0 is ' ' (live) or '*'
//   (deleted), then the fields in descriptor order. Character fields are
//   blank padded; N and F are right-aligned ASCII; D is "YYYYMMDD" (8 blanks
//   when empty); L is T/F (blank when empty); a memo field holds the block
//   number in the memo file: 4 bytes binary in VFP files, 10 ASCII digits
//   (right-aligned, blank = none) in dBase/FoxPro 2 files. No 0x1A
//   end-of-file byte is written after the last record; one is tolerated.
//
// Text is stored as code page 850 bytes; the engine does not convert.
//
// Invariants:
//  (1) header length >= 32 + 32 * fields + 1 and record length ==
//      1 + sum(field lengths).
//  (2) Every field lies inside the record: offset + length <= record length.
//  (3) Records 1..recordCount() lie at headerLength + (n-1)*recordLength.
//  (4) The stored record count is written after the record it counts, so a
//      crash leaves a count that is at most too small (mended by
//      repairRecordCount), never one that covers unwritten records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/filebuffer.h"

namespace xbase {

// A field as a table definition names it.
struct FieldDef {
  std::string name;      // up to 10 characters; stored upper case
  char type = 'C';       // C N D L M (F B I Y T G V Q P are read only)
  int length = 0;        // width in bytes (memo fields: ignored on create)
  int decimals = 0;
};

// A field as found in a table file.
struct DbfField {
  std::string name;      // upper case
  char type = 'C';
  uint32_t offset = 0;   // inside the record; the deletion flag is byte 0
  uint32_t storedOffset = 0;  // descriptor bytes 12-15 as written (see create)
  uint32_t length = 0;
  uint32_t decimals = 0;
  uint8_t flags = 0;     // VFP field flags
  int nullBit = -1;      // bit in _NullFlags when the field is nullable
  int varBit = -1;       // bit in _NullFlags telling a V/Q field is short

  bool isMemo() const { return type == 'M' || type == 'G' || type == 'P'; }
  bool isSystem() const { return (flags & 0x01) != 0; }
};

struct DbfHeader {
  uint8_t version = 0x30;
  uint8_t updated[3] = {0, 1, 1};  // year within the century, month, day
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint8_t tableFlags = 0;
  uint8_t codePage = 0;
  std::vector<DbfField> fields;

  bool isVisualFoxPro() const { return version == 0x30 || version == 0x31 || version == 0x32; }
  // The full year of the last update, from either form of the year byte:
  // 100 and up are years since 1900; below, the year within the century
  // closest to `currentYear` that is not more than one year ahead of it.
  int lastUpdateYear(int currentYear) const;
  bool hasMemoFile() const;  // some field needs a memo file
  int fieldIndex(std::string_view name) const;  // case-insensitive; -1 if none
  const DbfField* nullFlagsField() const;
};

struct DbfCreateOptions {
  uint8_t version = 0x30;
  uint8_t codePage = 0x02;        // code page 850
  bool structuralIndex = true;    // table flag 0x01
};

class DbfFile {
public:
  DbfFile() = default;
  DbfFile(DbfFile&&) noexcept = default;
  DbfFile& operator=(DbfFile&&) noexcept = default;
  ~DbfFile();

  // Throws Error("Error opening: ...") when the file cannot be opened and
  // Error("... is not a data file ...") / ("Error reading file ...") when its
  // header is damaged.
  static DbfFile open(const std::string& path, File::Mode mode);
  // Creates an empty table as the FoxPro 3.0 compatible engines do (version
  // 0x30, 263-byte backlink, memo fields 4 bytes wide, no end-of-file byte).
  static DbfFile create(const std::string& path, const std::vector<FieldDef>& fields,
                        const DbfCreateOptions& options = {});

  // Validates a field list for create; throws Error naming the bad field.
  static void validate(const std::vector<FieldDef>& fields);

  const DbfHeader& header() const { return header_; }
  const std::vector<DbfField>& fields() const { return header_.fields; }
  uint32_t recordCount() const { return header_.recordCount; }
  uint32_t recordLength() const { return header_.recordLength; }
  const std::string& path() const { return buf_.path(); }
  File& file() { return buf_.file(); }

  // Holds appended records and header updates in memory until flush()
  // (exclusive use only).
  void setBuffered(bool on) {
    buf_.setBuffered(on);
    buf_.setMapped(on);  // nobody else writes: records can be read from memory
  }

  // Re-reads the record count stored in the header (another process may have
  // appended). Returns the new count.
  uint32_t reloadRecordCount();

  // Record I/O. `buf` holds recordLength() bytes. Reading a record that the
  // file does not hold throws Error("Error reading file ...").
  void readRecord(uint32_t recno, char* buf) const;
  // Reads up to n consecutive records starting at `first` into buf (n *
  // recordLength() bytes); returns how many whole records the file held.
  // Meant for whole-table passes (reindex, pack, check): never mapped.
  uint32_t readRecords(uint32_t first, uint32_t n, char* buf) const;
  void writeRecord(uint32_t recno, const char* buf);
  // Writes n consecutive records starting at `first` (all within the file).
  void writeRecords(uint32_t first, uint32_t n, const char* buf);
  // Writes the record after the last one and raises the count; returns its
  // number.
  uint32_t appendRecord(const char* buf);
  // Fills buf with a blank record (spaces, zero memo pointers).
  void blankRecord(char* buf) const;

  // Records the file holds according to its size.
  uint32_t recordsInFile() const;
  // Sets the stored count to the number of records the file holds; returns
  // the count now stored.
  uint32_t repairRecordCount();
  // Sets the stored count (pack) and cuts the file after the last record.
  void truncateRecords(uint32_t count);

  // Table flags byte (0x01 structural index, 0x02 memo), written at once.
  void setTableFlags(uint8_t flags);
  void writeHeader();  // count, date of last update
  void flush();        // buffered tail and pending header
  void sync();

  void checkInvariants() const;

private:
  void parseHeader(const std::string& raw);
  uint64_t recordOffset(uint32_t recno) const {
    return header_.headerLength + uint64_t(recno - 1) * header_.recordLength;
  }

  FileBuffer buf_;
  DbfHeader header_;
  bool headerDirty_ = false;
  bool readOnly_ = false;
};

// Encoding of the header on its own, used by create and by tests.
std::string encodeDbfHeader(const DbfHeader& h);

}  // namespace xbase
