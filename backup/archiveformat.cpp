/*
 * Encodes and decodes the archive's fixed-size disk and block headers, least significant byte
 * first, checks stored file names, and derives the name of each continuation volume from the one
 * before.
 */
#include "backup/archiveformat.h"

#include <QFileInfo>

#include <bit>
#include <cassert>
#include <cstring>

namespace backup {

namespace {

// Day 0 of the header's date: one day after it is stored as 1.0.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

// Least significant byte first: 0x01020304 becomes 04 03 02 01 at at..at+3.
void put32(QByteArray& b, int at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void put64(QByteArray& b, int at, uint64_t v)
{
  for (int i = 0; i < 8; ++i)
    b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Each byte passes through uint8_t so a byte such as 0xFF does not sign-extend into the higher
// bits.
uint32_t get32(const QByteArray& b, int at)
{
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return v;
}

uint64_t get64(const QByteArray& b, int at)
{
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i)
    v |= uint64_t(uint8_t(b[at + i])) << (8 * i);
  return v;
}

// C0 controls, DEL and the C1 range 0x80-0x9F.
bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// The zero fill also leaves bytes 2, 3 of the disk header zero.
QByteArray DiskHeader::encode() const
{
  QByteArray b(kDiskHeaderSize, '\0');
  b[0] = format;
  b[1] = char(volume);
  // bit_cast keeps the double's IEEE bits unchanged; put64 then fixes their byte order.
  put64(b, 4, std::bit_cast<uint64_t>(date));
  put64(b, 12, std::bit_cast<uint64_t>(time));
  put32(b, 20, continues);
  assert(b.size() == kDiskHeaderSize);  // invariant (1)
  return b;
}

// Format marker and continuation flag are not checked here.
std::optional<DiskHeader> DiskHeader::decode(const QByteArray& bytes)
{
  if (bytes.size() < kDiskHeaderSize)
    return std::nullopt;
  DiskHeader h;
  h.format = bytes[0];
  h.volume = uint8_t(bytes[1]);
  h.date = std::bit_cast<double>(get64(bytes, 4));
  h.time = std::bit_cast<double>(get64(bytes, 12));
  h.continues = get32(bytes, 20);
  return h;
}

DiskHeader DiskHeader::stamped(const QDateTime& when)
{
  DiskHeader h;
  h.date = double(kDayZero.daysTo(when.date()));
  // 06:00 gives 21600000 / 86400000 = 0.25 of a day.
  h.time = when.time().msecsSinceStartOfDay() / kMsecsPerDay;
  return h;
}

QByteArray BlockHeader::encode() const
{
  // A plain name is Latin-1 and under 70 characters, so the copy fits the field and the zero fill
  // leaves its terminator at byte 85 at the latest.
  assert(isPlainName(name));
  QByteArray b(kBlockHeaderSize, '\0');
  b[0] = kBlockMarker;
  put32(b, 4, dosDateTime);
  put32(b, 8, size);
  put32(b, 12, compressedSize);
  const QByteArray n = name.toLatin1();
  std::memcpy(b.data() + 16, n.constData(), size_t(n.size()));
  b[86] = kBlockTrailer;
  assert(b.size() == kBlockHeaderSize);  // invariant (1)
  return b;
}

std::optional<BlockHeader> BlockHeader::decode(const QByteArray& bytes, Fault* fault)
{
  auto refuse = [fault](Fault why) -> std::optional<BlockHeader> {
    if (fault)
      *fault = why;
    return std::nullopt;
  };
  if (fault)
    *fault = Fault::None;
  if (bytes.size() < kBlockHeaderSize || bytes[0] != kBlockMarker || bytes[86] != kBlockTrailer)
    return refuse(Fault::Marker);
  const char* field = bytes.constData() + 16;
  // The terminator must lie inside the 70-byte field.
  const void* end = std::memchr(field, '\0', kNameFieldSize);
  if (!end)
    return refuse(Fault::Name);
  BlockHeader h;
  h.name = QString::fromLatin1(field, static_cast<const char*>(end) - field);
  if (!isPlainName(h.name))
    return refuse(Fault::Name);
  h.dosDateTime = get32(bytes, 4);
  h.size = get32(bytes, 8);
  h.compressedSize = get32(bytes, 12);
  // Anything under 88 would give the block negative data length.
  if (h.compressedSize < uint32_t(kBlockHeaderSize))
    return refuse(Fault::Size);
  return h;  // invariant (2)
}

bool isPlainName(const QString& name)
{
  // Names of 70 characters or more are refused so the terminator fits.
  if (name.isEmpty() || name.size() >= kNameFieldSize || name.startsWith(u'.') || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    // Characters above 0xFF are refused, so toLatin1 maps each character to exactly one byte.
    if (u > 0xFF || isControl(u) || u == u'/' || u == u'\\' || u == u':')
      return false;
  }
  return true;
}

QString nextVolumePath(const QString& current, int currentVolume)
{
  const QFileInfo fi(current);
  const QString file = fi.fileName();
  const int dot = file.lastIndexOf(u'.');
  // Only a dot after the first character starts an extension: ".dvs", 1 gives ".dvs.B1", and
  // "Salva", 1 gives "Salva.B1".
  const QString base = dot > 0 ? file.left(dot) : file;
  // The folder part keeps its trailing separator.
  const QString dir = current.left(current.size() - file.size());
  return dir + base + QStringLiteral(".B") + QString::number(currentVolume);
}

}  // namespace backup
