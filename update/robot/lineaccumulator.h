// Assembles the robot's lines from the bytes of successive socket reads.
//
// Lines end with LF; a line may arrive in any number of pieces and one read
// may carry several lines. The accumulator is bounded: a line that grows
// past the limit without its LF is dropped whole (its remaining bytes are
// skipped up to the next LF) and counted, so a peer that never ends a line
// cannot make the program hold unbounded memory.
#pragma once

#include <QByteArray>
#include <QList>

namespace update {

class LineAccumulator {
public:
  static constexpr qsizetype kDefaultMaxLineBytes = 16 * 1024 * 1024;

  explicit LineAccumulator(qsizetype maxLineBytes = kDefaultMaxLineBytes) : max_(maxLineBytes) {}

  struct Result {
    QList<QByteArray> lines;  // complete lines, without their LF
    int dropped = 0;          // lines given up because they were too long
  };

  // Adds the bytes of one read; returns the lines it completed.
  Result append(const QByteArray& bytes);
  // Forgets any partial line (a new connection).
  void clear();

  qsizetype pendingBytes() const { return pending_.size(); }
  qsizetype maxLineBytes() const { return max_; }

private:
  qsizetype max_;
  QByteArray pending_;
  bool skipping_ = false;  // inside a dropped line, waiting for its LF
};

}  // namespace update
