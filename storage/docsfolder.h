// The folder of a lawsuit's attached documents, the one place that names it.
//
// Layout:
//   programDir/Docs/            the documents root
//   programDir/Docs/<name>/     one folder per lawsuit number
//
// <name> is the lawsuit number with its first "/" and its first "\"
// removed ("0001/2020" -> "00012020"). The number comes from the user and
// from the courts, so what is left is confined to one plain folder name:
//   1. every remaining "/", "\", ":" and control character (below 0x20,
//      0x7f) becomes "_";
//   2. no ".." survives (each becomes "._");
//   3. an empty name, or one that is a lone ".", becomes "_".
// The resolved absolute path is checked to lie directly under
// programDir/Docs; a path that would not is refused (empty).
//
// Earlier installations kept the folder beside the program as
// programDir/Docs<key> (the number with every separator, colon and control
// character made "_" and no ".."). Such a folder is moved into the new
// place the first time the folder is asked for by path, unless the new
// folder already exists (it is never overwritten).
#pragma once

#include <QString>

#include <optional>

namespace storage {

class DocsFolder {
public:
  // The folder's name inside the documents root for a lawsuit number.
  static QString name(const QString& number);
  // programDir/Docs, absolute and clean.
  static QString root(const QString& programDir);
  // The absolute path of the folder of `number`, after moving an old-style
  // folder into place. Empty when the path would leave the documents root.
  static QString path(const QString& programDir, const QString& number);
  // path(), with the documents root and the folder created when missing;
  // nullopt when the path is refused or a folder cannot be made.
  static std::optional<QString> ensure(const QString& programDir, const QString& number);
  // On a change of number: renames the folder of oldNumber to that of
  // newNumber when the old one exists and the new one does not. True when
  // nothing had to be done or the rename worked.
  static bool rename(const QString& programDir, const QString& oldNumber, const QString& newNumber);
};

}  // namespace storage
