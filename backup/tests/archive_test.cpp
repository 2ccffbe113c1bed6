// The archive format, writer and reader: headers byte by byte, names, round
// trips, volumes on a disk that fills up, and the failures that must leave
// nothing behind.
#include "backup/archiveerrors.h"
#include "backup/archiveformat.h"
#include "backup/diskmedium.h"
#include "backup/dostime.h"
#include "backup/tcomprime.h"
#include "backup/tdescomprime.h"

#include "quotamedium.h"
#include "testfiles.h"

#include "core/scriptedprompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace backup {
namespace {

using test::DiskSwapPrompt;
using test::QuotaMedium;
using test::randomBytes;
using test::readAll;
using test::sampleText;
using test::writeAll;

// One archived file as the tests write it and read it back: stored name, contents and packed DOS
// date-time.
struct Entry {
  QString name;
  QByteArray bytes;
  uint32_t dos = 0;
};

// Each test gets a fresh temporary folder holding every source, archive and volume, so files()
// lists exactly what the test left behind.
class ArchiveTest : public ::testing::Test {
protected:
  QString path(const QString& name) const { return dir.filePath(name); }

  // Writes the entries as files, then archives them.
  void makeArchive(ArchiveMedium& medium, const QString& archive, const std::vector<Entry>& entries,
                   core::Prompt* prompt = nullptr, const QDateTime& now = QDateTime(QDate(2024, 1, 15), QTime(12, 0)))
  {
    // Sources are read from the real disk, while the archive goes to the given medium, which may
    // be quota-limited.
    DiskMedium disk;
    TComprime w(medium, prompt);
    w.create(archive, now);
    for (const Entry& e : entries) {
      // The "src-" prefix keeps sources from colliding with the archive or its volumes.
      const QString source = path(QStringLiteral("src-") + e.name);
      writeAll(source, e.bytes);
      auto f = disk.openRead(source);
      // The announced size is the source's real size, which addFileData then reads.
      w.addFile(e.name, uint32_t(e.bytes.size()), e.dos);
      w.addFileData(*f, source);
    }
    w.close();
  }

  // Reads every block in order, collecting each block's data through the sink into one entry.
  std::vector<Entry> readArchive(const QString& archive, core::Prompt* prompt = nullptr)
  {
    DiskMedium disk;
    TDescomprime r(disk, prompt);
    r.open(archive);
    std::vector<Entry> out;
    BlockHeader b;
    while (r.nextBlock(b)) {
      Entry e{b.name, {}, b.dosDateTime};
      r.extract([&e](const char* data, qint64 size) { e.bytes.append(data, size); });
      out.push_back(e);
    }
    return out;
  }

  // The message of the reader's error, reading every block to nowhere.
  QString readError(const QString& archive, core::Prompt* prompt = nullptr)
  {
    // Volumes written through any medium are plain files in the folder, so a DiskMedium reads them
    // all.
    DiskMedium disk;
    try {
      TDescomprime r(disk, prompt);
      r.open(archive);
      BlockHeader b;
      while (r.nextBlock(b))
        r.extract();
    } catch (const core::Error& e) {
      return e.message();
    }
    // An empty result means every block was read and verified without error.
    return {};
  }

  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir tmp;
  // Declared after tmp, so it is built from the already created temporary path.
  QDir dir{tmp.path()};
};

TEST_F(ArchiveTest, HeadersSitAtTheirOffsets)
{
  DiskHeader d = DiskHeader::stamped(QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
  d.volume = 3;
  d.continues = 1;
  const QByteArray disk = d.encode();
  // The disk header is 24 bytes: format letter first, then the volume number, with the
  // continuation flag little-endian at offset 20.
  ASSERT_EQ(disk.size(), 24);
  EXPECT_EQ(disk[0], 'E');
  EXPECT_EQ(disk[1], 3);
  EXPECT_EQ(disk.mid(2, 2), QByteArray(2, '\0'));
  EXPECT_EQ(disk.mid(20, 4), QByteArray::fromHex("01000000"));
  const auto back = DiskHeader::decode(disk);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->date, 45306.0);  // days since 1899-12-30
  EXPECT_EQ(back->time, 0.5);
  EXPECT_TRUE(back->sameArchive(d));

  // Fields in order: name, DOS date-time, size, compressed size. The compressed size counts the
  // 88-byte header plus 1000 data bytes.
  const BlockHeader b{QStringLiteral("Processo.fpt"), 0x582F6012, 2138624, 88 + 1000};
  const QByteArray block = b.encode();
  ASSERT_EQ(block.size(), 88);
  EXPECT_EQ(block[0], 'A');
  // Numbers are little-endian: offset 4 holds the DOS date-time, 8 the size and 12 the compressed
  // size.
  EXPECT_EQ(block.mid(4, 4), QByteArray::fromHex("12602f58"));
  EXPECT_EQ(block.mid(8, 4), QByteArray::fromHex("00a22000"));
  EXPECT_EQ(block.mid(12, 4), QByteArray::fromHex("40040000"));  // 1088
  // The name starts at offset 16 and ends with a NUL.
  EXPECT_EQ(block.mid(16, 13), QByteArray("Processo.fpt\0", 13));
  EXPECT_EQ(block[86], 'F');
  EXPECT_EQ(block[87], '\0');
  const auto decoded = BlockHeader::decode(block);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->sameBlock(b));
}

