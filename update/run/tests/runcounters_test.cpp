// Counting results per court, in a first run and in a retry run.
#include "update/run/runcounters.h"

#include <gtest/gtest.h>

using update::CourtRow;
using update::RunCounters;

namespace {

// The arguments of one count() call: court name, success, and whether the result has a court row.
struct Step {
  const char* court;
  bool success;
  bool withRow;
};

// Renders each row as "name updated/notUpdated" for comparison.
QStringList rowsText(const RunCounters& c)
{
  QStringList out;
  for (const CourtRow& r : c.rows())
    out << QStringLiteral("%1 %2/%3").arg(r.name).arg(r.updated).arg(r.notUpdated);
  return out;
}

TEST(RunCounters, FirstRunCountsEveryResultAndKeepsRowsSorted)
{
  RunCounters c;
  for (const Step s : {Step{"TJSP", false, true}, Step{"TJMG", true, true}, Step{"TJSP", true, true},
                       Step{"TJSP", false, true}, Step{"TJMG", false, false}})
    c.count(QString::fromLatin1(s.court), s.success, s.withRow);
  EXPECT_EQ(c.successes(), 2);
  EXPECT_EQ(c.failures(), 3);
  EXPECT_EQ(c.pluginSuccesses(), 2);
  EXPECT_EQ(c.pluginFailures(), 3);
  EXPECT_EQ(c.progress(), 5);
  // TJMG's failure was counted without a row, so its row stays 1/0 while failures still reaches 3.
  // Rows come out sorted by name.
  EXPECT_EQ(rowsText(c), (QStringList{"TJMG 1/0", "TJSP 1/2"}));
  c.addClosingRow(QStringLiteral("TOTAL"));
  // The closing row carries the run totals, 2 successes and 3 failures.
  EXPECT_EQ(rowsText(c).last(), QStringLiteral("TOTAL 2/3"));
}

TEST(RunCounters, RetryRunTakesSuccessesOffTheFailuresNeverBelowZero)
{
  RunCounters c;
  c.count(QStringLiteral("TJSP"), false);
  c.count(QStringLiteral("TJSP"), false);
  c.setRetryMode(true);
  c.startRun();  // keeps the counters shown, resets the plug-in ones
  EXPECT_EQ(c.failures(), 2);
  EXPECT_EQ(c.pluginFailures(), 0);
  c.count(QStringLiteral("TJSP"), true);
  c.count(QStringLiteral("TJSP"), false);  // not counted again
  c.count(QStringLiteral("TJRJ"), false);  // a new row is made all the same
  c.count(QStringLiteral("TJSP"), true);
  // Failures go from 2 to 1 at the first success and to 0 at the second. They stay at 0 at this
  // third success instead of reaching -1, and retry failures add nothing.
  c.count(QStringLiteral("TJSP"), true);
  EXPECT_EQ(c.successes(), 3);
  EXPECT_EQ(c.failures(), 0);
  EXPECT_EQ(c.pluginSuccesses(), 3);
  // The plug-in counters still count both retry failures since startRun.
  EXPECT_EQ(c.pluginFailures(), 2);
  EXPECT_EQ(rowsText(c), (QStringList{"TJRJ 0/1", "TJSP 3/0"}));

  c.setRetryMode(false);
  // Outside retry mode, startRun clears the shown counters as well.
  c.startRun();
  EXPECT_EQ(c.successes(), 0);
  EXPECT_EQ(c.failures(), 0);
}

}  // namespace
