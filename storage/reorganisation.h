// Reorganising the data directory ("Reorganização do banco de dados"): a
// backup, then, with the data for this session alone, the integrity check;
// when it passes every table is reindexed and packed (deleted records
// removed for good), when it fails the recovery runs instead. The index
// files are deleted at the end, so the next open builds them afresh.
// TmodDados::reorganise() opens the session again afterwards.
#pragma once

#include "storage/progressreporter.h"

#include <QCoreApplication>

namespace storage {

class TmodDados;

class Reorganisation {
  Q_DECLARE_TR_FUNCTIONS(Reorganisation)
public:
  explicit Reorganisation(TmodDados& dados) : d_(dados) {}
  // False when it could not start (others are working) or an error stopped
  // it (logged).
  bool run(ProgressReporter* progress = nullptr);

private:
  void packAll(ProgressReporter* progress);
  TmodDados& d_;
};

}  // namespace storage
