// The program log: one text file per day in a log folder, one line per event.
//
//   folder:  parentDir + "logs/pleitor/" (created when missing)
//   file:    "pleitor_" + yyyy-mm-dd + ".log", UTF-8, lines ended by LF
//   line:    "yyyy-mm-dd hh:nn:ss.zzz" + " " + user + ":" + machine + " - " + message
//
// At most 15 files stay in the folder: whenever a day's file is opened (at
// start and when the date changes), the "*.log" files are taken in name order
// and the first ones deleted until 15 remain (today's file is never deleted).
//
// Messages are one line each: CR, LF and other control characters (but TAB)
// become blanks, so outside text cannot forge log lines. "{@N}" in a message
// pads it with blanks up to column N of the message (one blank when the text
// is already that long), the alignment the change-log lines use.
//
// Passwords and tokens must never be handed to the log; nothing here can tell
// them apart.
//
// Thread-safe: write() may be called from any thread.
#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

#include <functional>

namespace core {

class ProgramLog {
public:
  using Clock = ClockFunction;
  static constexpr int kMaxFiles = 15;

  // `folder`: where the daily files go; `baseName`: "pleitor".
  ProgramLog(QString folder, QString baseName, QString userName, QString machineName,
             Clock clock = localTime);
  ~ProgramLog();
  ProgramLog(const ProgramLog&) = delete;
  ProgramLog& operator=(const ProgramLog&) = delete;

  // parentDir + "logs/" + baseName + "/".
  static QString folderUnder(const QString& parentDir, const QString& baseName = QStringLiteral("pleitor"));

  // Creates the folder and opens today's file. Throws core::Error with the
  // system's reason as detail when either fails.
  void open();
  bool isOpen() const;

  // The user named in every following line (the data module learns it after
  // the log is open).
  void setUserName(const QString& userName);

  // Appends one line. Never throws: a line that cannot be written is dropped
  // and lastError() tells why.
  void write(const QString& message);

  QString filePath() const;   // the file being written
  QString lastError() const;

  // The line as written, without its line end (for tests and tools).
  static QString formatLine(const QDateTime& when, const QString& user, const QString& machine,
                            const QString& message);

private:
  void openFor(const QDate& day);  // with mutex_ held; throws core::Error
  void prune();                    // with mutex_ held

  mutable QMutex mutex_;
  const QString folder_;
  const QString baseName_;
  QString userName_;
  const QString machineName_;
  Clock clock_;
  QFile file_;
  QDate day_;
  QString lastError_;
};

}  // namespace core
