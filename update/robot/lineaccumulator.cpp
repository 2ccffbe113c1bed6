/*
 * Cuts each read at its LF bytes and sends every segment to one of three cases: the tail of a
 * dropped line, a segment that would push pending_ past max_, or bytes appended to pending_.
 */
#include "update/robot/lineaccumulator.h"

namespace update {

LineAccumulator::Result LineAccumulator::append(const QByteArray& bytes)
{
  Result out;
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype lf = bytes.indexOf('\n', start);
    const qsizetype end = lf < 0 ? bytes.size() : lf;
    if (skipping_) {
      if (lf >= 0)
        skipping_ = false;
    } else if (pending_.size() + (end - start) > max_) {
      // Too long: drop what was gathered and the rest up to the LF.
      pending_.clear();
      ++out.dropped;
      // Skipping goes on only when this line's LF comes in a later read.
      skipping_ = lf < 0;
    } else {
      pending_.append(bytes.constData() + start, end - start);
      if (lf >= 0) {
        out.lines.append(pending_);
        pending_.clear();
      }
    }
    if (lf < 0)
      break;
    start = lf + 1;
  }
  return out;
}

void LineAccumulator::clear()
{
  pending_.clear();
  skipping_ = false;
}

}  // namespace update
