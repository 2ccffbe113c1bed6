// The backup archive (".dvs") on disk: the disk header at the start of every
// volume, the block header before each file's data, the names of the
// continuation volumes and the rules a stored file name must follow.
//
// All integers little-endian. A volume is a disk header followed by blocks.
//
//   Disk header (24 bytes, at offset 0 of every volume)
//   OFFSET  SIZE  DESCRIPTION
//   0       1     format marker: 'E' (0x45) zlib blocks (written here);
//                 'D' (0x44) LZW blocks of the older generation (read only)
//   1       1     volume number, 1 for the first file
//   2       2     zero
//   4       8     creation date: whole days since 1899-12-30, IEEE double
//   12      8     creation time: fraction of a day, IEEE double
//   20      4     continuation flag: 1 the archive goes on in the next
//                 volume, 0 on the last volume
//
//   Block header (88 bytes, before each file's data)
//   OFFSET  SIZE  DESCRIPTION
//   0       1     block marker 'A' (0x41)
//   1       3     zero
//   4       4     the file's modification time, packed DOS date and time
//                 (dostime.h)
//   8       4     size of the file before compression, bytes
//   12      4     compressed size + 88 (the header's own size)
//   16      70    file name without folder, NUL-terminated (at most 69
//                 bytes), Latin-1
//   86      1     'F' (0x46)
//   87      1     zero
//
//   Block data, 'E' archives: the file as one zlib stream (RFC 1950: header,
//   deflate data at the default level, Adler-32 trailer), exactly
//   compressed size bytes. 'D' archives: an LZW code stream (lzwdecoder.h).
//
// Volumes: the first has the name the user chose; volume n + 1 has the same
// name with its extension replaced by ".B" + n ("Salva.dvs", "Salva.B1",
// "Salva.B2", ...). Creation date and time are the same in every volume of
// an archive and tie the continuations to their first volume. When a block's
// data crosses into the next volume, that volume repeats the block header
// (same name, date and sizes) right after its disk header. A short header
// at the end of a volume that continues is not a header: the reader takes
// the header from the next volume.
//
// Invariants:
//  (1) kDiskHeaderSize == 24 and kBlockHeaderSize == 88; encode() writes
//      exactly that many bytes.
//  (2) A decoded block header has compressedSize >= kBlockHeaderSize and a
//      plain name (isPlainName); anything else is refused as incompatible.
//  (3) A stored name is a plain base name: not empty, at most 69 bytes, no
//      '/', '\\' or ':', not "." or "..", no leading '.', no control
//      character, and its NUL terminator inside the 70 bytes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace backup {

inline constexpr int kDiskHeaderSize = 24;
inline constexpr int kBlockHeaderSize = 88;
inline constexpr int kNameFieldSize = 70;
inline constexpr char kFormatZlib = 'E';
inline constexpr char kFormatLzw = 'D';
inline constexpr char kBlockMarker = 'A';
inline constexpr char kBlockTrailer = 'F';

struct DiskHeader {
  char format = kFormatZlib;
  uint8_t volume = 1;
  double date = 0;   // whole days since 1899-12-30
  double time = 0;   // fraction of a day
  uint32_t continues = 0;

  QByteArray encode() const;
  // Reads 24 bytes; nullopt when `bytes` is shorter. The marker and the
  // flag are returned as found; the reader judges them.
  static std::optional<DiskHeader> decode(const QByteArray& bytes);
  // The date and time of `when` (local clock) in the header's form.
  static DiskHeader stamped(const QDateTime& when);
  // Same archive: equal date and time.
  bool sameArchive(const DiskHeader& other) const { return date == other.date && time == other.time; }
};

struct BlockHeader {
  QString name;
  uint32_t dosDateTime = 0;
  uint32_t size = 0;            // before compression
  uint32_t compressedSize = 0;  // data bytes + kBlockHeaderSize

  // Invariant (1); the name must be plain (checked by the writer first).
  QByteArray encode() const;
  enum class Fault { None, Marker, Name, Size };
  // Reads 88 bytes. `fault` tells why a full header was refused.
  static std::optional<BlockHeader> decode(const QByteArray& bytes, Fault* fault = nullptr);
  bool sameBlock(const BlockHeader& other) const
  {
    return name == other.name && dosDateTime == other.dosDateTime && size == other.size &&
           compressedSize == other.compressedSize;
  }
};

// Invariant (3) on the name as text (what the writer stores, as Latin-1).
bool isPlainName(const QString& name);

// The volume after `current` (numbered `currentVolume`): its extension
// replaced by ".B" + currentVolume ("Salva.dvs", 1 -> "Salva.B1";
// "Salva.B1", 2 -> "Salva.B2").
QString nextVolumePath(const QString& current, int currentVolume);

}  // namespace backup
