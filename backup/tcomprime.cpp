/*
 * Writes a backup archive volume by volume. create opens the first temporary volume and writes its
 * disk header, addFile writes a block header with a provisional compressed size, and addFileData
 * streams the source through ParallelDeflate into writeData, then patches the header with the real
 * size. When a write comes up short, volumeFull settles the block's final size, flags the volume
 * as continued, optionally asks for a new disk, and openNextVolume starts the next volume, where
 * writeData repeats the block header. close renames the volumes; an unclosed writer deletes its
 * uncommitted temporaries. All steps share out_, volumes_, block_, blockHeaderPos_, dataInVolume_
 * and totalKnown_.
 */
#include "backup/tcomprime.h"

#include "backup/archiveerrors.h"
#include "backup/parallelstream.h"

#include "core/prompt.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace backup {

namespace {

// Only marked for translation here; each message is translated where it is thrown, through
// TComprime::tr.
const char* const kNoSpace = QT_TRANSLATE_NOOP(
    "TComprime", "Não há espaço no disco informado para a compressão ou o acesso não é permitido");
const char* const kCreateFailed = QT_TRANSLATE_NOOP("TComprime", "Erro na criação do arq comprimido: %1");
const char* const kCannotCompress = QT_TRANSLATE_NOOP("TComprime", "Não foi possível comprimir !");
const char* const kWroteMore = QT_TRANSLATE_NOOP("TComprime", "Gravados > pedidos, salva corrompida");
const char* const kWriteFailed = QT_TRANSLATE_NOOP("TComprime", "Erro na gravação do bloco. ");
const char* const kHeaderRewrite = QT_TRANSLATE_NOOP("TComprime", "Erro na regravação do header do bloco");
const char* const kNoMemory =
    QT_TRANSLATE_NOOP("TComprime", "Não há memória suficiente disponível para a compressão");
const char* const kOutOfMemory = QT_TRANSLATE_NOOP("TComprime", "Falta de Memória");
const char* const kBlockStart = QT_TRANSLATE_NOOP("TComprime", "Erro na inicialização do bloco compactado");
const char* const kDiskRewrite = QT_TRANSLATE_NOOP("TComprime", "Erro na regravação do header de disco");
const char* const kInsertDisk = QT_TRANSLATE_NOOP("TComprime", "Insira um novo disco para continuar");
const char* const kAborted = QT_TRANSLATE_NOOP("TComprime", "Compactação abortada");
const char* const kExtension = QT_TRANSLATE_NOOP("TComprime", "Erro na criação de disco de extensão");
const char* const kCaption = QT_TRANSLATE_NOOP("TComprime", "Atenção");

// Reads go by whole pieces of the stream.
constexpr qint64 kChunk = qint64(ParallelDeflate::kPieceSize);

// Callers use this as the end of a branch, since it always throws.
[[noreturn]] void fail(const char* message, const QString& detail = {})
{
  throw EComprimeError(TComprime::tr(message), detail);
}

}  // namespace

// The compressor of one block and the file it reads.
struct TComprime::Deflater {
  ParallelDeflate stream{Z_DEFAULT_COMPRESSION};
  MediumFile& source;
  const QString& sourcePath;
  // One piece of the stream, so every read hands the compressor a whole piece until the file ends.
  std::vector<char> in = std::vector<char>(kChunk);

  Deflater(MediumFile& s, const QString& path) : source(s), sourcePath(path) {}

  // Reads the next piece of the file into `buffer`; 0 at its end.
  qint64 readSource(char* buffer, qint64 size = kChunk)
  {
    // A negative count is a read error, raised as EFileError so an unreadable data file is told
    // apart from a failing archive.
    const qint64 n = source.read(buffer, size);
    if (n < 0)
      throw EFileError(source.errorCode(), sourcePath, source.errorString());
    return n;
  }

  // The stream's final length: a copy of the compressor runs over the rest
  // of the file, whose position is then put back.
  uint64_t finalLength()
  {
    // The copy of the compressor consumes the rest of the file. Without restoring this position,
    // the main loop would resume at the end, read too few bytes and fail the size check in
    // addFileData.
    const qint64 resumeAt = source.pos();
    const uint64_t length =
        stream.finalLength([this](char* data, std::size_t size) { return std::size_t(readSource(data, qint64(size))); });
    if (!source.seek(resumeAt))
      throw EFileError(source.errorCode(), sourcePath, source.errorString());
    return length;
  }
};

TComprime::TComprime(ArchiveMedium& medium, core::Prompt* volumePrompt) : medium_(medium), prompt_(volumePrompt) {}

TComprime::~TComprime()
{
  if (!closed_)
    abandon();
}

