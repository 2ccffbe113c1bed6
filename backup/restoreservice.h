// RestoreService: restores an archive over the data directory without ever
// putting the live data at risk of a bad archive.
//
//  1. The archive must exist ("O arquivo informado não existe ou seu
//     caminho não é válido, verifique").
//  2. The tables are closed; the exclusive-use probe, repeated while the
//     user asks to try again.
//  3. "ProcessaRestore - Inicio (" + archive + ")"; progress "Restaurando a
//     cópia de segurança".
//  4. Every block is extracted into a staging folder inside the data
//     directory ("restauracao-<time>.tmp"), each file under the name the
//     session knows it by (backupfiles.h) and with its stored date; a block
//     with the previous block's name is appended (older archives split
//     files that way). Extraction checks everything the backup test checks,
//     and the archive must hold every file a backup always holds. The lock
//     files of the data directory are never restored.
//  5. Only then are the files swapped in (restoreswap.h): the restored
//     files, the files a restore deletes ("plxPush.cfg", "ChProcesso.*",
//     "Consultas.*", "RECORTE.*", "INTIMACAO.*", "TAREFAS.*") and the index
//     files all leave for the keep folder; "ProcessaRestore - Completo".
//
// Any failure before the swap leaves the data directory as it was: the
// staging folder is deleted and the user told why. The lock is released and
// the progress window closed in every case.
#pragma once

#include "backup/backupcontext.h"
#include "backup/restoreswap.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <optional>

namespace core {
class Prompt;
}

namespace backup {

class ArchiveProgress;

class RestoreService {
  Q_DECLARE_TR_FUNCTIONS(RestoreService)
public:
  explicit RestoreService(BackupContext context) : c_(context) {}

  // The swap of a restore that succeeded (the caller commits it once the
  // tables open), or null; the user has been told what failed.
  std::unique_ptr<RestoreSwap> restore(const QString& archivePath);

  // False, after telling the user, when `archivePath` names no file.
  static bool archiveExists(core::Prompt& prompt, const QString& archivePath);
  // The names a restore sets aside besides the restored files.
  static QStringList setAsideNames();

private:
  std::optional<qint64> declaredSize(const QString& archivePath);
  QStringList stage(const QString& archivePath, const QString& stagingDir, ArchiveProgress& progress);
  void report(const QString& message, const QString& detail);

  BackupContext c_;
};

}  // namespace backup
