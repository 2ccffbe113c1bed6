/*
 * Reads, checks, creates and writes dBASE-style tables: a 32-byte fixed header, 32-byte field
 * descriptors closed by 0x0D, then fixed-length records. open() reads the fixed part to learn the
 * header length, then parseHeader() decodes the descriptors, gives each field its record offset
 * and null or var bit, and requires the widths to sum to the record length. create() validates the
 * definitions, builds a DbfHeader and writes it through encodeDbfHeader. Record reads and writes
 * go through FileBuffer. The header's date and record count are rewritten by writeHeader(): at
 * once when unbuffered, otherwise deferred through headerDirty_ until flush().
 */
#include "xbase/dbf.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ctime>

namespace xbase {

namespace {

constexpr size_t kFileHeader = 32;
constexpr size_t kDescriptor = 32;
// Extra header bytes that create() reserves after the terminator of Visual FoxPro tables. They are
// left zero.
constexpr size_t kBacklink = 263;

// All multi-byte header numbers are little-endian.
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put16(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string upperName(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upperAscii(c);
  return r;
}

// strchr also matches the string's terminating NUL, so a zero type byte must be excluded
// explicitly.
bool knownType(char t) {
  return std::strchr("CNDLMFBIYTGVQP0W", t) != nullptr && t != '\0';
}

// Only the year within the century is stored; lastUpdateYear rebuilds the full year from it.
void today(uint8_t out[3]) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  out[0] = uint8_t(tm.tm_year % 100);  // the year within the century
  out[1] = uint8_t(tm.tm_mon + 1);
  out[2] = uint8_t(tm.tm_mday);
}

[[noreturn]] void notDataFile(const std::string& path, const std::string& why) {
  throw Error(ErrorKind::DamagedData, path + " is not a data file: " + why);
}

}  // namespace

// A byte of 100 or more is read as years since 1900. Smaller bytes are placed in the current
// century and moved back one when that is more than a year ahead. For example, with currentYear
// 2001, byte 99 gives 2099, which is above 2002, so the result is 1999.
int DbfHeader::lastUpdateYear(int currentYear) const {
  const int b = updated[0];
  if (b >= 100)
    return 1900 + b;
  int year = currentYear - currentYear % 100 + b;
  if (year > currentYear + 1)
    year -= 100;
  return year;
}

bool DbfHeader::hasMemoFile() const {
  return std::any_of(fields.begin(), fields.end(), [](const DbfField& f) { return f.isMemo(); });
}

// Only the query is upper-cased, because stored names were already upper-cased by parseHeader and
// create.
int DbfHeader::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i].name;
    if (f.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < f.size() && same; ++k) same = upperAscii(name[k]) == f[k];
    if (same) return int(i);
  }
  return -1;
}

const DbfField* DbfHeader::nullFlagsField() const {
  for (const auto& f : fields)
    if (f.type == '0') return &f;
  return nullptr;
}

std::string encodeDbfHeader(const DbfHeader& h) {
  // Sized to the full header length, so every byte not set below is zero. That includes the
  // reserved bytes after the terminator.
  std::string raw(h.headerLength, '\0');
  auto* p = reinterpret_cast<unsigned char*>(raw.data());
  p[0] = h.version;
  p[1] = h.updated[0];
  p[2] = h.updated[1];
  p[3] = h.updated[2];
  put32(p + 4, h.recordCount);
  put16(p + 8, h.headerLength);
  put16(p + 10, h.recordLength);
  p[28] = h.tableFlags;
  p[29] = h.codePage;
  size_t pos = kFileHeader;
  for (const auto& f : h.fields) {
    unsigned char* d = p + pos;
    // A name is cut to 10 bytes, so descriptor byte 10 stays zero as its terminator.
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = uint8_t(f.type);
    if (h.isVisualFoxPro()) put32(d + 12, f.storedOffset);
    d[16] = uint8_t(f.length);
    d[17] = uint8_t(f.decimals);
    d[18] = f.flags;
    pos += kDescriptor;
  }
  p[pos] = 0x0D;
  return raw;
}

// Read-only files are never written back. An unopened file is skipped.
DbfFile::~DbfFile() {
  if (!buf_.file().isOpen() || readOnly_) return;
  try {
    flush();
  } catch (const Error&) {
    // A destructor cannot report; callers who care call flush() first.
  }
}

