// The older archives' LZW streams: round trips through the test encoder
// that exercise every rule of the decoder (width growth, the repeated-string
// code, the 200-byte limit, reuse of entries after 4096), streams the
// decoder must refuse, and whole 'D' archives read by TDescomprime.
#include "backup/archiveerrors.h"
#include "backup/archiveformat.h"
#include "backup/diskmedium.h"
#include "backup/lzwdecoder.h"
#include "backup/tdescomprime.h"

#include "lzwtestencoder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace backup {
namespace {

using test::LzwTestEncoder;

// Decodes a whole in-memory stream. The read callback copies up to size bytes from position at and
// returns how many it copied, which is 0 at the end. nextByte returns a negative value once the
// stream is exhausted.
QByteArray decodeAll(const QByteArray& stream)
{
  qsizetype at = 0;
  LzwDecoder d([&](char* data, int64_t size) {
    const int64_t n = std::min<int64_t>(size, stream.size() - at);
    std::memcpy(data, stream.constData() + at, size_t(n));
    at += n;
    return n;
  });
  QByteArray out;
  for (int c = d.nextByte(); c >= 0; c = d.nextByte())
    out.append(char(c));
  return out;
}

// Deterministic text of exactly size bytes. It mixes a repeated line, 40 random bytes, and runs of
// 1 to 299 equal letters, so the dictionary fills with both reusable and unique strings.
QByteArray mixed(int size, quint32 seed)
{
  QRandomGenerator rng(seed);
  QByteArray out;
  while (out.size() < size) {
    switch (rng.bounded(3)) {
    case 0:
      out += "chave= 1234   15TJSP.0001234-56.2020.8.26.0100&Tramita\r\n";
      break;
    case 1:
      for (int i = 0; i < 40; ++i)
        out += char(rng.bounded(256));
      break;
    default:
      out += QByteArray(int(rng.bounded(1, 300)), char('a' + rng.bounded(3)));
    }
  }
  // The last piece may overshoot the size, so the result is cut back to it.
  out.truncate(size);
  return out;
}

TEST(LzwDecoder, RoundTripsThroughEveryRule)
{
  QByteArray random(300000, '\0');
  // A fixed seed, so any failure can be reproduced.
  QRandomGenerator rng(42);
  for (char& c : random)
    c = char(rng.bounded(256));
  const struct {
    const char* what;
    QByteArray input;
  } cases[] = {
      {"empty", QByteArray()},
      {"one byte", QByteArray("x")},
      {"repeated string code (KwKwK)", QByteArray("abababababababab")},
      {"long run hits the 200-byte limit", QByteArray(100000, 'a')},
      {"text beyond 4096 entries reuses free ones", mixed(400000, 7)},
      {"random bytes wrap the dictionary many times", random},
  };
  for (const auto& c : cases) {
    const QByteArray stream = LzwTestEncoder::encode(c.input);
    // Compares with == inside EXPECT_TRUE, so a failure prints the case name instead of large byte
    // arrays.
    EXPECT_TRUE(decodeAll(stream) == c.input) << c.what;
  }
}

TEST(LzwDecoder, CodeWidthGrowsAtEachLimit)
{
  const struct {
    int handedOut;
    int width;
  } cases[] = {{256, 9}, {511, 9}, {512, 10}, {1023, 10}, {1024, 11}, {2047, 11}, {2048, 12}, {4096, 12}};
  // The width grows once the count of handed-out entries reaches a power of two. For example, 511
  // entries use 9 bits and 512 use 10. The width stays at 12, even at 4096.
  for (const auto& c : cases)
    EXPECT_EQ(LzwDecoder::widthFor(c.handedOut), c.width) << c.handedOut;
}

TEST(LzwDecoder, RefusesCodesTheStreamCannotHold)
{
  // 9-bit codes, least significant bit first.
  auto pack = [](std::initializer_list<int> codes) {
    QByteArray out;
    quint64 bits = 0;
    int count = 0;
    for (int code : codes) {
      bits |= quint64(code) << count;
      count += 9;
      while (count >= 8) {
        out.append(char(bits & 0xFF));
        bits >>= 8;
        count -= 8;
      }
    }
    if (count)
      out.append(char(bits));
    return out;
  };
  const struct {
    const char* what;
    QByteArray stream;
  } cases[] = {
      {"first code is not a single byte", pack({300})},
      {"code beyond the next entry", pack({65, 258})},
  };
  for (const auto& c : cases) {
    // Each stream must throw EDescomprimeError with this message; returning normally is a failure.
    try {
      decodeAll(c.stream);
      ADD_FAILURE() << c.what;
    } catch (const EDescomprimeError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Código de Estado não esperado, restauração interrompida")) << c.what;
    }
  }
  // The code just being defined is legal: "a" then 256 = "aa".
  EXPECT_EQ(decodeAll(pack({97, 256})), QByteArray("aaa"));
}

// An older archive: 'D' disk headers and LZW blocks, one volume per list.
void writeOlderArchive(const QString& first, const std::vector<std::vector<std::pair<QString, QByteArray>>>& volumes)
{
  // Writes one file per volume, the first at first and the next at nextVolumePath. Volumes are
  // numbered from 1, and continues is 1 on every volume except the last.
  QString path = first;
  for (size_t v = 0; v < volumes.size(); ++v) {
    DiskHeader d = DiskHeader::stamped(QDateTime(QDate(2003, 5, 2), QTime(18, 30)));
    d.format = kFormatLzw;
    d.volume = uint8_t(v + 1);
    d.continues = v + 1 < volumes.size() ? 1 : 0;
    QByteArray bytes = d.encode();
    for (const auto& [name, content] : volumes[v]) {
      const QByteArray data = LzwTestEncoder::encode(content);
      bytes += BlockHeader{name, 0x2EA29000, uint32_t(content.size()), uint32_t(data.size() + 88)}.encode();
      bytes += data;
    }
    QFile f(path);
    // Inside a void function, a failed ASSERT only returns from this helper.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    path = nextVolumePath(path, int(v + 1));
  }
}

TEST(OlderArchive, ReadsByteByByteAcrossVolumes)
{
  QTemporaryDir tmp;
  const QString archive = tmp.filePath(QStringLiteral("Antigo.dvs"));
  const QByteArray processo = mixed(120000, 3);
  const QByteArray pasta = mixed(900, 4);
  // The lawsuit memo was split at the end of the first volume.
  writeOlderArchive(archive, {{{QStringLiteral("Pasta.dbf"), pasta}, {QStringLiteral("Processo.fpt"), processo.left(70000)}},
                              {{QStringLiteral("Processo.fpt"), processo.mid(70000)}}});
  DiskMedium disk;
  // TDescomprime follows the volumes. nextBlock fills b, and readByte yields that block's decoded
  // bytes until it returns a negative value.
  TDescomprime r(disk);
  r.open(archive);
  EXPECT_EQ(r.format(), 'D');
  QList<QPair<QString, QByteArray>> blocks;
  BlockHeader b;
  while (r.nextBlock(b)) {
    QByteArray bytes;
    for (int c = r.readByte(); c >= 0; c = r.readByte())
      bytes.append(char(c));
    blocks.append({b.name, bytes});
  }
  // The split memo appears as two blocks with the same name, and their concatenation must equal
  // the original.
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_TRUE(blocks[0].second == pasta);
  EXPECT_EQ(blocks[1].first, blocks[2].first);
  EXPECT_TRUE(blocks[1].second + blocks[2].second == processo);
}

}  // namespace
}  // namespace backup
