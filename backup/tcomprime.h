// TComprime: writes a backup archive (format in archiveformat.h): create(),
// then for each file addFile() (its block header) and addFileData() (its
// zlib stream), then close().
//
// Memory stays flat whatever the file sizes: each file is compressed as it
// is read, in 128 KiB pieces spread over a few threads (ParallelDeflate,
// parallelstream.h) with a bounded queue, and the block header, written
// first with size 88, is corrected once the stream is complete. Reading,
// writing, the prompts and the progress stay on the calling thread.
//
// Volumes are written under temporary names (final name + ".tmp") and take
// their real names only in close(), so a backup that fails leaves no partial
// archive and the previous archive of that name in place; the destructor of
// an archive not closed deletes its temporaries. The one exception is a
// volume whose disk must be changed: it is renamed before the new disk is
// asked for, since it leaves with its disk.
//
// A full volume (a write that writes fewer bytes than asked): the block
// header of that volume is given the block's final compressed size (worked
// out by awaiting the pieces under way and running a copy of the compressor
// over the rest of the file: a piece's bytes do not depend on the threads,
// so the copy counts exactly what the stream will write), its disk header
// the continuation flag, and the archive goes on in the next
// volume ("Salva.B1", ...), which repeats the block header. When the
// medium's free space is known, a new disk is asked for first ("Insira um
// novo disco para continuar", until the free space grows); without a prompt
// (automatic backups) a full volume fails the backup instead.
//
// Errors are EComprimeError with the messages of the writer; a data file
// that cannot be read is EFileError.
//
// Invariants:
//  (1) Between calls, out_ is positioned at the end of the current volume.
//  (2) blockHeaderPos_ is the offset of the current block's header in the
//      current volume (the header or its copy).
//  (3) volumes_.back() is the volume being written; every volume before it
//      is complete (its disk header carries the continuation flag).
#pragma once

#include "backup/archiveformat.h"
#include "backup/archivemedium.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace core {
class Prompt;
}

namespace backup {

class TComprime {
  Q_DECLARE_TR_FUNCTIONS(TComprime)
public:
  // `volumePrompt` asks for new disks; null means never ask.
  TComprime(ArchiveMedium& medium, core::Prompt* volumePrompt = nullptr);
  ~TComprime();
  TComprime(const TComprime&) = delete;
  TComprime& operator=(const TComprime&) = delete;

  // Percent (0-100) of the current file compressed.
  void setProgress(std::function<void(int)> progress) { progress_ = std::move(progress); }

  // Starts the archive whose first volume will be `path`, stamped `now`.
  void create(const QString& path, const QDateTime& now = QDateTime::currentDateTime());
  // The block header of the next file: stored name (a plain name), size
  // before compression, packed DOS time.
  void addFile(const QString& storedName, uint32_t size, uint32_t dosDateTime);
  // Compresses `source` (read from its current position to its end) into
  // the current block. Its length must equal the size given to addFile().
  void addFileData(MediumFile& source, const QString& sourcePath);
  // Completes the archive and gives its volumes their names.
  void close();

  int volumeCount() const { return int(volumes_.size()); }

private:
  struct Volume {
    QString path;      // final name
    QString tempPath;  // written here until committed
    bool committed = false;
  };
  struct Deflater;

  void writeDiskHeader(uint32_t continues);
  void writeBlockHeader();
  void writeData(const char* data, qint64 size, Deflater& deflater);
  void patchBlockHeader();
  void volumeFull(Deflater* deflater);
  void openNextVolume();
  void commit(Volume& v);
  void abandon();

  ArchiveMedium& medium_;
  core::Prompt* prompt_;
  std::function<void(int)> progress_;
  std::unique_ptr<MediumFile> out_;
  std::vector<Volume> volumes_;
  DiskHeader disk_;
  BlockHeader block_;
  qint64 blockHeaderPos_ = 0;
  bool totalKnown_ = false;  // block_.compressedSize is already final
  qint64 dataInVolume_ = 0;  // bytes of the current block in this volume
  bool closed_ = false;
};

}  // namespace backup
