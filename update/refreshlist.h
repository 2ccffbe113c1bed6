// The list of our file server ("versao.php") and the time stamps of
// the system-file refresh.
//
// The list is text, one file per line, lines separated by LF (a CR before
// it is dropped): file name + "=" + time stamp "yyyymmddhhmmss" in UTC. It is
// walked the way it always was: the first line is the text before the first
// LF; after each line the rest of the text is trimmed and the next line is
// the text before the next LF, or the whole rest when no LF remains; the
// walk ends at an empty line. A list without any LF names nothing.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace update {

struct RefreshEntry {
  QString name;   // before the first "=", trimmed
  QString stamp;  // after it, trimmed
};

class RefreshList {
public:
  explicit RefreshList(QString text);

  // The next line, or nothing when the walk has ended.
  std::optional<RefreshEntry> next();
  // The lines that hold something (for a progress bar's range).
  int size() const { return size_; }

  // A name accepted from the list: letters, digits, "_", "-" and "." only,
  // no "..", not empty and not ".".
  static bool isBareFileName(const QString& name);
  // "yyyymmddhhmmss" of a time, in UTC.
  static QString stampOf(const QDateTime& time);
  // Whether a local file is current: both stamps exactly 14 characters,
  // both valid times, at most 3 seconds apart.
  static bool isCurrent(const QString& localStamp, const QString& serverStamp);
  // What a failed list fetch reports: the message up to "URL" when it holds
  // that word, else up to "http" (trimmed; empty when the word starts it);
  // a message with neither word is kept whole.
  static QString listErrorText(const QString& message);

private:
  QString text_;
  QString line_;
  bool started_ = false;
  int size_ = 0;
};

}  // namespace update
