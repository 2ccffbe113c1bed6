// One change to a record of a DataSet, held by a scope: the constructor puts
// the current record in edit state (or appends a blank one), the caller sets
// fields and posts. When the scope ends without a post that went through
// (an exception, a rule that refused the change, an early return) the change
// is cancelled, and the change-log origin the scope set is taken back, so a
// failed operation leaves neither a pending change nor an origin behind.
//
//   EditScope edit(r, QStringLiteral("Vincula"));  // origin of the post
//   r.setText(processo::ChaveProc, key);
//   edit.post();
#pragma once

#include "storage/dataset.h"

#include <QString>

namespace storage {

class EditScope {
public:
  enum class Start { Edit, Append };

  // Starts the change; when that fails, whatever it left pending is
  // cancelled and the error passes on.
  explicit EditScope(DataSet& ds, Start start = Start::Edit);
  // The same with the change log's origin for the post, set before the
  // change starts.
  EditScope(DataSet& ds, const QString& origin, Start start = Start::Edit);
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

  DataSet& record() const { return ds_; }

  // DataSet::post(): true when written. Once the post went through (written,
  // or dropped as a duplicate) the scope is done; a change a rule refused
  // stays pending until the scope ends.
  bool post();
  // Sets the origin just before posting (for operations whose field changes
  // must not see it), then posts.
  bool post(const QString& origin);

private:
  void begin(Start start);
  void abandon();

  DataSet& ds_;
  bool ownsOrigin_ = false;
  bool done_ = false;
};

}  // namespace storage