void DbfFile::parseHeader(const std::string& raw) {
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  DbfHeader h;
  h.version = p[0];
  h.updated[0] = p[1];
  h.updated[1] = p[2];
  h.updated[2] = p[3];
  h.recordCount = le32(p + 4);
  h.headerLength = le16(p + 8);
  h.recordLength = le16(p + 10);
  h.tableFlags = p[28];
  h.codePage = p[29];
  const std::string& path = buf_.path();
  // The minimum is 32 + 32 + 1 = 65 bytes: the fixed header, one descriptor and the terminator.
  if (h.headerLength < kFileHeader + kDescriptor + 1)
    notDataFile(path, "header length " + std::to_string(h.headerLength) + " is too small");
  if (h.recordLength < 2) notDataFile(path, "record length " + std::to_string(h.recordLength));
  // open() may hand over fewer bytes than the header length when the file is short. That case is a
  // read failure rather than a malformed header.
  if (raw.size() < h.headerLength)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + path + ": the header (" +
                std::to_string(h.headerLength) + " bytes) is cut short");
  const bool vfp = h.isVisualFoxPro();
  uint32_t offset = 1;
  int nullBits = 0;
  size_t pos = kFileHeader;
  // The terminator is tested before the room for a full descriptor. A 0x0D in the header's last
  // byte therefore ends the list, while a descriptor cut short is rejected.
  for (;; pos += kDescriptor) {
    if (pos >= h.headerLength) notDataFile(path, "no field terminator in the header");
    if (p[pos] == 0x0D) break;
    if (pos + kDescriptor > h.headerLength) notDataFile(path, "field list runs past the header");
    const unsigned char* d = p + pos;
    DbfField f;
    size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
    f.name = upperName(std::string_view(reinterpret_cast<const char*>(d), nameLen));
    f.type = upperAscii(char(d[11]));
    f.length = d[16];
    f.decimals = d[17];
    f.flags = vfp ? d[18] : 0;
    // Kept for every version, but encodeDbfHeader writes it back only for Visual FoxPro tables.
    f.storedOffset = le32(d + 12);
    // Clipper/FoxPro store character widths above 255 in the decimals byte.
    if (f.type == 'C' && !vfp && f.decimals > 0) {
      f.length += f.decimals * 256u;
      f.decimals = 0;
    }
    if (f.name.empty()) notDataFile(path, "field " + std::to_string(h.fields.size() + 1) + " has no name");
    if (!knownType(f.type))
      notDataFile(path, "field " + f.name + " has unknown type '" + std::string(1, f.type) + "'");
    if (f.length == 0) notDataFile(path, "field " + f.name + " has length 0");
    f.offset = offset;
    offset += f.length;
    // Bits are numbered in field order. A nullable V field takes its var bit first, so it gets
    // varBit 0 and nullBit 1.
    if (vfp && (f.type == 'V' || f.type == 'Q')) f.varBit = nullBits++;
    if (vfp && (f.flags & 0x02)) f.nullBit = nullBits++;
    h.fields.push_back(std::move(f));
  }
  if (h.fields.empty()) notDataFile(path, "no fields");
  // Offsets started at 1, because the record's first byte precedes every field. The widths plus
  // that byte must equal the record length exactly.
  if (offset != h.recordLength)
    notDataFile(path, "record length " + std::to_string(h.recordLength) +
                          " differs from the field widths (" + std::to_string(offset) + ")");
  // The header must hold the terminator (invariant 1).
  if (pos + 1 > h.headerLength) notDataFile(path, "header too short");
  header_ = std::move(h);
}

DbfFile DbfFile::open(const std::string& path, File::Mode mode) {
  DbfFile dbf;
  dbf.buf_ = FileBuffer(File::open(path, mode));
  dbf.readOnly_ = mode == File::Mode::ReadOnly;
  unsigned char fixed[kFileHeader];
  size_t got = dbf.buf_.readAt(0, fixed, kFileHeader);
  if (got < kFileHeader)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + path + ": the header is cut short (" +
                std::to_string(got) + " bytes)");
  uint16_t headerLength = le16(fixed + 8);
  // At least 32 bytes are read, so a stored header length below 32 still yields the fixed part for
  // parseHeader to reject.
  std::string raw(std::max<size_t>(headerLength, kFileHeader), '\0');
  got = dbf.buf_.readAt(0, raw.data(), raw.size());
  // Trimmed to what was actually read, so parseHeader's size check can see a short file.
  raw.resize(got);
  dbf.parseHeader(raw);
  dbf.checkInvariants();
  return dbf;
}