TEST_F(ArchiveTest, StoredNamesMustBePlainBaseNames)
{
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"Processo.fpt", true}, {"LogPlx.log.0", true},  {"a", true},           {"", false},
      {"../Pasta.dbf", false}, {"..", false},          {".", false},          {".hidden", false},
      {"dir/file", false},     {"dir\\file", false},   {"C:file", false},     {"a..b", false},
      {"tab\there", false},    {"nl\nhere", false},    {"del\x7f", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isPlainName(QString::fromLatin1(c.name)), c.plain) << c.name;
  // At most 69 characters pass, leaving room for the terminator in the 70-byte name field.
  EXPECT_TRUE(isPlainName(QString(69, u'x')));
  EXPECT_FALSE(isPlainName(QString(70, u'x')));
  EXPECT_FALSE(isPlainName(QStringLiteral("caf\u00e9\u20ac")));  // beyond Latin-1

  // A name field with no terminator inside its 70 bytes is refused.
  QByteArray block = BlockHeader{QStringLiteral("x"), 0, 1, 100}.encode();
  // Fills the whole name field with 'x', overwriting its terminator.
  block.replace(16, 70, QByteArray(70, 'x'));
  BlockHeader::Fault fault;
  EXPECT_FALSE(BlockHeader::decode(block, &fault));
  EXPECT_EQ(fault, BlockHeader::Fault::Name);
}

TEST_F(ArchiveTest, ContinuationVolumesReplaceTheExtension)
{
  const struct {
    const char* current;
    int volume;
    const char* next;
  } cases[] = {
      {"/b/Salva.dvs", 1, "/b/Salva.B1"},
      {"/b/Salva.B1", 2, "/b/Salva.B2"},
      {"/b/dir.x/Salva", 1, "/b/dir.x/Salva.B1"},
      {"rel.backup.dvs", 9, "rel.backup.B9"},
  };
  // The next name replaces the file's last extension with B plus the current volume number, or
  // adds one when there is none. A dot in a folder name is not an extension.
  for (const auto& c : cases)
    EXPECT_EQ(nextVolumePath(QString::fromLatin1(c.current), c.volume), QString::fromLatin1(c.next)) << c.current;
}

