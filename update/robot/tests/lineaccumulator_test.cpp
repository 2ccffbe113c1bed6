// The robot's lines assembled from reads of any size, and the bound that
// keeps a line without its end from growing without limit.
#include "update/robot/lineaccumulator.h"

#include <gtest/gtest.h>

using update::LineAccumulator;

namespace {

QList<QByteArray> feed(LineAccumulator& acc, const QList<QByteArray>& reads, int* dropped = nullptr)
{
  QList<QByteArray> lines;
  int d = 0;
  for (const QByteArray& r : reads) {
    const auto result = acc.append(r);
    lines += result.lines;
    d += result.dropped;
  }
  if (dropped)
    *dropped = d;
  return lines;
}

TEST(LineAccumulator, AssemblesLinesWhateverTheReadBoundaries)
{
  struct Case {
    const char* name;
    QList<QByteArray> reads;
    QList<QByteArray> lines;
  };
  const Case cases[] = {
      {"one read, one line", {"pid=12\n"}, {"pid=12"}},
      {"two lines in one read", {"1P{}\n1D x\n"}, {"1P{}", "1D x"}},
      {"line in three reads", {"1R{\"a\"", ":1", "}\n"}, {"1R{\"a\":1}"}},
      {"end of one and start of next", {"EOF-ish\n2P", "{}\n"}, {"EOF-ish", "2P{}"}},
      {"CR kept for the handlers' trim", {"pid=3\r\n"}, {"pid=3\r"}},
      {"empty line", {"\n"}, {""}},
      {"no end yet", {"partial"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineAccumulator acc;
    EXPECT_EQ(feed(acc, c.reads), c.lines);
  }
}

TEST(LineAccumulator, TooLongLineIsDroppedWholeAndTheNextOneSurvives)
{
  LineAccumulator acc(10);
  int dropped = 0;
  // 8 bytes, then 8 more without an end: over the bound.
  const auto lines = feed(acc, {"12345678", "abcdefgh", "more of the same", "tail\nok\n"}, &dropped);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(lines, (QList<QByteArray>{"ok"}));
  EXPECT_EQ(acc.pendingBytes(), 0);

  // A long line ended in the same read is dropped too; a line exactly at the
  // bound is kept.
  const auto more = feed(acc, {"0123456789ABC\n0123456789\n"}, &dropped);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(more, (QList<QByteArray>{"0123456789"}));
}

TEST(LineAccumulator, ClearForgetsPartialLineAndSkipping)
{
  LineAccumulator acc(4);
  acc.append("abcdefg");  // dropped, skipping to the next LF
  acc.clear();
  EXPECT_EQ(feed(acc, {"ab\n"}), (QList<QByteArray>{"ab"}));
  acc.append("xy");
  acc.clear();
  EXPECT_EQ(feed(acc, {"z\n"}), (QList<QByteArray>{"z"}));
}

}  // namespace