void TComprime::create(const QString& path, const QDateTime& now)
{
  assert(volumes_.empty());
  disk_ = DiskHeader::stamped(now);
  disk_.format = kFormatZlib;
  disk_.volume = 1;
  Volume v{path, path + QStringLiteral(".tmp")};
  QString why;
  out_ = medium_.create(v.tempPath, &why);
  if (!out_) {
    // Not a question of space: the file cannot be made there (no access,
    // a read-only medium, a name the file system refuses).
    const QString message = tr(kCreateFailed).arg(why);
    throw EComprimeError(message, message + QStringLiteral(": ") + v.tempPath);
  }
  volumes_.push_back(v);
  try {
    // A failed first header write is reported as lack of space when the medium says it is full,
    // otherwise as a creation error.
    writeDiskHeader(0);
  } catch (const EComprimeError&) {
    const QString detail = tr(kCreateFailed).arg(out_->errorString());
    throw EComprimeError(out_->full() ? tr(kNoSpace) : detail, detail);
  }
}

void TComprime::writeDiskHeader(uint32_t continues)
{
  DiskHeader h = disk_;
  // The volume number is the count of volumes opened so far. openNextVolume stops at 255 so it
  // fits the byte.
  h.volume = uint8_t(volumes_.size());
  h.continues = continues;
  const QByteArray bytes = h.encode();
  // The seek to 0 serves both a fresh empty volume, where the write then leaves out_ at its end,
  // and the rewrite before a full volume is closed.
  if (!out_->seek(0) || out_->write(bytes.constData(), bytes.size()) != bytes.size())
    fail(kDiskRewrite, out_->errorString());
}

void TComprime::addFile(const QString& storedName, uint32_t size, uint32_t dosDateTime)
{
  assert(out_);
  if (!isPlainName(storedName))
    fail(kBlockStart, QStringLiteral("invalid name: ") + storedName);
  // Until patched, the compressed size counts the header alone.
  block_ = BlockHeader{storedName, dosDateTime, size, uint32_t(kBlockHeaderSize)};
  // A size settled during an earlier block must not carry over to this one.
  totalKnown_ = false;
  writeBlockHeader();
}

// Writes the block header at the end of the volume. One that does not fit
// goes whole into the next volume.
void TComprime::writeBlockHeader()
{
  const QByteArray bytes = block_.encode();
  const qint64 at = out_->pos();
  const qint64 n = out_->write(bytes.constData(), bytes.size());
  if (n == bytes.size()) {
    blockHeaderPos_ = at;
    dataInVolume_ = 0;
    return;
  }
  if (n > bytes.size())
    fail(kWroteMore);
  if (!out_->full())
    fail(kWriteFailed, out_->errorString());
  // After the truncation the volume ends on a block boundary. volumeFull gets no deflater because
  // no data of this block exists yet, so nothing needs patching.
  out_->truncate(at);  // the reader would skip the stub anyway
  volumeFull(nullptr);
  if (out_->write(bytes.constData(), bytes.size()) != bytes.size())
    fail(kExtension, out_->errorString());
  // In a continuation volume the header sits right after the disk header.
  blockHeaderPos_ = kDiskHeaderSize;
  dataInVolume_ = 0;
}

void TComprime::addFileData(MediumFile& source, const QString& sourcePath)
{
  assert(out_);
  uint64_t read = 0;
  uint64_t total = 0;
  try {
    Deflater d(source, sourcePath);
    // The stream hands compressed bytes to this sink, and writeData may switch volumes in the
    // middle of it.
    const ParallelDeflate::Sink sink = [this, &d](const char* data, std::size_t size) {
      writeData(data, qint64(size), d);
    };
    for (;;) {
      const qint64 n = d.readSource(d.in.data());
      read += uint64_t(n);
      // For example, a size of 200 with 50 bytes read gives 25. The min caps the value at 100, and
      // the size check avoids dividing by zero.
      if (progress_ && block_.size > 0)
        progress_(int(std::min<uint64_t>(read, block_.size) * 100 / block_.size));
      if (n == 0)
        break;
      d.stream.write(d.in.data(), std::size_t(n), sink);
    }
    d.stream.finish(sink);
    total = d.stream.produced() + kBlockHeaderSize;
  } catch (const ParallelDeflate::Error& e) {
    if (e.code() == Z_MEM_ERROR)
      throw EComprimeError(tr(kNoMemory), tr(kOutOfMemory));
    fail(e.setup() ? kBlockStart : kCannotCompress, QString::fromLocal8Bit(e.what()));
  }
  if (read != block_.size)
    fail(kCannotCompress, QStringLiteral("%1: %2 bytes read, %3 announced").arg(sourcePath).arg(read).arg(block_.size));
  // Once a volume switch has fixed the size (totalKnown_), the real stream must match it. A
  // difference means the file changed between the copy's run and the real read.
  if (total > UINT32_MAX || (totalKnown_ && total != block_.compressedSize))
    fail(kCannotCompress, sourcePath + QStringLiteral(": changed while it was saved"));
  block_.compressedSize = uint32_t(total);
  // This patches the header in the current volume, the copy when the block spans volumes; earlier
  // copies were patched in volumeFull.
  patchBlockHeader();
  if (progress_)
    progress_(100);
}

