/*
 * Reads a backup archive block by block, across as many volumes as it spans. open() checks the
 * first volume's disk header and keeps it. nextBlock() reads each block header and skips any data
 * of the previous block that was not extracted. extract() or readByte() then pull that block's
 * data through readData, where remaining_ caps every read at the block's unread compressed bytes.
 * When a volume runs out, openNextVolume finds the next one by name and checks its disk header
 * against the first. Output is checked against the block's stored size, and errors surface as
 * EDescomprimeError or EFileError.
 */
#include "backup/tdescomprime.h"

#include "backup/archiveerrors.h"

#include "core/prompt.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace backup {

namespace {

// Texts are only marked for translation here and are translated through TDescomprime::tr when
// thrown, so each constant is the source text used as its translation key.
const char* const kProblems =
    QT_TRANSLATE_NOOP("TDescomprime", "Problemas com a descompressão do arquivo. Msg: %1");
const char* const kDecompressionError = QT_TRANSLATE_NOOP("TDescomprime", "Erro na descompressão");
const char* const kDecompressionErrorDetail = QT_TRANSLATE_NOOP("TDescomprime", "Erro na descompressão: %1");
const char* const kOpenFailed = QT_TRANSLATE_NOOP("TDescomprime", "Falha no Open do arquivo compactado");
const char* const kInvalidDisk = QT_TRANSLATE_NOOP("TDescomprime", "Disco inválido");
const char* const kNotFirst = QT_TRANSLATE_NOOP("TDescomprime", "Este não é o primeiro disco");
const char* const kIncompatibleBlock = QT_TRANSLATE_NOOP("TDescomprime", "Header de bloco incompatível");
const char* const kHeaderReadError = QT_TRANSLATE_NOOP("TDescomprime", "Erro na leitura do header de bloco");
const char* const kCannotReadHeader = QT_TRANSLATE_NOOP("TDescomprime", "Não foi possível ler header de bloco");
const char* const kCountDiffers =
    QT_TRANSLATE_NOOP("TDescomprime", "Número de bytes lidos foi diferente do esperado");
const char* const kInvalidBlock = QT_TRANSLATE_NOOP("TDescomprime", "Bloco inválido");
const char* const kInsertDisk = QT_TRANSLATE_NOOP("TDescomprime", "Insira o disco número %1 no drive");
const char* const kAborted = QT_TRANSLATE_NOOP("TDescomprime", "Descompressão abortada");
const char* const kIncompatibleDisk = QT_TRANSLATE_NOOP("TDescomprime", "Header de disco Incompatível");
const char* const kInvalidContinuation = QT_TRANSLATE_NOOP("TDescomprime", "Disco de continuação inválido");
const char* const kContinuationRead =
    QT_TRANSLATE_NOOP("TDescomprime", "Não foi possível ler header de disco de continuação");
const char* const kCaption = QT_TRANSLATE_NOOP("TDescomprime", "Atenção");

// Buffer size for skipping and for zlib input and output alike; no size read from the archive
// changes it.
constexpr qint64 kChunk = 64 * 1024;

// Throws the translated message together with an untranslated detail, such as a path or a zlib
// message.
[[noreturn]] void fail(const char* message, const QString& detail = {})
{
  throw EDescomprimeError(TDescomprime::tr(message), detail);
}

// Used by open(): the reason is wrapped in the kProblems text. The detail reads "Erro na
// descompressão", or "Erro na descompressão: <detail>" when a detail is given.
[[noreturn]] void failOpen(const char* reason, const QString& detail = {})
{
  const QString d = detail.isEmpty() ? TDescomprime::tr(kDecompressionError) : TDescomprime::tr(kDecompressionErrorDetail).arg(detail);
  throw EDescomprimeError(TDescomprime::tr(kProblems).arg(TDescomprime::tr(reason)), d);
}

// Turns a decode fault into the detail for kIncompatibleBlock. For a refused name it shows the
// name field at offset 16 up to its first NUL, so a field of 70 'x' with no terminator shows all
// 70.
QString faultText(BlockHeader::Fault fault, const QByteArray& bytes)
{
  switch (fault) {
  case BlockHeader::Fault::Marker:
    return QStringLiteral("block marker");
  case BlockHeader::Fault::Name:
    return QStringLiteral("stored name refused: ") + QString::fromLatin1(bytes.mid(16, kNameFieldSize).split('\0').first());
  case BlockHeader::Fault::Size:
    return QStringLiteral("compressed size below the header size");
  case BlockHeader::Fault::None:
    break;
  }
  return {};
}

}  // namespace

