// The files a backup holds, in their order, with their share of the progress
// bar, and how a stored name meets the files of a data directory.
//
//   #   stored name         weight  saved
//   1   Pasta.dbf           3       always
//   2   Processo.dbf        20      always
//   3   Links.dbf           2       always
//   4   Processo.fpt        48      always
//   5   Agenda.dbf          8       always
//   6   Clientes.dbf        2       always
//   7   ProcsCliente.dbf    2       always
//   8   CCorrente.dbf       2       always
//   9   LogPlx.log.0        2       when present ("LogPlx.log" is copied
//                                   to it first)
//   10  LogPlx.log.1        2       when present
//   11  PushAux.dbf         2       when present
//   12  plxPush.cfg         2       when present
//   13  RECORTE.DBF         2       when present
//   14  RECORTE.FPT         3       when present
//   15  INTIMACAO.DBF       1       when present
//   16  INTIMACAO.FPT       1       when present
//
// Names are compared ignoring case. The tables' files live under the lower
// case names the session opens ("processo.dbf"); the archive keeps the names
// above, so archives read the same everywhere.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace backup {

struct BackupEntry {
  const char* name;
  int weight;
  bool always;
};

class BackupFiles {
public:
  static const std::array<BackupEntry, 16>& all();
  // The entry of a stored name, or nullptr.
  static const BackupEntry* find(const QString& storedName);
  // Sum of the weights of the entries before this one (-1 when unknown).
  static int weightBefore(const QString& storedName);
  // The names every backup holds.
  static QStringList mandatory();
  // Throws EDescomprimeError ("A cópia de segurança está incompleta: falta
  // o arquivo " + name) when `storedNames` lack one of them.
  static void requireMandatory(const QStringList& storedNames);

  // The existing file of `dataDir` that holds `storedName`; empty when none.
  static QString locate(const QString& dataDir, const QString& storedName);
  // The file name under which `storedName` is restored into `dataDir`.
  static QString targetName(const QString& dataDir, const QString& storedName);
  // The names of the files of `dir` equal to `name` ignoring case.
  static QStringList matching(const QString& dir, const QString& name);
};

}  // namespace backup
