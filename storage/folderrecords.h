// Folder records (PASTA): creating a folder with the next free code, and the
// lookups between folder code and name.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace storage {

class TmodDados;

class FolderRecords {
  Q_DECLARE_TR_FUNCTIONS(FolderRecords)
public:
  static constexpr int kMaxCode = 9999;
  static constexpr int kMaxNameLength = 40;

  explicit FolderRecords(TmodDados& dados) : d_(dados) {}

  // Creates a folder; returns its code, or -1 after telling the user why
  // not. Candidate codes start at the number of folders + 1 and go up to the
  // first code without a folder (a deleted folder's code is not reused when
  // it lies below). Names longer than 40 characters and names that exist
  // already (in any case) are refused.
  int insertFolder(const QString& name);

  // Empty when there is no folder with that code.
  QString folderName(int code);
  // -1 when there is no folder with that name (compared in upper case).
  int folderCode(const QString& name);
  // Live folders.
  int folderCount();
  // Names of the live folders in table order (the folder listing).
  QStringList folderNames();

private:
  TmodDados& d_;
};

}  // namespace storage
