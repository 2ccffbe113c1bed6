// TfrmBackup: the window of the backup, the restore and the backup test.
// It asks for the archive's name and hands the work to the headless
// services (BackupService, RestoreService, ArchiveTest); the command
// functions below wrap it the way the main window's commands run it (tables
// closed around it, a restore kept only once the tables open).
//
// Controls: edtNome (archive name; a name typed without extension gets
// ".dvs"; a name chosen or typed is saved at once as "Arq Backup" or "Arq
// Restore"), btnProcurar (file dialog), btnOk, btnRetorna, btnTesta
// ("Testar Integridade"), lblTexto and stbHint, the status bar that shows
// the controls' long hints and why a backup failed.
#pragma once

#include "backup/backupcommand.h"
#include "backup/backupcontext.h"
#include "backup/restoreswap.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace backup {

class TfrmBackup : public QDialog {
  Q_OBJECT

public:
  enum class Mode { Backup, Restore };

  TfrmBackup(Mode mode, BackupContext context, QWidget* parent = nullptr);
  ~TfrmBackup() override;

  Mode mode() const { return mode_; }
  // The name in edtNome, with ".dvs" when it has no extension.
  QString archiveName() const;
  void setArchiveName(const QString& name);
  // After a restore that succeeded (exec() returned Accepted).
  std::unique_ptr<RestoreSwap> takeRestore() { return std::move(restored_); }

  // Opened to test an archive: Enter runs "Testar Integridade", never the
  // backup.
  void setTestFirst();

  // The main window's commands: backup, and the backup test (the same
  // window, test first).
  static void runBackupCommand(BackupContext context, QWidget* parent);
  static void runTestCommand(BackupContext context, QWidget* parent);
  static bool runRestoreCommand(BackupContext context, BackupCommand::Hooks hooks, QWidget* parent);

protected:
  bool event(QEvent* event) override;

private:
  void createWidgets();
  void readSettings();
  void saveName();
  void browse();
  void ok();
  void backupNow(const QString& name);
  void restoreNow(const QString& name);
  void test();

  Mode mode_;
  BackupContext c_;
  std::unique_ptr<RestoreSwap> restored_;
  QLineEdit* edtNome_ = nullptr;
  QPushButton* btnProcurar_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnRetorna_ = nullptr;
  QPushButton* btnTesta_ = nullptr;
  QLabel* lblTexto_ = nullptr;
  QStatusBar* stbHint_ = nullptr;
};

}  // namespace backup
