// The lawsuits an automatic update queries: every lawsuit in primary-key
// order, except the suspended ones and, unless everything is wanted, those
// already queried today or later (dates only; no date counts as long ago).
// Each carries the robot's meta its OUTROS memo keeps.
#pragma once

#include "app/updatemanagerlink.h"

#include <QDate>

#include <vector>

namespace storage {
class DataSet;
}

namespace app {

class AutomaticUpdate {
public:
  // Walks PROCESSO (its selected tag is kept).
  static std::vector<QueuedLawsuit> select(storage::DataSet& processo, const QDate& today, bool all);
};

}  // namespace app