// The prompt is not owned; a null one makes every missing or wrong continuation volume fail
// without asking.
TDescomprime::TDescomprime(ArchiveMedium& medium, core::Prompt* volumePrompt) : medium_(medium), prompt_(volumePrompt) {}

TDescomprime::~TDescomprime() = default;

// Loops because one read may return fewer bytes than asked. It stops early at end of file and
// returns the short count, and returns -1 on a read error even after partial data.
qint64 TDescomprime::readFully(char* data, qint64 size)
{
  qint64 got = 0;
  while (got < size) {
    const qint64 n = in_->read(data + got, size - got);
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    got += n;
  }
  return got;
}

void TDescomprime::open(const QString& path)
{
  QString why;
  // On failure the medium fills why with the reason, which becomes the error detail.
  in_ = medium_.openRead(path, &why);
  if (!in_)
    failOpen(kOpenFailed, why);
  QByteArray bytes(kDiskHeaderSize, '\0');
  // A file shorter than kDiskHeaderSize counts as undecodable, so it gives the same "Disco
  // inválido" as a bad header.
  const std::optional<DiskHeader> h =
      readFully(bytes.data(), kDiskHeaderSize) == kDiskHeaderSize ? DiskHeader::decode(bytes) : std::nullopt;
  // The continuation flag may only be 0 or 1; any other value, or an unknown format letter,
  // refuses the archive.
  if (!h || (h->format != kFormatZlib && h->format != kFormatLzw) || h->continues > 1)
    failOpen(kInvalidDisk);
  // Only volume 1 opens an archive; later volumes are reached through openNextVolume.
  if (h->volume != 1)
    failOpen(kNotFirst);
  // disk_ keeps the first volume's header for the whole read: every later volume is compared to
  // it, and format() reports its format.
  disk_ = *h;
  path_ = path;
  volume_ = 1;
  continues_ = h->continues;
  // Clears the block state so that a reused reader starts with no block under way.
  remaining_ = 0;
  pending_ = false;
}

bool TDescomprime::nextBlock(BlockHeader& block)
{
  assert(in_);
  // Unextracted data of the previous block is read and discarded in kChunk pieces until remaining_
  // reaches 0. readData crosses volumes as needed, so a skipped block split over volumes is
  // handled the same way.
  if (pending_) {
    std::vector<char> skip(kChunk);
    while (remaining_ > 0)
      readData(skip.data(), kChunk);
  }
  pending_ = false;
  // The previous block's LZW decoder is dropped before the new header is read.
  lzw_.reset();
  QByteArray bytes(kBlockHeaderSize, '\0');
  // Repeats only after a volume switch, reading the whole header again from the new volume.
  for (;;) {
    const qint64 n = readFully(bytes.data(), kBlockHeaderSize);
    if (n < 0)
      fail(kCannotReadHeader, in_->errorString());
    if (n == kBlockHeaderSize) {
      BlockHeader::Fault fault;
      const std::optional<BlockHeader> h = BlockHeader::decode(bytes, &fault);
      if (!h)
        fail(kIncompatibleBlock, faultText(fault, bytes));
      block_ = *h;
      break;
    }
    // With the continuation flag set, any short read, including zero bytes, opens the next volume
    // and reads the header there; the partial bytes read here are dropped.
    if (continues_ == 1) {
      openNextVolume();
      continue;
    }
    // A clean end needs exactly zero bytes on a volume that does not continue.
    if (n == 0)
      return false;
    // Some bytes, but fewer than a header, at the end of the last volume: for example 40 of 88
    // bytes gives "40 bytes at the end of <path>".
    fail(kHeaderReadError, QStringLiteral("%1 bytes at the end of %2").arg(n).arg(path_));
  }
  // compressedSize counts the header itself, so a block stored with 1088 has 1000 data bytes.
  // Sizes below the header size are refused by decode as Fault::Size.
  remaining_ = block_.compressedSize - uint32_t(kBlockHeaderSize);
  pending_ = true;
  // The decoder pulls compressed bytes through readData, so it shares remaining_ and volume
  // switching with zlib blocks.
  if (disk_.format == kFormatLzw)
    lzw_ = std::make_unique<LzwDecoder>([this](char* data, int64_t size) { return readData(data, size); });
  // The caller gets a copy, while block_ stays the reference for repeated headers and size checks.
  block = block_;
  return true;
}

