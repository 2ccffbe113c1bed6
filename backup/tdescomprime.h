// TDescomprime: reads a backup archive (format in archiveformat.h), 'E'
// (zlib) archives and the older 'D' (LZW) ones: open(), then nextBlock()
// and extract() for each file.
//
// Nothing read from the archive decides an allocation: data moves through
// fixed 64 KiB buffers whatever the sizes say, and every size is held
// against what the stream really gives. A zlib block must end exactly where
// its compressed size ends and produce exactly its size before
// compression; its Adler-32 trailer is checked on the way. A stored name
// that is not a plain base name refuses the archive.
//
// Continuation volumes are found beside the current one ("Salva.B1", ...).
// When the next one is missing or belongs to another archive (different
// date, time or volume number) the reader asks for it ("Insira o disco
// número N no drive") through the prompt it was given, or fails at once
// without one.
//
// Errors: EDescomprimeError with the reader's messages (failures of open()
// read "Problemas com a descompressão do arquivo. Msg: " + reason); a
// volume that cannot be read is EFileError.
//
// Invariants:
//  (1) remaining_ is the number of data bytes of the current block not yet
//      read from the archive; 0 when no block is under way.
//  (2) volume_ is the number of the volume in_ reads, and continues_ its
//      continuation flag.
#pragma once

#include "backup/archiveformat.h"
#include "backup/archivemedium.h"
#include "backup/lzwdecoder.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

namespace core {
class Prompt;
}

namespace backup {

class TDescomprime {
  Q_DECLARE_TR_FUNCTIONS(TDescomprime)
public:
  // Receives the decompressed bytes; may throw to stop the extraction.
  using Sink = std::function<void(const char* data, qint64 size)>;

  // `volumePrompt` asks for missing continuation volumes; null means fail.
  explicit TDescomprime(ArchiveMedium& medium, core::Prompt* volumePrompt = nullptr);
  ~TDescomprime();
  TDescomprime(const TDescomprime&) = delete;
  TDescomprime& operator=(const TDescomprime&) = delete;

  // Percent (0-100) of the current file extracted.
  void setProgress(std::function<void(int)> progress) { progress_ = std::move(progress); }

  void open(const QString& path);
  // kFormatZlib or kFormatLzw.
  char format() const { return disk_.format; }
  const DiskHeader& diskHeader() const { return disk_; }

  // The next block's header; false at the end of the archive. Data of the
  // previous block that was not extracted is skipped.
  bool nextBlock(BlockHeader& block);
  // Extracts the current block into `sink` (empty: only verifies it).
  void extract(const Sink& sink = {});
  // 'D' archives: the next decompressed byte of the current block, -1 at
  // its end.
  int readByte();

private:
  qint64 readData(char* data, qint64 size);
  qint64 readFully(char* data, qint64 size);
  void openNextVolume();
  void extractZlib(const Sink& sink);
  void extractLzw(const Sink& sink);
  void reportProgress(uint64_t produced) const;

  ArchiveMedium& medium_;
  core::Prompt* prompt_;
  std::function<void(int)> progress_;
  std::unique_ptr<MediumFile> in_;
  QString path_;  // of the volume being read
  DiskHeader disk_;
  int volume_ = 0;
  uint32_t continues_ = 0;
  BlockHeader block_;
  uint64_t remaining_ = 0;
  bool pending_ = false;  // a block header was read, its data not yet
  std::unique_ptr<LzwDecoder> lzw_;
};

}  // namespace backup