void DbfFile::validate(const std::vector<FieldDef>& fields) {
  if (fields.empty()) throw Error(ErrorKind::InvalidArgument, "A table needs at least one field");
  if (fields.size() > 255) throw Error(ErrorKind::InvalidArgument, "A table holds at most 255 fields");
  // Starts at 1 for the record's leading byte, as parseHeader does.
  uint32_t total = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    std::string name = upperName(f.name);
    if (name.empty() || name.size() > 10)
      throw Error(ErrorKind::InvalidArgument, "Field name '" + f.name + "' must have 1 to 10 characters");
    for (char c : name)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
        throw Error(ErrorKind::InvalidArgument, "Field name '" + f.name + "' has an invalid character");
    for (size_t k = 0; k < i; ++k)
      if (upperName(fields[k].name) == name) throw Error(ErrorKind::InvalidArgument, "Field " + name + " is defined twice");
    char t = upperAscii(f.type);
    switch (t) {
      case 'C':
        if (f.length < 1 || f.length > 254) throw Error(ErrorKind::InvalidArgument, "Field " + name + ": width must be 1 to 254");
        total += f.length;
        break;
      case 'N':
      case 'F':
        if (f.length < 1 || f.length > 20) throw Error(ErrorKind::InvalidArgument, "Field " + name + ": width must be 1 to 20");
        // A nonzero count needs at least two more places than decimals. For example, width 5
        // allows up to 3 decimals, while 0 decimals is always accepted.
        if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
          throw Error(ErrorKind::InvalidArgument, "Field " + name + ": bad number of decimals");
        total += f.length;
        break;
      case 'D': total += 8; break;
      case 'L': total += 1; break;
      case 'M': total += 4; break;
      default: throw Error(ErrorKind::InvalidArgument, "Field " + name + ": type '" + std::string(1, f.type) + "' cannot be created");
    }
  }
  // This keeps the record length within the 16-bit header field.
  if (total > 65500) throw Error(ErrorKind::InvalidArgument, "Record too long");
}

DbfFile DbfFile::create(const std::string& path, const std::vector<FieldDef>& fields,
                        const DbfCreateOptions& options) {
  validate(fields);
  DbfHeader h;
  h.version = options.version;
  today(h.updated);
  h.codePage = options.codePage;
  uint32_t offset = 1;
  uint32_t declared = 1;
  for (const auto& def : fields) {
    DbfField f;
    f.name = upperName(def.name);
    f.type = upperAscii(def.type);
    switch (f.type) {
      case 'D': f.length = 8; break;
      case 'L': f.length = 1; break;
      // Memo fields are 4 bytes wide in Visual FoxPro tables and 10 bytes in the others.
      case 'M': f.length = h.isVisualFoxPro() ? 4 : 10; break;
      default: f.length = uint32_t(def.length);
    }
    f.decimals = (f.type == 'N' || f.type == 'F') ? uint32_t(def.decimals) : 0;
    f.offset = offset;
    offset += f.length;
    f.storedOffset = declared;
    // A memo given a length advances the declared offsets by that length rather than its stored
    // width. So storedOffset can drift from offset, and it is written only for Visual FoxPro.
    declared += (f.type == 'M' && def.length > 0) ? uint32_t(def.length) : f.length;
    h.fields.push_back(std::move(f));
  }
  h.recordLength = uint16_t(offset);
  // For example, three fields give 32 + 96 + 1 = 129 bytes, or 392 with the 263 reserved bytes.
  size_t headerLength = kFileHeader + kDescriptor * h.fields.size() + 1;
  if (h.isVisualFoxPro()) headerLength += kBacklink;
  h.headerLength = uint16_t(headerLength);
  // Bit 0x01 marks a structural index and 0x02 a memo file.
  h.tableFlags = uint8_t((options.structuralIndex ? 0x01 : 0) | (h.hasMemoFile() ? 0x02 : 0));
  DbfFile dbf;
  dbf.buf_ = FileBuffer(File::create(path));
  dbf.header_ = std::move(h);
  std::string raw = encodeDbfHeader(dbf.header_);
  dbf.buf_.writeAt(0, raw.data(), raw.size());
  dbf.checkInvariants();
  return dbf;
}

uint32_t DbfFile::reloadRecordCount() {
  // Reads the count straight from header offset 4. This must run unbuffered, so that the bytes
  // read reflect the file rather than pending writes.
  assert(!buf_.buffered());
  unsigned char b[4];
  buf_.readExact(4, b, 4);
  header_.recordCount = le32(b);
  return header_.recordCount;
}

void DbfFile::readRecord(uint32_t recno, char* buf) const {
  assert(recno >= 1);
  uint64_t off = recordOffset(recno);
  // A short read means the record lies past the end of the file.
  size_t got = buf_.readAt(off, buf, header_.recordLength);
  if (got != header_.recordLength)
    throw Error(ErrorKind::ReadFailed, "Error reading file " + buf_.path() + ": record " + std::to_string(recno) +
                " lies beyond the end of the file");
}

