// MovementReader: the court movements of a TRAMITA memo, newest first, as
// name=value lines "Dt_n", "Hr_n", "Txt_n". A "Dt_" line with a value opens
// a movement; one without a value makes the following "Txt_" lines
// continuations ("<br/>" + text) of the open one. A movement with an empty
// text is not kept, nor one identical to a movement already read. Other
// lines (the header, "dtAlteracao=") are skipped.
#pragma once

#include "workspace/page/pagedata.h"

#include <vector>

namespace workspace {

class MovementReader {
public:
  // At most `limit` movements when limit >= 0.
  static std::vector<Movement> read(const QString& memo, int limit = -1);
};

}  // namespace workspace
