// Windows INI files as the program's settings files have always been written,
// read and changed without disturbing anything we do not touch.
//
// Format (what this class reads and writes):
//   - Text in Windows-1252, lines ended by CR LF (a bare LF is accepted on
//     read and kept as it is).
//   - "[name]" starts a section; "key=value" is an entry; a line whose first
//     non-blank character is ";" is a comment; anything else (blank lines,
//     stray text, entries before the first section) is kept but means nothing.
//   - Section and key names compare case-insensitively. Names and values are
//     trimmed on read; a value enclosed in a matching pair of quotes (" or ')
//     loses them, as the Windows profile API does. When a section or a key
//     occurs twice, the first occurrence counts.
//   - Integers are decimal text; booleans are written "1"/"0" and read from
//     any integer (non-zero = true) or the words "true"/"false" (any case);
//     date-times are written "yyyy-mm-dd hh:nn:ss" (local time) and read in
//     that form, as ISO 8601, or as "dd/mm/yyyy[ hh:nn[:ss]]". A missing key
//     or one that does not parse reads as the caller's default.
//
// Invariants:
//   (1) Bytes of lines that no write touched are written back unchanged and in
//       their original order.
//   (2) A value written over an existing entry replaces only that line's text
//       after "=" (and the blanks that followed it), in place.
//   (3) A new key goes right after the last entry of its section (so before the
//       blank lines and comments that end it), or right after the section
//       line when the section has no entries; a new section goes at the end.
//   (4) A written value never contains a line break: CR and LF become blanks.
//   (5) flush() writes only when something changed (unless forced), through a temporary file
//       in the same folder that replaces the old one (QSaveFile); an owner-only
//       file is created with mode 0600 and never exists with wider rights.
//   (6) A file that exists but could not be read is never overwritten.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace core {

class IniFile {
  Q_DECLARE_TR_FUNCTIONS(IniFile)
public:
  enum class Access {
    Shared,     // keeps the rights of the existing file (umask for a new one)
    OwnerOnly   // mode 0600, for files that hold secrets
  };

  // Loads the file when it exists; a missing file is an empty document.
  explicit IniFile(QString path, Access access = Access::Shared);

  const QString& path() const { return path_; }

  // Re-reads the file from disk, dropping unsaved changes.
  void reload();
  // Re-reads the file when another writer changed it since we last read or
  // wrote it, unless this object holds unsaved changes. True when re-read.
  // Size and time stamps tell a change; while the file's modification time
  // is recent (two writes may share a time stamp) the bytes are compared.
  bool reloadIfChanged();
  bool isModified() const { return modified_; }
  // The file exists but could not be read; it will not be written.
  bool loadFailed() const { return loadFailed_; }
  const QString& loadError() const { return loadError_; }

  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList sections() const;                          // in file order
  QStringList keys(const QString& section) const;        // in file order
  QList<QPair<QString, QString>> sectionValues(const QString& section) const;

  QString readString(const QString& section, const QString& key,
                     const QString& defaultValue = {}) const;
  int readInteger(const QString& section, const QString& key, int defaultValue) const;
  qint64 readInt64(const QString& section, const QString& key, qint64 defaultValue) const;
  bool readBool(const QString& section, const QString& key, bool defaultValue) const;
  QDateTime readDateTime(const QString& section, const QString& key,
                         const QDateTime& defaultValue = {}) const;

  // Writes change the document in memory; flush() puts them on disk.
  // An invalid section or key name (empty, with "=", "]" or a line break, or
  // starting with "[" or ";") throws core::Error.
  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, int value);
  void writeInt64(const QString& section, const QString& key, qint64 value);
  void writeBool(const QString& section, const QString& key, bool value);
  void writeDateTime(const QString& section, const QString& key, const QDateTime& value);

  void deleteKey(const QString& section, const QString& key);
  // Removes every occurrence of the section: its line and everything up to
  // its last entry (blank lines and comments after that stay).
  void eraseSection(const QString& section);
  // Makes `to` an exact copy of `from` (erased first; appended at the end).
  void copySection(const QString& from, const QString& to);

  // Writes the document when it changed (or always, to prove the file can
  // be written). Throws core::Error on failure (the detail holds the
  // system's reason); the document stays modified then.
  void flush(bool evenIfUnchanged = false);

  static QString formatDateTime(const QDateTime& value);
  static QDateTime parseDateTime(const QString& text);  // invalid when it does not parse

private:
  struct Line {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    QByteArray raw;   // the bytes of the line, terminator included
    QString name;     // section name or key, as written
    QString value;    // entries: the value as read
  };
  struct SectionIndex {
    QString name;                 // as first written
    std::vector<int> headers;     // line of each occurrence, first counts
    int end = 0;                  // one past the last line of the first occurrence
    int lastEntry = -1;           // last entry line of the first occurrence
    QHash<QString, int> entries;  // folded key -> line (first occurrence wins)
  };
  struct Stamp {
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedMs = -1;
    qint64 changedMs = -1;
    bool operator==(const Stamp&) const = default;
  };

  void parse(const QByteArray& bytes);
  void buildIndex() const;
  const SectionIndex* findSection(const QString& section) const;
  const Line* findEntry(const QString& section, const QString& key) const;
  void insertLine(int at, Line line);
  void removeLines(int from, int to);  // [from, to)
  void endLastLine();                  // gives the last line a CR LF
  Stamp currentStamp() const;

  QString path_;
  Access access_;
  std::vector<Line> lines_;
  QByteArray diskBytes_;  // the file's bytes as last read or written
  bool modified_ = false;
  bool loadFailed_ = false;
  QString loadError_;
  Stamp stamp_;
  mutable bool indexValid_ = false;
  mutable QHash<QString, SectionIndex> index_;  // folded section name -> index
  mutable QStringList order_;                   // folded names in file order
};

}  // namespace core
