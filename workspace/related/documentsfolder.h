// DocumentsFolder: what the documents window does to one lawsuit's folder
// (storage::DocsFolder names and places it).
//
// Invariants:
//   1. A document is added as a symbolic link to the chosen file, named like
//      the file or, when that name is taken, "name (2).ext", "name (3).ext",
//      ...; an existing entry (a dangling link included) is never replaced.
//   2. Only entries directly inside the folder are renamed or deleted.
//   3. A deleted entry goes to the desktop trash. A link goes as the link
//      itself, never its target; when the trash will not take it (a
//      dangling link, or one whose target lies on another file system) the
//      link alone is removed, which loses nothing of the document.
#pragma once

#include <QCoreApplication>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

namespace workspace {

class DocumentsFolder {
  Q_DECLARE_TR_FUNCTIONS(DocumentsFolder)

public:
  // The folder of `number` in programDir, "Docs" and the folder each made
  // when missing. Throws core::Error, with the message for the user, when
  // they cannot be.
  static DocumentsFolder open(const QString& programDir, const QString& number);
  // A folder inside the folder of `number` ("intimacao\2024", either
  // separator), made when missing. Throws core::Error when it cannot be, or
  // when `subfolder` would lead out of the lawsuit's folder.
  static DocumentsFolder open(const QString& programDir, const QString& number, const QString& subfolder);

  const QString& path() const { return path_; }
  const QString& number() const { return number_; }

  // The subfolders, then the files (links too, dangling ones included),
  // each group sorted by name ignoring case.
  QFileInfoList entries() const;

  // Links `file` (which must be an existing file) into the folder
  // (invariant 1). The link's path; empty when nothing was made.
  QString add(const QString& file) const;

  // Whether `entry` (absolute, or relative to the folder) lies directly
  // inside the folder.
  bool contains(const QString& entry) const;

  // Renames `entry` in place to `newName`, a plain name not yet taken.
  bool rename(const QString& entry, const QString& newName) const;

  // Deletes each entry (invariants 2 and 3). The entries left in place:
  // those outside the folder and those that could not be deleted.
  QStringList remove(const QStringList& entries) const;

private:
  DocumentsFolder(QString path, QString number) : path_(std::move(path)), number_(std::move(number)) {}

  QString entryPath(const QString& entry) const;  // absolute and clean

  QString path_;    // absolute and clean
  QString number_;  // the lawsuit number, as given
};

}  // namespace workspace
