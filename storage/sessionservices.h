// What the database session needs from the rest of the program and cannot do
// itself: the splash text, letting pending events through, the automatic
// backups, the recovery window, the court catalogue check and the clock.
// Each one is optional; what is missing is skipped (the clock falls back to
// the local time).
#pragma once

#include "core/clock.h"
#include "storage/courtcataloguecheck.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace storage {

enum class BackupKind {
  PreUpdate,   // "salva0-preupdate", before a structure upgrade
  Reorganise,  // "salva0", before reorganising
};

struct SessionServices {
  std::function<void(const QString&)> splash;      // "" clears it
  std::function<void()> processEvents;
  std::function<bool(BackupKind)> backup;          // true when made
  std::function<void()> showRecoveryWindow;        // modal
  std::function<void(bool)> busy;                  // hourglass cursor on/off
  CourtCatalogueCheck* catalogue = nullptr;        // not owned
  core::ClockFunction clock = core::localTime;
};

}  // namespace storage
