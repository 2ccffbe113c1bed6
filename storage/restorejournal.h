// The record of a restore's swap of files in the data folder, so that a swap
// a crash interrupted is finished or undone before the data is used again.
//
// File "restauracao.diario" in the data folder, written whole (a new file
// renamed over the old, then synced) before the first file moves and each
// time the swap changes state, removed once the swap is decided. Lines:
//
//   owner=<process id>                 the program doing the swap
//   state=extracting | setting-aside | placing | swapped | undoing
//   keep=<keep folder name>            the old files, inside the data folder
//   staging=<staging folder name>      the extracted files, inside the data folder
//   managed=<file name>                one line per name the swap manages
//   kept=<file name>                   one line per old file set aside (from
//                                      "placing" on)
//
// The swap first sets every old file aside into the keep folder, then places
// the restored files. Recovery:
//   extracting      the archive was being extracted into the staging
//                   folder: nothing in the data folder changed;
//   setting-aside   no restored file is in place: the old files set aside
//                   move back;
//   placing,        the restored files (files under a managed name that is
//   undoing         not a kept one) are removed, and the kept files still in
//                   the keep folder move back;
//   swapped         every restored file is in place: the restore is
//                   finished (the keep folder goes).
// Each step can run again after a second crash. The staging and keep
// folders and the record go at the end. A swap whose owner still runs is
// not interrupted and is left to it. With no record (or once it is dealt
// with) staging folders left behind ("restauracao-*.tmp") and empty keep
// folders go; a keep folder that holds files stays (see
// restoreFoldersPresent).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace storage {

class RestoreJournal {
public:
  static constexpr const char* kFileName = "restauracao.diario";
  enum class State { Extracting, SettingAside, Placing, Swapped, Undoing };

  struct Record {
    State state = State::SettingAside;
    QString keepDir;     // folder names inside the data folder
    QString stagingDir;
    QStringList managed;
    QStringList kept;
    qint64 owner = 0;  // set by write(): this process
  };

  // False with the reason when the record could not be written and synced.
  static bool write(const QString& dataDir, const Record& record, QString* error = nullptr);
  static std::optional<Record> read(const QString& dataDir);
  static void remove(const QString& dataDir);

  // Finishes or undoes an interrupted swap; the log line that says which,
  // empty when there was none.
  static QString recover(const QString& dataDir);

  // True when the data folder holds folders of a restore ("restauracao-*").
  static bool restoreFoldersPresent(const QString& dataDir);

private:
  // The undo or finish of one record; empty when old files could not be
  // moved back (everything stays for another try).
  static QString undoOrFinish(const QString& dataDir, const Record& r);
};

}  // namespace storage
