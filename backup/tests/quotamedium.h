// Test media for the archive code:
//   QuotaMedium    the file system, but a "disk" holds only so many bytes;
//                  newDisk() stands for the user putting in an empty one.
//   DiskSwapPrompt a scripted prompt that, asked for a new disk, swaps one
//                  in (when the script allows) and counts the requests.
#pragma once

#include "backup/diskmedium.h"

#include "core/scriptedprompt.h"

#include <algorithm>

namespace backup::test {

// Passes every call to a DiskMedium. Only files opened for writing are wrapped, so only their
// growth counts against the quota, summed in used_ over all files on the current disk.
class QuotaMedium : public ArchiveMedium {
public:
  explicit QuotaMedium(qint64 quota) : quota_(quota) {}

  // Files already written stay on the file system; they just no longer count against the new disk.
  void newDisk(qint64 quota)
  {
    quota_ = quota;
    used_ = 0;
  }
  qint64 used() const { return used_; }
  // Clamped so that a quota lowered below what is used reads as 0, never negative.
  qint64 room() const { return std::max<qint64>(0, quota_ - used_); }

  // Reads are not wrapped and cost nothing.
  std::unique_ptr<MediumFile> openRead(const QString& path, QString* error = nullptr) override
  {
    return disk_.openRead(path, error);
  }
  std::unique_ptr<MediumFile> create(const QString& path, QString* error = nullptr) override
  {
    auto inner = disk_.create(path, error);
    return inner ? std::make_unique<File>(*this, std::move(inner)) : nullptr;
  }
  std::unique_ptr<MediumFile> openAppend(const QString& path, QString* error = nullptr) override
  {
    auto inner = disk_.openAppend(path, error);
    return inner ? std::make_unique<File>(*this, std::move(inner)) : nullptr;
  }
  // The path is ignored: every folder reports the room left on this one disk.
  std::optional<qint64> freeSpace(const QString&) override { return room(); }
  bool exists(const QString& path) override { return disk_.exists(path); }
  bool makeFolder(const QString& path, QString* error = nullptr) override { return disk_.makeFolder(path, error); }
  bool rename(const QString& from, const QString& to, QString* error = nullptr) override
  {
    return disk_.rename(from, to, error);
  }
  bool remove(const QString& path) override { return disk_.remove(path); }
  bool setModified(const QString& path, const QDateTime& when) override { return disk_.setModified(path, when); }

private:
  class File : public MediumFile {
  public:
    File(QuotaMedium& m, std::unique_ptr<MediumFile> inner) : m_(m), inner_(std::move(inner)) {}
    qint64 read(char* data, qint64 size) override { return inner_->read(data, size); }
    qint64 write(const char* data, qint64 size) override
    {
      const qint64 at = inner_->pos();
      const qint64 before = inner_->size();
      // Overwriting bytes before the old end is free; only growth counts. Size 100, position 90,
      // room 5, writing 20: allowed = clamp(100 + 5 - 90, 0, 20) = 15, so full_ is set.
      const qint64 allowed = std::clamp<qint64>(before + m_.room() - at, 0, size);
      // Set or cleared on every write, so a later write that fits clears it again.
      full_ = allowed < size;
      if (allowed == 0)
        return 0;
      const qint64 n = inner_->write(data, allowed);
      // Only the part past the old end is added: 90 + 15 - 100 = 5 in the example above.
      if (n > 0)
        m_.used_ += std::max<qint64>(0, at + n - before);
      return n;
    }
    bool full() const override { return full_ || inner_->full(); }
    bool seek(qint64 pos) override { return inner_->seek(pos); }
    qint64 pos() const override { return inner_->pos(); }
    qint64 size() const override { return inner_->size(); }
    bool truncate(qint64 size) override
    {
      const qint64 before = inner_->size();
      if (!inner_->truncate(size))
        return false;
      // Cutting a file gives its bytes back; a truncate that grows the file adds nothing.
      m_.used_ -= std::max<qint64>(0, before - size);
      return true;
    }
    bool close() override { return inner_->close(); }
    QDateTime lastModified() const override { return inner_->lastModified(); }
    int errorCode() const override { return inner_->errorCode(); }
    // After a write cut short by the quota, the reason is the quota rather than the inner file's
    // error.
    QString errorString() const override { return full_ ? QStringLiteral("disk full") : inner_->errorString(); }

  private:
    QuotaMedium& m_;
    std::unique_ptr<MediumFile> inner_;
    bool full_ = false;
  };

  DiskMedium disk_;
  qint64 quota_;
  qint64 used_ = 0;
};

// Only the exact new-disk question is answered here; every other yes/no question goes to the
// script.
class DiskSwapPrompt : public core::ScriptedPrompt {
public:
  static constexpr const char* kNewDisk = "Insira um novo disco para continuar";

  // Each request for a new disk puts in one of `quota` bytes.
  DiskSwapPrompt(QuotaMedium& medium, qint64 quota) : medium_(medium), quota_(quota) {}

  bool askYesNo(const QString& caption, const QString& text) override
  {
    if (text != QString::fromUtf8(kNewDisk))
      return ScriptedPrompt::askYesNo(caption, text);
    // Each request counts a swap, puts in a fresh disk of quota_ bytes, and answers yes.
    ++swaps;
    medium_.newDisk(quota_);
    return true;
  }

  int swaps = 0;

private:
  QuotaMedium& medium_;
  qint64 quota_;
};

}  // namespace backup::test