uint32_t DbfFile::readRecords(uint32_t first, uint32_t n, char* buf) const {
  assert(first >= 1);
  size_t want = size_t(n) * header_.recordLength;
  size_t got = buf_.readAtUnmapped(recordOffset(first), buf, want);
  // Only whole records count. For example, 250 bytes read for records of 100 gives 2.
  return uint32_t(got / header_.recordLength);
}

void DbfFile::setTableFlags(uint8_t flags) {
  assert(!readOnly_);
  header_.tableFlags = flags;
  buf_.writeAt(28, &flags, 1);
}

void DbfFile::writeRecord(uint32_t recno, const char* buf) {
  assert(recno >= 1 && !readOnly_);
  buf_.writeAt(recordOffset(recno), buf, header_.recordLength);
}

void DbfFile::writeRecords(uint32_t first, uint32_t n, const char* buf) {
  assert(first >= 1 && !readOnly_);
  buf_.writeAt(recordOffset(first), buf, size_t(n) * header_.recordLength);
}

uint32_t DbfFile::appendRecord(const char* buf) {
  assert(!readOnly_);
  uint32_t recno = header_.recordCount + 1;
  buf_.writeAt(recordOffset(recno), buf, header_.recordLength);
  header_.recordCount = recno;  // (4) counted only once the record is written
  headerDirty_ = true;
  // Buffered files defer the header write until flush().
  if (!buf_.buffered()) writeHeader();
  return recno;
}

void DbfFile::blankRecord(char* buf) const {
  std::memset(buf, ' ', header_.recordLength);
  for (const auto& f : header_.fields) {
    // Binary field types are zero-filled and the others stay spaces. Memo, general and picture
    // fields count as binary only when 4 bytes wide.
    bool binary = f.type == 'I' || f.type == 'B' || f.type == 'Y' || f.type == 'T' ||
                  f.type == '0' || ((f.type == 'M' || f.type == 'G' || f.type == 'P') && f.length == 4);
    if (binary) std::memset(buf + f.offset, 0, f.length);
  }
}

uint32_t DbfFile::recordsInFile() const {
  uint64_t size = buf_.logicalSize();
  if (size <= header_.headerLength) return 0;
  // Integer division drops a partial trailing record.
  return uint32_t((size - header_.headerLength) / header_.recordLength);
}

uint32_t DbfFile::repairRecordCount() {
  // Flushing first makes the logical size and the on-disk count current. The header is rewritten
  // only when the stored count differs.
  flush();
  uint32_t inFile = recordsInFile();
  unsigned char b[4];
  buf_.readExact(4, b, 4);
  if (le32(b) != inFile) {
    header_.recordCount = inFile;
    headerDirty_ = true;
    writeHeader();
  } else {
    header_.recordCount = inFile;
  }
  return inFile;
}

void DbfFile::truncateRecords(uint32_t count) {
  flush();
  header_.recordCount = count;
  headerDirty_ = true;
  // The header count is written before the file is cut.
  writeHeader();
  buf_.truncate(header_.headerLength + uint64_t(count) * header_.recordLength);
}

// Only the first 8 bytes are rewritten: version, date and count. Each call stamps today's date.
void DbfFile::writeHeader() {
  assert(!readOnly_);
  unsigned char fixed[8];
  today(header_.updated);
  fixed[0] = header_.version;
  fixed[1] = header_.updated[0];
  fixed[2] = header_.updated[1];
  fixed[3] = header_.updated[2];
  put32(fixed + 4, header_.recordCount);
  buf_.writeAt(0, fixed, sizeof fixed);
  headerDirty_ = false;
}

void DbfFile::flush() {
  if (readOnly_) return;
  buf_.flush();
  // Buffered data is flushed before the header is rewritten.
  if (headerDirty_) writeHeader();
}

void DbfFile::sync() {
  flush();
  // flush() only hands the bytes to the file. sync() then asks the system to make them durable.
  buf_.file().sync();
}

void DbfFile::checkInvariants() const {
#ifndef NDEBUG
  const auto& h = header_;
  assert(h.headerLength >= kFileHeader + kDescriptor * h.fields.size() + 1);  // (1)
  uint32_t sum = 1;
  for (const auto& f : h.fields) {
    assert(f.offset + f.length <= h.recordLength);  // (2)
    sum += f.length;
  }
  assert(sum == h.recordLength);  // (1)
#endif
}

}  // namespace xbase