void TComprime::writeData(const char* data, qint64 size, Deflater& deflater)
{
  while (size > 0) {
    const qint64 n = out_->write(data, size);
    if (n > size)
      fail(kWroteMore);
    if (n == size) {
      dataInVolume_ += n;
      return;
    }
    // A negative count on a full medium is treated as zero bytes written, so the volume switch
    // below still happens.
    if (n < 0 && !out_->full())
      fail(kWriteFailed, out_->errorString());
    const qint64 written = std::max<qint64>(n, 0);
    dataInVolume_ += written;
    data += written;
    size -= written;
    // A fresh continuation volume that cannot take one data byte after its header copy would make
    // the loop switch volumes forever, so it fails instead.
    if (dataInVolume_ == 0 && blockHeaderPos_ == kDiskHeaderSize && volumes_.size() > 1)
      fail(kExtension, QStringLiteral("no room for data in the new volume"));
    volumeFull(&deflater);
    // The copy is encoded after volumeFull, so it carries the final compressed size.
    const QByteArray copy = block_.encode();
    if (out_->write(copy.constData(), copy.size()) != copy.size())
      fail(kExtension, out_->errorString());
    blockHeaderPos_ = kDiskHeaderSize;
    dataInVolume_ = 0;
  }
}

void TComprime::patchBlockHeader()
{
  const QByteArray bytes = block_.encode();
  // Returning to the end keeps out_ at the end of the volume, as the following writes expect.
  const qint64 end = out_->pos();
  if (!out_->seek(blockHeaderPos_) || out_->write(bytes.constData(), bytes.size()) != bytes.size() ||
      !out_->seek(end))
    fail(kHeaderRewrite, out_->errorString());
}

// The current volume is full: completes it (with the block's final size when
// a block is under way) and goes on in the next one.
void TComprime::volumeFull(Deflater* deflater)
{
  // The final size is worked out once per block; later switches within the same block reuse it.
  if (deflater && !totalKnown_) {
    const uint64_t total = deflater->finalLength() + kBlockHeaderSize;
    if (total > UINT32_MAX)
      fail(kCannotCompress, deflater->sourcePath);
    block_.compressedSize = uint32_t(total);
    totalKnown_ = true;
  }
  if (deflater)
    patchBlockHeader();
  writeDiskHeader(1);
  Volume& full = volumes_.back();
  // A known free space means a disk can be changed. The loop waits until the free space of that
  // path grows or stops being known, which is taken as a new disk. When the free space is unknown,
  // the next volume goes on the same medium without asking.
  const std::optional<qint64> before = medium_.freeSpace(full.path);
  if (!out_->close())
    fail(kDiskRewrite, out_->errorString());
  out_.reset();
  if (before) {
    if (!prompt_)
      fail(kAborted, QStringLiteral("volume full and no one to change the disk"));
    commit(full);
    for (;;) {
      if (!prompt_->askYesNo(tr(kCaption), tr(kInsertDisk)))
        fail(kAborted);
      const std::optional<qint64> now = medium_.freeSpace(full.path);
      if (!now || *now > *before)
        break;
    }
  }
  openNextVolume();
}

void TComprime::openNextVolume()
{
  const Volume& last = volumes_.back();
  // The suffix index is the number of volumes written so far, so the first extension gets 1.
  const QString path = nextVolumePath(last.path, int(volumes_.size()));
  Volume v{path, path + QStringLiteral(".tmp")};
  QString why;
  out_ = medium_.create(v.tempPath, &why);
  if (!out_)
    fail(kExtension, why);
  volumes_.push_back(v);
  if (volumes_.size() > 255)
    fail(kExtension, QStringLiteral("too many volumes"));
  try {
    writeDiskHeader(0);
  } catch (const EComprimeError&) {
    fail(kExtension, out_->errorString());
  }
}

void TComprime::close()
{
  assert(out_);
  if (!out_->close())
    fail(kWriteFailed, out_->errorString());
  out_.reset();
  // The first volume last: until it has its name, no archive is there.
  for (auto it = volumes_.rbegin(); it != volumes_.rend(); ++it)
    commit(*it);
  closed_ = true;
}

void TComprime::commit(Volume& v)
{
  // A volume renamed for a disk change is skipped here when close commits all of them.
  if (v.committed)
    return;
  QString why;
  if (!medium_.rename(v.tempPath, v.path, &why))
    fail(kWriteFailed, why);
  v.committed = true;
}

void TComprime::abandon()
{
  if (out_) {
    out_->close();
    out_.reset();
  }
  // Volumes already renamed, those that left with a changed disk, are kept; only temporaries are
  // removed.
  for (const Volume& v : volumes_)
    if (!v.committed)
      medium_.remove(v.tempPath);
}

}  // namespace backup
