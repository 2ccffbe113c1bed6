#include "backup/tcomprime.h"

#include "backup/archiveerrors.h"

#include "core/prompt.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <vector>

namespace backup {

namespace {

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

constexpr qint64 kChunk = 64 * 1024;

[[noreturn]] void fail(const char* message, const QString& detail = {})
{
  throw EComprimeError(TComprime::tr(message), detail);
}

}  // namespace

// The compressor of one block and the file it reads.
struct TComprime::Deflater {
  z_stream z{};
  bool live = false;
  bool finishing = false;  // the whole file was read
  MediumFile& source;
  const QString& sourcePath;
  std::vector<char> in = std::vector<char>(kChunk);

  Deflater(MediumFile& s, const QString& path) : source(s), sourcePath(path)
  {
    const int rc = deflateInit(&z, Z_DEFAULT_COMPRESSION);
    if (rc == Z_MEM_ERROR)
      throw EComprimeError(tr(kNoMemory), tr(kOutOfMemory));
    if (rc != Z_OK)
      fail(kBlockStart, QString::fromLatin1(zError(rc)));
    live = true;
  }
  ~Deflater()
  {
    if (live)
      deflateEnd(&z);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Reads the next piece of the file into `buffer`; 0 at its end.
  qint64 readSource(char* buffer)
  {
    const qint64 n = source.read(buffer, kChunk);
    if (n < 0)
      throw EFileError(source.errorCode(), sourcePath, source.errorString());
    return n;
  }

  // The stream's final length: a copy of the compressor runs over the rest
  // of the file, whose position is then put back.
  uint64_t finalLength()
  {
    z_stream copy{};
    if (deflateCopy(&copy, &z) != Z_OK)
      throw EComprimeError(tr(kNoMemory), tr(kOutOfMemory));
    struct End {
      z_stream& s;
      ~End() { deflateEnd(&s); }
    } end{copy};
    const qint64 resumeAt = source.pos();
    std::vector<char> scratchIn(kChunk), scratchOut(kChunk);
    bool done = finishing;
    for (;;) {
      if (copy.avail_in == 0 && !done) {
        const qint64 n = readSource(scratchIn.data());
        done = n == 0;
        copy.next_in = reinterpret_cast<Bytef*>(scratchIn.data());
        copy.avail_in = uInt(n);
      }
      copy.next_out = reinterpret_cast<Bytef*>(scratchOut.data());
      copy.avail_out = uInt(kChunk);
      const int rc = deflate(&copy, done ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_END)
        break;
      if (rc != Z_OK && rc != Z_BUF_ERROR)
        fail(kCannotCompress, QString::fromLatin1(zError(rc)));
    }
    if (!source.seek(resumeAt))
      throw EFileError(source.errorCode(), sourcePath, source.errorString());
    return copy.total_out;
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
    writeDiskHeader(0);
  } catch (const EComprimeError&) {
    const QString detail = tr(kCreateFailed).arg(out_->errorString());
    throw EComprimeError(out_->full() ? tr(kNoSpace) : detail, detail);
  }
}

void TComprime::writeDiskHeader(uint32_t continues)
{
  DiskHeader h = disk_;
  h.volume = uint8_t(volumes_.size());
  h.continues = continues;
  const QByteArray bytes = h.encode();
  if (!out_->seek(0) || out_->write(bytes.constData(), bytes.size()) != bytes.size())
    fail(kDiskRewrite, out_->errorString());
}

void TComprime::addFile(const QString& storedName, uint32_t size, uint32_t dosDateTime)
{
  assert(out_);
  if (!isPlainName(storedName))
    fail(kBlockStart, QStringLiteral("invalid name: ") + storedName);
  block_ = BlockHeader{storedName, dosDateTime, size, uint32_t(kBlockHeaderSize)};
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
  out_->truncate(at);  // the reader would skip the stub anyway
  volumeFull(nullptr);
  if (out_->write(bytes.constData(), bytes.size()) != bytes.size())
    fail(kExtension, out_->errorString());
  blockHeaderPos_ = kDiskHeaderSize;
  dataInVolume_ = 0;
}

void TComprime::addFileData(MediumFile& source, const QString& sourcePath)
{
  assert(out_);
  Deflater d(source, sourcePath);
  std::vector<char> out(kChunk);
  uint64_t read = 0;
  for (;;) {
    if (d.z.avail_in == 0 && !d.finishing) {
      const qint64 n = d.readSource(d.in.data());
      d.finishing = n == 0;
      read += uint64_t(n);
      d.z.next_in = reinterpret_cast<Bytef*>(d.in.data());
      d.z.avail_in = uInt(n);
      if (progress_ && block_.size > 0)
        progress_(int(std::min<uint64_t>(read, block_.size) * 100 / block_.size));
    }
    d.z.next_out = reinterpret_cast<Bytef*>(out.data());
    d.z.avail_out = uInt(kChunk);
    const int rc = deflate(&d.z, d.finishing ? Z_FINISH : Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
      fail(kCannotCompress, QString::fromLatin1(zError(rc)));
    writeData(out.data(), kChunk - qint64(d.z.avail_out), d);
    if (rc == Z_STREAM_END)
      break;
  }
  if (read != block_.size)
    fail(kCannotCompress, QStringLiteral("%1: %2 bytes read, %3 announced").arg(sourcePath).arg(read).arg(block_.size));
  const uint64_t total = uint64_t(d.z.total_out) + kBlockHeaderSize;
  if (total > UINT32_MAX || (totalKnown_ && total != block_.compressedSize))
    fail(kCannotCompress, sourcePath + QStringLiteral(": changed while it was saved"));
  block_.compressedSize = uint32_t(total);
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
    if (n < 0 && !out_->full())
      fail(kWriteFailed, out_->errorString());
    const qint64 written = std::max<qint64>(n, 0);
    dataInVolume_ += written;
    data += written;
    size -= written;
    if (dataInVolume_ == 0 && blockHeaderPos_ == kDiskHeaderSize && volumes_.size() > 1)
      fail(kExtension, QStringLiteral("no room for data in the new volume"));
    volumeFull(&deflater);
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
  const qint64 end = out_->pos();
  if (!out_->seek(blockHeaderPos_) || out_->write(bytes.constData(), bytes.size()) != bytes.size() ||
      !out_->seek(end))
    fail(kHeaderRewrite, out_->errorString());
}

// The current volume is full: completes it (with the block's final size when
// a block is under way) and goes on in the next one.
void TComprime::volumeFull(Deflater* deflater)
{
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
  for (const Volume& v : volumes_)
    if (!v.committed)
      medium_.remove(v.tempPath);
}

}  // namespace backup
