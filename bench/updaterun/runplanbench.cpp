// The plan of an update run for 50 000 queued lawsuits: sorting the queue by
// court and date, splitting it between the robot (request lines with their
// JSON) and the plug-in tables. Target: under one second.
#include "update/robot/robotrequestlist.h"
#include "update/run/courtdirectory.h"
#include "update/run/queryqueue.h"
#include "update/run/runplan.h"

#include "core/scriptedprompt.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLawsuits = 50000;
constexpr int kCourts = 40;

// Courts 1..40; the even ones go to the robot.
class BenchCourts : public update::CourtDirectory {
public:
  QStringList robotCourts() const override
  {
    QStringList out;
    for (int c = 2; c <= kCourts; c += 2)
      out << QString::number(c);
    return out;
  }
  QString courtName(int court) const override { return QStringLiteral("Tribunal de Justiça número %1").arg(court); }
  QString courtShortName(int court) const override { return QStringLiteral("TJ%1").arg(court); }
  int waitSeconds(int) const override { return 5; }
};

void fill(update::QueryQueue& queue)
{
  const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
  for (int i = 0; i < kLawsuits; ++i) {
    // Scattered courts and dates, as a selection over the tree gives them.
    const int court = 1 + (i * 7919) % kCourts;
    const QString key = QStringLiteral("CNJ.%1-%2.2019.8.26.0100").arg(i, 7, 10, QChar(u'0')).arg(i % 97, 2, 10, QChar(u'0'));
    const QString meta = i % 3 == 0 ? QStringLiteral("{\"sessao\":\"%1\"}").arg(i) : QString();
    queue.incluiConsulta(1 + i % 500, court, meta, base.addSecs(60 * ((qint64(i) * 104729) % 100000)), key);
  }
}

void BM_BuildRunPlan(benchmark::State& state)
{
  core::ScriptedPrompt prompt;
  BenchCourts courts;
  for (auto _ : state) {
    state.PauseTiming();
    update::QueryQueue queue(prompt);
    fill(queue);
    update::RobotRequestList requests;
    state.ResumeTiming();
    const update::RunPlan plan = update::RunPlan::build(queue, courts, requests);
    benchmark::DoNotOptimize(plan.lawsuits.size());
    if (plan.total() != kLawsuits)
      state.SkipWithError("lawsuits lost");
  }
  state.SetItemsProcessed(state.iterations() * kLawsuits);
}
BENCHMARK(BM_BuildRunPlan)->Unit(benchmark::kMillisecond)->Iterations(3);

// Taking every lawsuit off the queue as its answer is applied.
void BM_RemoveEveryLawsuit(benchmark::State& state)
{
  core::ScriptedPrompt prompt;
  for (auto _ : state) {
    state.PauseTiming();
    update::QueryQueue queue(prompt);
    fill(queue);
    QList<update::TRecConsulta> entries;
    for (int i = 0; i < queue.contaConsulta(); ++i)
      entries << *queue.leConsulta(i);
    state.ResumeTiming();
    for (const update::TRecConsulta& e : entries)
      queue.removeConsulta(e.folder, e.court, e.key);
    if (queue.contaConsulta() != 0)
      state.SkipWithError("queue not empty");
  }
}
BENCHMARK(BM_RemoveEveryLawsuit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
