// The update manager's list of courts: one row per court of the run with its
// updated and not-updated counts, and the "TOTAL" row the counters add last.
#pragma once

#include "update/run/runcounters.h"

#include "core/models/rowtablemodel.h"

namespace update {

class CourtListModel : public core::RowTableModel<CourtRow> {
public:
  explicit CourtListModel(QObject* parent = nullptr);
};

}  // namespace update
