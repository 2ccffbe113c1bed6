// The express-update list as the lawsuit tree sees it: which lawsuits are
// selected for the next express update, and selecting or deselecting one.
// The update module keeps the list and its entry format; the tree only
// marks and toggles.
#pragma once

#include "storage/lawsuitid.h"

#include <QDateTime>
#include <QString>

namespace workspace {

class ExpressList {
public:
  virtual ~ExpressList() = default;
  virtual bool contains(const storage::LawsuitId& lawsuit) const = 0;
  // Adds the lawsuit with its robot "meta" text and last query time; throws
  // core::Error when it cannot.
  virtual void add(const storage::LawsuitId& lawsuit, const QString& meta, const QDateTime& lastQuery) = 0;
  // True when the lawsuit was in the list and is gone.
  virtual bool remove(const storage::LawsuitId& lawsuit) = 0;
};

}  // namespace workspace
