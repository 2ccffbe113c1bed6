// The structure file "Stru.db" in the program directory: a script in the
// data-dictionary language that declares every table, its description, tags
// and fields. The session writes it when it is missing or older than this
// program, and brings each table file to what it declares.
//
//   ** 6100
//   ** This is the structure file for the database
//
//   DefineFile('PASTA')
//      Description('Pastas do sistema')
//      DefineTag('PRIMARYKEY', 'CODPASTA', '.not. Deleted()', true, false);
//      DefineField('CODPASTA', 'N', 4, 0);
//   ...
//   ** Note here that the indentation and spacings are for clarity only
//
// Texts are in single quotes (a quote inside is doubled), flags are true or
// false, tables are separated by blank lines, lines starting with "**" are
// comments. Lines end with CR LF. The first line carries the structure
// version; characters 4 to 13 of it are compared as text.
#pragma once

#include "storage/tabledefinitions.h"

#include <QCoreApplication>
#include <QString>

#include <map>

namespace storage {

class StructureFile {
  Q_DECLARE_TR_FUNCTIONS(StructureFile)
public:
  static constexpr const char* kVersion = "6100";
  static constexpr const char* kFileName = "Stru.db";

  // The script of every table of this program.
  static QByteArray compose();
  // Writes compose() to `path` through a temporary file. Throws core::Error.
  static void write(const QString& path);

  // True when the file cannot be read, or characters 4-13 of its first line
  // compare below kVersion as text or read "This is th" (older versions).
  static bool needsRewrite(const QString& path);

  // The tables the script declares, by upper-case name. Throws core::Error
  // naming the line of a statement it cannot read.
  static std::map<QString, xbase::TableDef> parse(const QByteArray& script);
  static std::map<QString, xbase::TableDef> read(const QString& path);
};

}  // namespace storage