qint64 TDescomprime::readData(char* data, qint64 size)
{
  // Caps the request at the block's unread bytes so it never reads into the next header; with
  // remaining_ at 0 it returns 0 without reading.
  const qint64 want = qint64(std::min<uint64_t>(uint64_t(size), remaining_));
  qint64 got = 0;
  while (got < want) {
    const qint64 n = in_->read(data + got, want - got);
    if (n < 0)
      throw EFileError(in_->errorCode(), path_, in_->errorString());
    if (n > 0) {
      got += n;
      continue;
    }
    // Older archives close their blocks at the end of a volume; zlib blocks
    // go on after the copy of their header.
    if (disk_.format == kFormatLzw || continues_ != 1)
      fail(kInvalidBlock, QStringLiteral("%1 ends inside %2").arg(path_, block_.name));
    // The new volume's disk header has already been consumed by openNextVolume. Next comes a copy
    // of the current block's header, which must match block_ before reading goes on.
    openNextVolume();
    QByteArray copy(kBlockHeaderSize, '\0');
    if (readFully(copy.data(), kBlockHeaderSize) != kBlockHeaderSize)
      fail(kInvalidBlock, QStringLiteral("%1: no block header").arg(path_));
    const std::optional<BlockHeader> h = BlockHeader::decode(copy);
    // A missing or differing copy means this continuation does not carry the current block.
    if (!h || !h->sameBlock(block_))
      fail(kIncompatibleBlock, QStringLiteral("%1: the repeated header of %2 differs").arg(path_, block_.name));
  }
  // Here got always equals want, since the loop is left only by reaching it or by throwing.
  remaining_ -= uint64_t(got);
  return got;
}

void TDescomprime::openNextVolume()
{
  // The name comes from the current path and volume number, e.g. Salva.dvs at volume 1 gives
  // Salva.B1.
  const QString expected = nextVolumePath(path_, volume_);
  // Loops until a matching volume opens or the user declines. Each turn checks the same path
  // again, so the right file can be put there between answers.
  for (;;) {
    if (medium_.exists(expected)) {
      QString why;
      std::unique_ptr<MediumFile> f = medium_.openRead(expected, &why);
      if (!f)
        fail(kContinuationRead, why);
      QByteArray bytes(kDiskHeaderSize, '\0');
      qint64 got = 0;
      // Reads from f, which replaces in_ only once its header is accepted.
      while (got < kDiskHeaderSize) {
        const qint64 n = f->read(bytes.data() + got, kDiskHeaderSize - got);
        if (n <= 0)
          break;
        got += n;
      }
      // A header short by even one byte is treated as unreadable.
      const std::optional<DiskHeader> h = got == kDiskHeaderSize ? DiskHeader::decode(bytes) : std::nullopt;
      if (!h)
        fail(kContinuationRead, expected);
      if (h->format != kFormatZlib && h->format != kFormatLzw)
        fail(kIncompatibleDisk, expected);
      // A continuation needs the first volume's format, the next volume number and the same
      // archive stamp. Otherwise in_ is kept, and f is closed when it leaves scope.
      if (h->format == disk_.format && h->volume == volume_ + 1 && h->sameArchive(disk_) && h->continues <= 1) {
        in_ = std::move(f);
        path_ = expected;
        ++volume_;
        continues_ = h->continues;
        return;
      }
      // Without a prompt a wrong volume fails at once; with one the user is warned, then asked
      // below to insert the disk.
      if (!prompt_)
        fail(kInvalidContinuation, expected);
      prompt_->warning(tr(kCaption), tr(kInvalidContinuation));
    } else if (!prompt_) {
      fail(kAborted, expected + QStringLiteral(" not found"));
    }
    // "No" aborts the read; "Yes" checks the same path again.
    if (!prompt_->askYesNo(tr(kCaption), tr(kInsertDisk).arg(volume_ + 1)))
      fail(kAborted);
  }
}

// Needs a block from nextBlock that has not been extracted yet. Clearing pending_ afterwards stops
// nextBlock from skipping anything.
void TDescomprime::extract(const Sink& sink)
{
  assert(pending_);
  if (disk_.format == kFormatLzw)
    extractLzw(sink);
  else
    extractZlib(sink);
  pending_ = false;
}

