// OtherInfo: the title/value pairs of a lawsuit's OUTROS memo (after its
// header), written by the court query as lines "T_n=title" and "D_n=value"
// (the marker's letter in either case; "T_title" without a number also
// reads). A title opens a pair and the next value completes it; a second
// title before a value ends the pair with an empty value. Values without a
// title are skipped. Only lines that begin with a marker count, so keys
// such as "meta" or "MsgErro" never read as pairs.
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace workspace {

class OtherInfo {
public:
  using Pair = std::pair<QString, QString>;  // title, value (court HTML)
  static std::vector<Pair> pairs(const QString& memoAfterHeader);
};

}  // namespace workspace
