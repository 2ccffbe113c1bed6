// The run built from the queue: robot courts become request lines with
// their counts, the others the plug-in tables grouped by court.
#include "testcourts.h"

#include "update/robot/robotrequestlist.h"
#include "update/run/queryqueue.h"
#include "update/run/runplan.h"

#include "core/error.h"
#include "core/scriptedprompt.h"
#include "storage/progressreporter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace update;

namespace {

// Records every progress call; a maximum of -1 means setMaximum was never called.
struct Progress : storage::ProgressReporter {
  QString text;
  int maximum = -1;
  QList<int> values;
  bool finished = false;
  void setText(const QString& t) override { text = t; }
  void setMaximum(int m) override { maximum = m; }
  void setValue(int v) override { values << v; }
  void finish() override { finished = true; }
};

QString keyOf(const QString& requestLine)
{
  // Builds "court:type.number" from the pedido object, e.g. idOrgao 26, tipoProcesso "A",
  // numeroProcesso "1" give "26:A.1".
  const QJsonObject p = QJsonDocument::fromJson(requestLine.toUtf8()).object().value(QStringLiteral("pedido")).toObject();
  return QStringLiteral("%1:").arg(p.value(QStringLiteral("idOrgao")).toInt()) +
         p.value(QStringLiteral("tipoProcesso")).toString() + u'.' + p.value(QStringLiteral("numeroProcesso")).toString();
}

TEST(RunPlan, RobotCourtsBecomeRequestsAndTheOthersPluginTables)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  test::TestCourts courts;
  courts.robot = {QStringLiteral("26"), QStringLiteral("7")};
  courts.names[40] = QStringLiteral("Tribunal Regional do Trabalho da 4ª Região - Porto Alegre");
  courts.waits[40] = 15;
  // Added out of order; the plan follows the sorted queue.
  q.incluiConsulta(1, 40, {}, QDateTime(), QStringLiteral("T.1"));
  q.incluiConsulta(2, 26, {}, QDateTime(), QStringLiteral("A.1"));
  q.incluiConsulta(3, 7, {}, QDateTime(), QStringLiteral("B.1"));
  q.incluiConsulta(4, 26, {}, QDateTime(), QStringLiteral("A.2"));
  q.incluiConsulta(5, 41, {}, QDateTime(), QStringLiteral("U.1"));
  q.incluiConsulta(6, 40, {}, QDateTime(), QStringLiteral("T.2"));
  RobotRequestList requests;
  // The expected lines below contain nothing from court 99, so build leaves no trace of what the
  // list held before.
  requests.add({99, QStringLiteral("OLD"), 1, QStringLiteral("X.1"), {}});  // a previous run's
  Progress progress;
  const RunPlan plan = RunPlan::build(q, courts, requests, &progress);

  QStringList sent;
  for (const QString& line : requests.lines())
    sent << keyOf(line);
  // Only courts 26 and 7 are robot courts: their three lawsuits become request lines, with 26's
  // two ahead of 7's one.
  EXPECT_EQ(sent, (QStringList{"26:A.1", "26:A.2", "7:B.1"}));
  EXPECT_EQ(requests.courtCounts(), (QList<QPair<int, int>>{{26, 2}, {7, 1}}));
  EXPECT_EQ(plan.robotRequests, 3);

  // Courts 40 and 41 go to plug-ins. 40 has T.1 and T.2, so it starts at lawsuit 0 with 2 pending;
  // 41 starts at lawsuit 2.
  ASSERT_EQ(plan.courts.size(), 2);
  EXPECT_EQ(plan.courts[0].court, 40);
  // The whole name: the court list and the slots show it.
  EXPECT_EQ(plan.courts[0].name, QStringLiteral("Tribunal Regional do Trabalho da 4ª Região - Porto Alegre"));
  EXPECT_EQ(plan.courts[0].waitSeconds, 15);
  EXPECT_EQ(plan.courts[0].firstIndex, 0);
  EXPECT_EQ(plan.courts[0].pending, 2);
  EXPECT_EQ(plan.courts[1].court, 41);
  EXPECT_EQ(plan.courts[1].firstIndex, 2);
  // plan.lawsuits holds only the three plug-in lawsuits, yet total() is 6: the three robot
  // requests plus these three.
  ASSERT_EQ(plan.lawsuits.size(), 3);
  EXPECT_EQ(plan.lawsuits[1].key, QStringLiteral("T.2"));
  EXPECT_EQ(plan.lawsuits[1].folder, 6);
  EXPECT_EQ(plan.lawsuits[2].courtIndex, 1);
  EXPECT_EQ(plan.total(), 6);

  EXPECT_EQ(progress.text, QStringLiteral("Enfileirando processos para atualização"));
  // The maximum covers the whole queue of 6, robot lawsuits included.
  EXPECT_EQ(progress.maximum, 6);
  EXPECT_EQ(progress.values.last(), 6);
}

TEST(RunPlan, ProgressEveryHundredLongKeysCutAndTooManyCourtsRefused)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  test::TestCourts courts;
  for (int i = 0; i < 250; ++i)
    q.incluiConsulta(i, 50, {}, QDateTime(), QStringLiteral("K.%1").arg(i) + QString(120, u'9'));
  RobotRequestList requests;
  Progress progress;
  const RunPlan plan = RunPlan::build(q, courts, requests, &progress);
  // Progress is reported at 0, 100 and 200, then once more with the final count of 250.
  EXPECT_EQ(progress.values, (QList<int>{0, 100, 200, 250}));
  ASSERT_EQ(plan.courts.size(), 1);
  EXPECT_EQ(plan.lawsuits.first().key.size(), 100);

  QueryQueue many(prompt);
  // 101 courts with one lawsuit each and no robot courts set, so all are plug-in courts; build
  // refuses this with core::Error.
  for (int court = 1; court <= 101; ++court)
    many.incluiConsulta(1, court, {}, QDateTime(), QStringLiteral("K.1"));
  EXPECT_THROW(RunPlan::build(many, courts, requests), core::Error);
}

TEST(RunPlan, EmptyQueueGivesAnEmptyPlan)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  test::TestCourts courts;
  RobotRequestList requests;
  // Built without a progress reporter.
  const RunPlan plan = RunPlan::build(q, courts, requests);
  EXPECT_EQ(plan.total(), 0);
  EXPECT_TRUE(requests.isEmpty());
}

}  // namespace
