// The structure check of the session's open: brings the structure file
// "Stru.db" up to this program's version (after the exclusive-use probe,
// deleting the index files and backing the data up first), then brings every
// table file to what the structure file declares: tables whose fields differ
// are restructured keeping their records, tables whose tags differ (or whose
// index is missing) get a new index; after index changes the appointments
// are upgraded. Missing table files are left to the open, which creates them.
#pragma once

#include <QCoreApplication>

namespace storage {

class TmodDados;

class StructureCheck {
  Q_DECLARE_TR_FUNCTIONS(StructureCheck)
public:
  explicit StructureCheck(TmodDados& dados) : d_(dados) {}
  // False when the check failed (the reason is in the log).
  bool run();

private:
  void upgradeStructureFile();
  TmodDados& d_;
};

}  // namespace storage