void TDescomprime::extractZlib(const Sink& sink)
{
  // Zero-initialised so that zalloc, zfree and opaque are null and zlib uses its default
  // allocator.
  z_stream z{};
  const int init = inflateInit(&z);
  if (init != Z_OK)
    fail(kInvalidBlock, QString::fromLatin1(zError(init)));
  // Frees the inflate state on every exit, including the throws from fail.
  struct End {
    z_stream& s;
    ~End() { inflateEnd(&s); }
  } end{z};
  std::vector<char> in(kChunk), out(kChunk);
  uint64_t produced = 0;
  for (;;) {
    // Input is refilled only once zlib has consumed all of it. Running out of block bytes before
    // the stream ends means the stream was cut.
    if (z.avail_in == 0) {
      if (remaining_ == 0)
        fail(kInvalidBlock, block_.name + QStringLiteral(": stream cut short"));
      const qint64 n = readData(in.data(), kChunk);
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = uInt(n);
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(kChunk);
    // inflate checks the stream's Adler-32 trailer before it returns Z_STREAM_END.
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END)
      fail(kInvalidBlock, block_.name + QStringLiteral(": ") + QString::fromLatin1(z.msg ? z.msg : zError(rc)));
    const qint64 got = kChunk - qint64(z.avail_out);
    // Checked before the sink sees the bytes, so output beyond the stored size is never delivered.
    if (produced + uint64_t(got) > block_.size)
      fail(kCountDiffers, block_.name + QStringLiteral(": more than its size"));
    if (got > 0 && sink)
      sink(out.data(), got);
    produced += uint64_t(got);
    reportProgress(produced);
    // The stream must end exactly where the block's compressed data ends; leftover input or unread
    // block bytes are refused.
    if (rc == Z_STREAM_END) {
      if (z.avail_in != 0 || remaining_ != 0)
        fail(kInvalidBlock, block_.name + QStringLiteral(": data after the end of its stream"));
      break;
    }
  }
  // A stream that ends early, e.g. after 900 of 1000 bytes, fails with "900 of 1000 bytes".
  if (produced != block_.size)
    fail(kCountDiffers, block_.name + QStringLiteral(": %1 of %2 bytes").arg(produced).arg(block_.size));
}

void TDescomprime::extractLzw(const Sink& sink)
{
  // Bytes are gathered in 4096-byte batches, so the sink and the progress callback run once per
  // batch rather than per byte.
  std::vector<char> out(4096);
  qint64 filled = 0;
  uint64_t produced = 0;
  for (int c = lzw_->nextByte(); c >= 0; c = lzw_->nextByte()) {
    // Counted before storing, so the first byte beyond block_.size is refused before it reaches
    // the sink.
    if (++produced > block_.size)
      fail(kCountDiffers, block_.name + QStringLiteral(": more than its size"));
    out[size_t(filled++)] = char(c);
    if (filled == qint64(out.size())) {
      if (sink)
        sink(out.data(), filled);
      filled = 0;
      reportProgress(produced);
    }
  }
  // Flushes the last partial batch; progress is reported once more after the size check.
  if (filled > 0 && sink)
    sink(out.data(), filled);
  if (produced != block_.size)
    fail(kCountDiffers, block_.name + QStringLiteral(": %1 of %2 bytes").arg(produced).arg(block_.size));
  reportProgress(produced);
}

// Per-byte alternative to extract for LZW blocks, returning -1 when no decoder exists. When the
// decoder ends with compressed bytes still unread, pending_ stays set so that nextBlock skips
// them; otherwise the block counts as consumed.
int TDescomprime::readByte()
{
  assert(disk_.format == kFormatLzw);
  if (!lzw_)
    return -1;
  const int c = lzw_->nextByte();
  if (c < 0)
    pending_ = remaining_ > 0;
  return c;
}

// A zero-size block reports 100 at once; otherwise, e.g., 250 of 1000 bytes gives 25, and min
// keeps the value at most 100.
void TDescomprime::reportProgress(uint64_t produced) const
{
  if (progress_)
    progress_(block_.size == 0 ? 100 : int(std::min<uint64_t>(produced, block_.size) * 100 / block_.size));
}

}  // namespace backup