TEST_F(ArchiveTest, DosTimesKeepTwoSecondSteps)
{
  // Seconds are kept in two-second steps, so 37 seconds reads back as 36.
  EXPECT_EQ(toDosDateTime(QDateTime(QDate(2024, 1, 15), QTime(12, 0, 37))), 0x582F6012u);
  EXPECT_EQ(fromDosDateTime(0x582F6012u), QDateTime(QDate(2024, 1, 15), QTime(12, 0, 36)));
  // A time before the earliest DOS date reads back as that earliest date.
  EXPECT_EQ(fromDosDateTime(toDosDateTime(QDateTime(QDate(1975, 6, 1), QTime(8, 0)))),
            QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
  EXPECT_FALSE(fromDosDateTime(0).isValid());  // month 0
}

TEST_F(ArchiveTest, RoundTripKeepsEveryByteNameAndDate)
{
  const std::vector<Entry> entries{
      {QStringLiteral("Pasta.dbf"), sampleText(3000, 1), 0x582F6012},
      {QStringLiteral("Vazio.dbf"), QByteArray(), 0x582F6000},
      {QStringLiteral("Processo.fpt"), sampleText(400000, 2), 0x58306000},
      {QStringLiteral("Aleatorio.bin"), randomBytes(70000, 3), 0x58316000},
  };
  DiskMedium disk;
  makeArchive(disk, path("a.dvs"), entries);
  const std::vector<Entry> back = readArchive(path("a.dvs"));
  ASSERT_EQ(back.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(back[i].name, entries[i].name);
    EXPECT_EQ(back[i].dos, entries[i].dos);
    EXPECT_TRUE(back[i].bytes == entries[i].bytes) << entries[i].name.toStdString();
  }
  // The empty file is stored with size 0 and its stream is a zlib stream.
  const QByteArray archive = readAll(path("a.dvs"));
  // The second header follows the disk header (24), the first header (88) and the first block's
  // data. Since compressedSize includes its own header, 88 is taken off again.
  const QByteArray second = archive.mid(24 + 88 + int(BlockHeader::decode(archive.mid(24, 88))->compressedSize) - 88, 88);
  const auto empty = BlockHeader::decode(second);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->name, QStringLiteral("Vazio.dbf"));
  EXPECT_EQ(empty->size, 0u);
  EXPECT_EQ(uint8_t(archive[24 + 88]), 0x78);  // zlib header
  // Only the archive and its sources remain; no temporary file is left.
  EXPECT_EQ(files(), QStringList() << "a.dvs" << "src-Aleatorio.bin" << "src-Pasta.dbf" << "src-Processo.fpt"
                                   << "src-Vazio.dbf");
}

