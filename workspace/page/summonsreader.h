// SummonsReader: the parts of a stored summons JSON the lawsuit page shows
// (event date, date and event types, text, link, documents). The summons
// module owns the full decoding with its deadline rules; the page needs
// only these fields.
#pragma once

#include "workspace/page/pagedata.h"

namespace workspace {

class SummonsReader {
public:
  // `decoded` is false when the JSON cannot be read.
  static SummonsItem read(const QString& hash, const QString& json);
};

}  // namespace workspace
