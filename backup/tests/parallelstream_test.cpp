// The threaded zlib stream of the archive writer, read back by zlib's own
// inflate: sizes around the piece boundaries, any number of threads, the
// final length worked out in the middle of the stream, the bounded queue and
// a sink that fails.
#include "backup/parallelstream.h"

#include "testfiles.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace backup {
namespace {

using test::randomBytes;
using test::sampleText;

constexpr int kPiece = int(ParallelDeflate::kPieceSize);

// Real table files of the fixture installation, one after the other.
QByteArray tableData()
{
  QByteArray out;
  for (const char* name : {"processo.dbf", "processo.fpt", "agenda.dbf"}) {
    QFile f(QStringLiteral(PLEITOR_SHARED_DIR "/fixtures/installation-v1/dados/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    out += f.readAll();
  }
  return out;
}

// A text of 20000 bytes over and over: within a piece, and from each piece
// into the one before, everything matches.
QByteArray repeats(int size)
{
  const QByteArray unit = sampleText(20000, 99);
  QByteArray out;
  while (out.size() < size)
    out += unit;
  out.truncate(size);
  return out;
}

// Compresses `input`, handed over `chunk` bytes at a time.
QByteArray deflateAll(const QByteArray& input, int threads, int chunk)
{
  ParallelDeflate stream(Z_DEFAULT_COMPRESSION, threads);
  QByteArray out;
  const ParallelDeflate::Sink sink = [&out](const char* data, std::size_t size) { out.append(data, qsizetype(size)); };
  for (int at = 0; at < input.size(); at += chunk)
    stream.write(input.constData() + at, std::size_t(std::min(chunk, int(input.size()) - at)), sink);
  stream.finish(sink);
  EXPECT_EQ(stream.produced(), uint64_t(out.size()));
  return out;
}

// zlib's one-call inflate: the stream must end exactly at its last byte.
QByteArray inflateAll(const QByteArray& stream, int size)
{
  QByteArray out(std::max(size, 1), '\0');
  uLongf outLength = uLongf(size);
  uLong inLength = uLong(stream.size());
  const int rc = uncompress2(reinterpret_cast<Bytef*>(out.data()), &outLength,
                             reinterpret_cast<const Bytef*>(stream.constData()), &inLength);
  EXPECT_EQ(rc, Z_OK) << zError(rc);
  EXPECT_EQ(inLength, uLong(stream.size())) << "bytes after the end of the stream";
  out.truncate(int(outLength));
  return out;
}

struct Case {
  const char* name;
  QByteArray input;
  int threads;
  int chunk;  // bytes per write()
};

std::vector<Case> cases()
{
  const QByteArray tables = tableData();
  return {
      {"empty", QByteArray(), 2, 1},
      {"one byte", "x", 2, 1},
      {"a piece less one", sampleText(kPiece - 1, 1), 2, 4096},
      {"one piece", sampleText(kPiece, 2), 2, kPiece},
      {"a piece and one byte", sampleText(kPiece + 1, 3), 3, kPiece},
      {"two pieces, written whole", sampleText(2 * kPiece, 4), 2, 2 * kPiece},
      {"several pieces, odd writes", sampleText(5 * kPiece + 12345, 5), 2, 70001},
      {"several pieces, one thread", sampleText(5 * kPiece + 12345, 5), 1, 1000},
      {"random bytes", randomBytes(3 * kPiece + 7, 6), 2, kPiece},
      {"repeats across pieces", repeats(4 * kPiece + 3), 3, 65536},
      {"tables", tables, 2, kPiece},
      {"tables, small writes", tables, 4, 10000},
      {"tables, written whole", tables, 2, int(tables.size())},
  };
}

TEST(ParallelDeflateTest, EveryStreamInflatesToItsInput)
{
  ASSERT_GT(tableData().size(), 3 * 1024 * 1024);
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const QByteArray stream = deflateAll(c.input, c.threads, c.chunk);
    ASSERT_GE(stream.size(), 6);
    // The header deflate writes at level 6, and the input's Adler-32.
    EXPECT_EQ(uint8_t(stream[0]), 0x78);
    EXPECT_EQ(uint8_t(stream[1]), 0x9c);
    const uLong check = adler32(1, reinterpret_cast<const Bytef*>(c.input.constData()), uInt(c.input.size()));
    EXPECT_EQ(stream.right(4).toHex(), QByteArray::number(qulonglong(check), 16).rightJustified(8, '0'));
    EXPECT_TRUE(inflateAll(stream, int(c.input.size())) == c.input);
  }
}

// What lets a copy of the pipeline count the stream's length: its bytes
// depend only on the input.
TEST(ParallelDeflateTest, BytesDependNeitherOnTheThreadsNorOnHowTheInputIsWritten)
{
  const QByteArray input = tableData().left(6 * kPiece + 999);
  const QByteArray reference = deflateAll(input, 1, int(input.size()));
  const struct {
    int threads;
    int chunk;
  } ways[] = {{2, kPiece}, {3, 777}, {4, kPiece + 1}, {2, 3 * kPiece}};
  for (const auto& w : ways)
    EXPECT_TRUE(deflateAll(input, w.threads, w.chunk) == reference) << w.threads << " threads, " << w.chunk;
  // Each piece is primed with the data before it: the pieces after the
  // first cost little more than their matches.
  const QByteArray text = repeats(4 * kPiece);
  const QByteArray first = deflateAll(text.left(kPiece), 1, kPiece);
  EXPECT_LT(deflateAll(text, 2, kPiece).size(), 2 * first.size());
}

// finalLength() asked at each step, from inside the sink as the archive
// writer asks it on a full volume, with the rest of the input still to
// read: always the length the stream ends with.
TEST(ParallelDeflateTest, FinalLengthAskedAnywhereIsTheLengthWritten)
{
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    ParallelDeflate stream(Z_DEFAULT_COMPRESSION, c.threads);
    int written = 0;  // input handed to write()
    const auto rest = [&c, &written] {
      int at = written;
      return ParallelDeflate::Reader([&c, at](char* data, std::size_t size) mutable {
        const int n = std::min(int(size), int(c.input.size()) - at);
        memcpy(data, c.input.constData() + at, size_t(n));
        at += n;
        return std::size_t(n);
      });
    };
    std::vector<uint64_t> answers{stream.finalLength(rest())};
    uint64_t out = 0;
    const ParallelDeflate::Sink sink = [&](const char*, std::size_t size) {
      out += size;
      answers.push_back(stream.finalLength(rest()));
    };
    while (written < c.input.size()) {
      const int at = written;
      // The whole write is held by the stream when the sink runs.
      written += std::min(c.chunk, int(c.input.size()) - at);
      stream.write(c.input.constData() + at, std::size_t(written - at), sink);
      if (at / kPiece != written / kPiece)  // asked once a piece, not at every small write
        answers.push_back(stream.finalLength(rest()));
    }
    stream.finish(sink);
    answers.push_back(stream.finalLength(rest()));
    ASSERT_EQ(stream.produced(), out);
    for (size_t i = 0; i < answers.size(); ++i)
      EXPECT_EQ(answers[i], out) << "answer " << i << " of " << answers.size();
    EXPECT_EQ(deflateAll(c.input, 1, kPiece).size(), qsizetype(out));
  }
}

// Pieces go out while the input still comes in: after k pieces written,
// all but the last queueDepth() + 1 have reached the sink, and what reached
// it inflates as it stands.
TEST(ParallelDeflateTest, OnlyAFewPiecesAreHeldAtOnce)
{
  const QByteArray input = tableData();
  const int pieces = int(input.size() / kPiece);
  ParallelDeflate stream(Z_DEFAULT_COMPRESSION, 2);
  ASSERT_LT(int(stream.queueDepth()) + 2, pieces);

  z_stream z{};
  ASSERT_EQ(inflateInit(&z), Z_OK);
  QByteArray inflated(input.size(), '\0');
  z.next_out = reinterpret_cast<Bytef*>(inflated.data());
  z.avail_out = uInt(inflated.size());
  const ParallelDeflate::Sink sink = [&z](const char* data, std::size_t size) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    EXPECT_TRUE(rc == Z_OK || rc == Z_STREAM_END) << zError(rc);
    EXPECT_EQ(z.avail_in, 0u);
  };
  for (int k = 1; k <= pieces; ++k) {
    stream.write(input.constData() + qsizetype(k - 1) * kPiece, kPiece, sink);
    const int atLeast = std::max(0, k - 1 - int(stream.queueDepth())) * kPiece;
    EXPECT_GE(int(z.total_out), atLeast) << "after piece " << k;
  }
  const int rest = int(input.size()) - pieces * kPiece;
  stream.write(input.constData() + qsizetype(pieces) * kPiece, std::size_t(rest), sink);
  stream.finish(sink);
  EXPECT_EQ(qsizetype(z.total_out), input.size());
  EXPECT_TRUE(inflated == input);
  inflateEnd(&z);
}

// A sink that fails stops the stream where it is; the threads are joined.
TEST(ParallelDeflateTest, AFailingSinkStopsTheStream)
{
  const QByteArray input = sampleText(12 * kPiece, 7);
  for (int failAt : {1, 2, 5}) {
    int calls = 0;
    const ParallelDeflate::Sink sink = [&](const char*, std::size_t) {
      if (++calls == failAt)
        throw std::runtime_error("disk gone");
    };
    try {
      ParallelDeflate stream(Z_DEFAULT_COMPRESSION, 3);
      for (int at = 0; at < input.size(); at += kPiece)
        stream.write(input.constData() + at, kPiece, sink);
      stream.finish(sink);
      FAIL() << "the sink's failure was lost";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "disk gone");
    }
    EXPECT_EQ(calls, failAt);
  }
}

TEST(ParallelDeflateTest, ALevelDeflateDoesNotKnowIsRefused)
{
  try {
    ParallelDeflate stream(10, 2);
    FAIL() << "level 10 accepted";
  } catch (const ParallelDeflate::Error& e) {
    EXPECT_EQ(e.code(), Z_STREAM_ERROR);
  }
}

}  // namespace
}  // namespace backup