TEST_F(ArchiveTest, AFullDiskContinuesInNumberedVolumesThatReadBackIdentical)
{
  const std::vector<Entry> entries{
      {QStringLiteral("Pasta.dbf"), sampleText(5000, 4), 1},
      {QStringLiteral("Processo.fpt"), sampleText(600000, 5), 2},
      {QStringLiteral("Aleatorio.bin"), randomBytes(90000, 6), 3},
  };
  // Every volume is limited to 64 KiB. More than one swap means the archive spans at least three
  // files.
  QuotaMedium medium(64 * 1024);
  DiskSwapPrompt prompt(medium, 64 * 1024);
  makeArchive(medium, path("Salva.dvs"), entries, &prompt);
  ASSERT_GT(prompt.swaps, 1);

  // Every volume but the last says it continues; all carry the same stamp.
  const QByteArray first = readAll(path("Salva.dvs"));
  EXPECT_LE(first.size(), 64 * 1024);
  const DiskHeader head = *DiskHeader::decode(first);
  EXPECT_EQ(head.continues, 1u);
  for (int v = 1; v <= prompt.swaps; ++v) {
    const QByteArray vol = readAll(path(QStringLiteral("Salva.B%1").arg(v)));
    ASSERT_FALSE(vol.isEmpty()) << v;
    const DiskHeader h = *DiskHeader::decode(vol);
    // File B<v> holds volume v + 1, since the first file is volume 1.
    EXPECT_EQ(h.volume, v + 1);
    EXPECT_TRUE(h.sameArchive(head));
    EXPECT_EQ(h.continues, v == prompt.swaps ? 0u : 1u);
    // A block crossing into this volume repeats its header right away.
    EXPECT_TRUE(BlockHeader::decode(vol.mid(24, 88)).has_value()) << v;
  }
  // No file exists beyond the last continuation.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("Salva.B%1").arg(prompt.swaps + 1))));

  const std::vector<Entry> back = readArchive(path("Salva.dvs"));
  ASSERT_EQ(back.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_TRUE(back[i].bytes == entries[i].bytes) << entries[i].name.toStdString();
  // A multi-volume write leaves no ".tmp" file behind.
  for (const QString& f : files())
    EXPECT_FALSE(f.endsWith(QLatin1String(".tmp"))) << f.toStdString();
}

// The first volume ends anywhere in a block's stream: inside its zlib
// header, among its pieces, inside its Adler-32. That volume's block header
// and its copy in the next already carry the size the stream ends with (the
// stream is the same bytes as in an archive on one volume), and the archive
// reads back identical.
TEST_F(ArchiveTest, AVolumeEndingAnywhereInAStreamHoldsTheBlocksFinalSize)
{
  const std::vector<Entry> entries{
      {QStringLiteral("Processo.fpt"), sampleText(5 * 128 * 1024 + 4321, 12), 1},
      {QStringLiteral("Pasta.dbf"), sampleText(3000, 13), 2},
  };
  DiskMedium disk;
  makeArchive(disk, path("whole.dvs"), entries);
  const QByteArray whole = readAll(path("whole.dvs"));
  const BlockHeader wholeHeader = *BlockHeader::decode(whole.mid(kDiskHeaderSize, kBlockHeaderSize));
  // For example, 24 + 88 = 112 bytes precede the first block's stream.
  const int start = kDiskHeaderSize + kBlockHeaderSize;  // where the stream begins
  // The stream length leaves out the header counted in compressedSize.
  const int stream = int(wholeHeader.compressedSize) - kBlockHeaderSize;
  // The stream must be long enough for the cut points below to fall in its start, middle and end.
  ASSERT_GT(stream, 6 * 1024);
  for (int inFirst : {1, 2, 3, stream / 3, stream / 2, stream - 5, stream - 4, stream - 2, stream - 1}) {
    SCOPED_TRACE(inFirst);
    // The first volume takes exactly the headers plus inFirst stream bytes; the second has room
    // for the rest.
    QuotaMedium medium(start + inFirst);
    DiskSwapPrompt prompt(medium, 1024 * 1024);
    makeArchive(medium, path("Salva.dvs"), entries, &prompt);
    ASSERT_EQ(prompt.swaps, 1);
    const QByteArray first = readAll(path("Salva.dvs"));
    const QByteArray second = readAll(path("Salva.B1"));
    ASSERT_EQ(first.size(), start + inFirst);
    const auto header = BlockHeader::decode(first.mid(kDiskHeaderSize, kBlockHeaderSize));
    const auto copy = BlockHeader::decode(second.mid(kDiskHeaderSize, kBlockHeaderSize));
    ASSERT_TRUE(header && copy);
    EXPECT_TRUE(header->sameBlock(wholeHeader));
    EXPECT_TRUE(copy->sameBlock(wholeHeader));
    // Joining the stream bytes of both volumes gives the one-volume stream. In the second volume
    // they start after its disk header and the block header copy.
    EXPECT_TRUE(first.mid(start) + second.mid(start, stream - inFirst) == whole.mid(start, stream));

    const std::vector<Entry> back = readArchive(path("Salva.dvs"));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      EXPECT_TRUE(back[i].bytes == entries[i].bytes) << entries[i].name.toStdString();
  }
}

TEST_F(ArchiveTest, AFailedArchiveLeavesNothingAndKeepsThePreviousOne)
{
  DiskMedium disk;
  makeArchive(disk, path("Salva.dvs"), {{QStringLiteral("Pasta.dbf"), sampleText(1000, 7), 1}});
  const QByteArray previous = readAll(path("Salva.dvs"));

  // A file that is not the size announced.
  {
    TComprime w(disk);
    w.create(path("Salva.dvs"));
    writeAll(path("src"), sampleText(500, 8));
    auto f = disk.openRead(path("src"));
    // Announces 501 bytes for a 500-byte source.
    w.addFile(QStringLiteral("Pasta.dbf"), 501, 0);
    try {
      w.addFileData(*f, path("src"));
      FAIL() << "size mismatch accepted";
    } catch (const EComprimeError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Não foi possível comprimir !"));
    }
  }
  // A full disk with nobody to change it (automatic backups).
  {
    // An 8 KiB quota with no prompt, so the first full volume must abort the write.
    QuotaMedium full(8 * 1024);
    try {
      makeArchive(full, path("Salva.dvs"), {{QStringLiteral("Processo.fpt"), randomBytes(40000, 9), 1}});
      FAIL() << "full disk accepted";
    } catch (const EComprimeError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Compactação abortada"));
    }
  }
  // Names that could leave the folder are never written.
  {
    TComprime w(disk);
    w.create(path("Salva.dvs"));
    EXPECT_THROW(w.addFile(QStringLiteral("../x"), 0, 0), EComprimeError);
  }
  // The previous archive survives every failed attempt byte for byte.
  EXPECT_TRUE(readAll(path("Salva.dvs")) == previous);
  for (const QString& f : files())
    EXPECT_TRUE(f == QLatin1String("Salva.dvs") || f.startsWith(QLatin1String("src"))) << f.toStdString();
}

// Each archive has one continuation, and the two stamps are a minute apart, so a continuation
// taken from the other folder fails sameArchive.
class VolumeTest : public ArchiveTest {
protected:
  void SetUp() override
  {
    QuotaMedium medium(64 * 1024);
    DiskSwapPrompt prompt(medium, 64 * 1024);
    makeArchive(medium, path("Salva.dvs"), {{QStringLiteral("Processo.fpt"), randomBytes(100000, 10), 1}}, &prompt);
    ASSERT_EQ(prompt.swaps, 1);
    // Another archive, made a minute later, with its own continuation.
    dir.mkdir(QStringLiteral("other"));
    QuotaMedium medium2(64 * 1024);
    DiskSwapPrompt prompt2(medium2, 64 * 1024);
    makeArchive(medium2, path("other/Salva.dvs"), {{QStringLiteral("Processo.fpt"), randomBytes(100000, 11), 1}},
                &prompt2, QDateTime(QDate(2024, 1, 15), QTime(12, 1)));
  }
};

TEST_F(VolumeTest, AMissingContinuationIsAskedForAndRefused)
{
  ASSERT_TRUE(QFile::remove(path("Salva.B1")));
  // Without a prompt a missing continuation aborts at once.
  EXPECT_EQ(readError(path("Salva.dvs")), QStringLiteral("Descompressão abortada"));

  core::ScriptedPrompt prompt;
  prompt.answer(core::Prompt::Answer::No);
  // A prompt answering No is asked once for disk 2, then the read aborts.
  EXPECT_EQ(readError(path("Salva.dvs"), &prompt), QStringLiteral("Descompressão abortada"));
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Insira o disco número 2 no drive")});
}

TEST_F(VolumeTest, AContinuationOfAnotherArchiveIsRefused)
{
  ASSERT_TRUE(QFile::remove(path("Salva.B1")));
  ASSERT_TRUE(QFile::copy(path("other/Salva.B1"), path("Salva.B1")));
  // Without a prompt a foreign continuation is refused as invalid. With one, the user is warned,
  // asked for disk 2, and answering No aborts.
  EXPECT_EQ(readError(path("Salva.dvs")), QStringLiteral("Disco de continuação inválido"));

  core::ScriptedPrompt prompt;
  prompt.answer(core::Prompt::Answer::No);
  EXPECT_EQ(readError(path("Salva.dvs"), &prompt), QStringLiteral("Descompressão abortada"));
  EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("Disco de continuação inválido"),
                                         QStringLiteral("Insira o disco número 2 no drive")}));
}

TEST_F(VolumeTest, OnlyAFirstVolumeOpensAnArchive)
{
  EXPECT_EQ(readError(path("Salva.B1")),
            QStringLiteral("Problemas com a descompressão do arquivo. Msg: Este não é o primeiro disco"));
  QByteArray bytes = readAll(path("Salva.dvs"));
  // Changing the format letter makes the disk header unacceptable.
  bytes[0] = 'Z';
  writeAll(path("Z.dvs"), bytes);
  EXPECT_EQ(readError(path("Z.dvs")), QStringLiteral("Problemas com a descompressão do arquivo. Msg: Disco inválido"));
  // A file that does not exist fails at open.
  EXPECT_EQ(readError(path("none.dvs")),
            QStringLiteral("Problemas com a descompressão do arquivo. Msg: Falha no Open do arquivo compactado"));
}

}  // namespace
}  // namespace backup
