// BackupService: makes a backup of the data directory into one archive.
//
//  1. The tables are closed and the exclusive-use probe run: no other
//     session may hold the data. On failure its reason goes to the status
//     text (and, interactively, to the user with the caption "Não foi
//     possível iniciar o backup").
//  2. "ProcessaBackup - Inicio"; progress "Fazendo a cópia de segurança".
//     The archive's folder is created when missing (its failure is told
//     with the system's reason).
//  3. Every file of backupfiles.h, in order: the eight always present (a
//     missing one stops the backup), the others when present; an existing
//     "LogPlx.log" is first copied to "LogPlx.log.0". Each is stored under
//     its listed name with its size and modification time.
//  4. The archive is completed and named; "ProcessaBackup - Completo".
//
// Failures are reported as the messages below and leave no archive behind
// (TComprime). The session lock is released and the progress window closed
// in every case; the tables stay closed (the caller reopens them).
//
// Interactive backups show their messages and may ask for a new disk;
// automatic ones (exit, reorganise, structure upgrade) never prompt: their
// messages go to the program log and a full disk fails them.
#pragma once

#include "backup/backupcontext.h"

#include <QCoreApplication>
#include <QString>

namespace backup {

class BackupService {
  Q_DECLARE_TR_FUNCTIONS(BackupService)
public:
  enum class Mode { Interactive, Automatic };

  explicit BackupService(BackupContext context) : c_(context) {}

  bool make(const QString& archivePath, Mode mode);
  // Why the last backup failed, for the window's status bar.
  const QString& statusText() const { return status_; }

private:
  void report(Mode mode, const QString& caption, const QString& message, const QString& detail);

  BackupContext c_;
  QString status_;
};

}  // namespace backup
