// The plug-in channel against a test host: slot assignment, results,
// skipping, missing libraries, cancel and the end of the channel.
#include "testapplication.h"
#include "testcourts.h"
#include "testplugins.h"

#include "update/robot/robotrequestlist.h"
#include "update/run/occurrencelist.h"
#include "update/run/tests/pendingresultsink.h"
#include "update/run/pluginchannel.h"
#include "update/run/queryqueue.h"

#include "core/scriptedprompt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMap>
#include <QTimer>

#include <gtest/gtest.h>

using namespace update;
using update::test::TestLibraries;

namespace {

// Wires one plug-in channel to a scripted prompt, a real queue and occurrence list, the pending
// sink, and the test libraries and courts. The queue must be declared after the prompt, and the
// sink after the queue, because each takes the earlier member by reference in its initializer.
struct Bench {
  core::ScriptedPrompt prompt;
  QueryQueue queue{prompt};
  OccurrenceList occurrences;
  QStringList log;
  PendingResultSink sink{queue, [this](const QString& l) { log << l; }};
  TestLibraries libraries;
  test::TestCourts courts;
  std::unique_ptr<PluginChannel> channel;
  QStringList counted;  // "name +/-[row]"
  int finished = 0;

  void queueLawsuits(const QList<QPair<int, QString>>& lawsuits)
  {
    // Folders are numbered from 1 in list order, so every queued lawsuit has its own folder.
    int folder = 1;
    for (const auto& [court, key] : lawsuits)
      queue.incluiConsulta(folder++, court, {}, QDateTime(), key);
  }
  void start()
  {
    RobotRequestList requests;
    PluginChannel::Environment env;
    env.libraries = &libraries;
    env.sink = &sink;
    env.queue = &queue;
    env.occurrences = &occurrences;
    env.log = [this](const QString& l) { log << l; };
    // Identity lines that the error report starts with, as the report expected in the skip test
    // shows.
    env.reportIdentity = [] { return QStringList{QStringLiteral("usuario=u"), QStringLiteral("senha=s")}; };
    channel = std::make_unique<PluginChannel>(env);
    QObject::connect(channel.get(), &PluginChannel::counted,
                     [this](const QString& name, bool ok, bool, bool row) {
                       // The third signal argument is ignored. The fourth decides whether the
                       // "(sem linha)" suffix is added.
                       counted << name + (ok ? u'+' : u'-') + (row ? QString() : QStringLiteral("(sem linha)"));
                     });
    QObject::connect(channel.get(), &PluginChannel::finished, [this] { ++finished; });
    channel->setPlan(RunPlan::build(queue, courts, requests));
    channel->start();
    // Gives queued events one pass, so start-up work posted to the event loop is done before the
    // checks.
    QCoreApplication::processEvents();
  }
};

// Called during static initialisation, before any test body runs.
const auto& app = update::test::testApplication();

TEST(PluginChannel, FirstSlotsTakeTheFirstLawsuitOfEachCourt)
{
  Bench b;
  b.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {51, "A.3"}, {51, "A.4"}, {51, "A.5"}, {52, "B.1"}, {53, "C.1"}, {54, "D.1"}});
  b.start();
  // Eight lawsuits but four starts, each the first lawsuit of its court, so A.2 to A.5 stay
  // waiting.
  EXPECT_EQ(b.libraries.started, (QStringList{"51:A.1", "52:B.1", "53:C.1", "54:D.1"}));
  EXPECT_EQ(b.libraries.loaded, (QList<int>{51, 52, 53, 54}));

  // Two courts, one with three lawsuits: the rounds give A.1, B.1, A.2, A.3.
  Bench two;
  two.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {51, "A.3"}, {52, "B.1"}});
  two.start();
  EXPECT_EQ(two.libraries.started, (QStringList{"51:A.1", "52:B.1", "51:A.2", "51:A.3"}));
  // Slot 1 holds B.1, which sits at index 3 of the plan's lawsuits, after A.1, A.2 and A.3 of
  // court 51.
  EXPECT_EQ(two.channel->slotIndex(1), 3);
}

TEST(PluginChannel, ResultsAreCountedTakenOffTheQueueAndTheSlotGoesOn)
{
  Bench b;
  b.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {51, "A.3"}, {51, "A.4"}, {51, "A.5"}, {51, "A.6"}});
  b.start();
  EXPECT_EQ(b.libraries.started.size(), 4);
  // Code 1 is counted as a success.
  b.libraries.answer(QStringLiteral("A.1"), 1);
  EXPECT_EQ(b.libraries.started.last(), QStringLiteral("51:A.5"));  // slot 0 takes the next waiting
  // Code 2 with a message is counted as a failure and written to the occurrence list and the log.
  // The lawsuit still leaves the queue.
  b.libraries.answer(QStringLiteral("A.2"), 2, QStringLiteral("Tribunal fora do ar"));
  EXPECT_EQ(b.libraries.started.last(), QStringLiteral("51:A.6"));
  for (const char* key : {"A.3", "A.4", "A.5"})
    b.libraries.answer(QString::fromLatin1(key), 1);
  EXPECT_EQ(b.finished, 0);
  b.libraries.answer(QStringLiteral("A.6"), 1);
  // finished comes only after the last running lawsuit answers.
  EXPECT_EQ(b.finished, 1);
  EXPECT_EQ(b.counted, (QStringList{"Tribunal 51+", "Tribunal 51-", "Tribunal 51+", "Tribunal 51+", "Tribunal 51+",
                                    "Tribunal 51+"}));
  EXPECT_EQ(b.queue.contaConsulta(), 0);  // every outcome leaves the queue
  ASSERT_EQ(b.occurrences.size(), 1);
  EXPECT_EQ(b.occurrences.displayText(0), QStringLiteral("A.2 - Tribunal fora do ar"));
  EXPECT_TRUE(b.log.contains(QStringLiteral("[T51] Err(2) A.2{@70}(Tribunal fora do ar)")));
  // Court 51's library is unloaded once its lawsuits are done, and the channel reports itself
  // inactive.
  EXPECT_EQ(b.libraries.unloaded, QList<int>{51});
  EXPECT_FALSE(b.channel->active());
}

TEST(PluginChannel, CodesFourFiveAndCancelledThreeSkipTheRestOfTheCourt)
{
  struct Case {
    int code;
    QString message;
    bool report;
  };
  // Each case gets a fresh bench. Only code 5 is expected to produce an error report block.
  for (const Case& c : {Case{4, "Captcha", false}, Case{5, "Layout mudou", true}, Case{3, "Consulta Cancelada", false}}) {
    SCOPED_TRACE(c.code);
    Bench b;
    b.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {51, "A.3"}, {51, "A.4"}, {51, "A.5"}, {52, "B.1"}, {52, "B.2"}});
    b.start();
    // Two courts over four slots: two lawsuits of each court start, and A.3 to A.5 wait.
    EXPECT_EQ(b.libraries.started, (QStringList{"51:A.1", "52:B.1", "51:A.2", "52:B.2"}));
    b.libraries.answer(QStringLiteral("A.1"), c.code, c.message);
    // A.3..A.5 were waiting: finished as skipped without rows; the slot
    // finds nothing of court 51 and stays idle.
    EXPECT_EQ(b.counted, (QStringList{"Tribunal 51-", "Tribunal 51-(sem linha)", "Tribunal 51-(sem linha)",
                                      "Tribunal 51-(sem linha)"}));
    EXPECT_EQ(b.libraries.started.size(), 4);
    // Skipped lawsuits stay queued for another run; A.1 left.
    EXPECT_EQ(b.queue.contaConsulta(), 6);
    const QStringList report{"usuario=u", "senha=s", "orgao=51", "chaveProc=A.1", "msg= Layout mudou", ""};
    // The expected block is the identity lines, then court, key and message, and it ends in an
    // empty line.
    EXPECT_EQ(b.channel->errorReport(), c.report ? report : QStringList());
    // The running lawsuit of the court still ends normally; the other court goes on.
    b.libraries.answer(QStringLiteral("A.2"), 1);
    b.libraries.answer(QStringLiteral("B.1"), 1);
    EXPECT_EQ(b.finished, 0);
    b.libraries.answer(QStringLiteral("B.2"), 1);
    EXPECT_EQ(b.finished, 1);
  }
}

TEST(PluginChannel, MissingLibrarySkipsItsCourtAndTheRunStillEnds)
{
  Bench b;
  // Court 51 has no library in this bench, so loading it fails.
  b.libraries.missing = {51};
  b.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {52, "B.1"}});
  b.start();
  // Never a message box: one log line, and each lawsuit of the court in the
  // occurrence list with the reason.
  const QString why =
      QStringLiteral("Não foi possível carregar o arq. trib51.so. A atualização com o tribunal será cancelada.");
  EXPECT_TRUE(b.prompt.messages().isEmpty()) << b.prompt.texts().join(u'|').toStdString();
  // Exactly one log line for the court, not one per lawsuit.
  EXPECT_EQ(b.log.count(QStringLiteral("[T51] ") + why), 1);
  ASSERT_EQ(b.occurrences.size(), 2);
  EXPECT_EQ(b.occurrences.entry(0).key, QStringLiteral("A.1"));
  EXPECT_EQ(b.occurrences.entry(1).key, QStringLiteral("A.2"));
  EXPECT_EQ(b.occurrences.entry(0).message, why);
  EXPECT_EQ(b.libraries.started, QStringList{"52:B.1"});
  b.libraries.answer(QStringLiteral("B.1"), 1);
  EXPECT_EQ(b.finished, 1);
  // Counted with their court's row in the court list.
  EXPECT_EQ(b.counted, (QStringList{"Tribunal 51-", "Tribunal 51-", "Tribunal 52+"}));

  // No library at all: every court is skipped and the channel ends at once.
  Bench none;
  none.libraries.missing = {51, 52};
  none.queueLawsuits({{51, "A.1"}, {52, "B.1"}});
  none.start();
  EXPECT_EQ(none.finished, 1);
  EXPECT_TRUE(none.prompt.messages().isEmpty());
  EXPECT_EQ(none.occurrences.size(), 2);
  EXPECT_TRUE(none.libraries.started.isEmpty());
  // Nothing started and nothing answered, so both lawsuits stay queued.
  EXPECT_EQ(none.queue.contaConsulta(), 2);
}

TEST(PluginChannel, CancelFinishesTheWaitingAndAbortsTheRunning)
{
  Bench b;
  // Unloading court 52's library fails, which exercises the exception log line checked below.
  b.libraries.unloadFails = {52};
  b.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {51, "A.3"}, {51, "A.4"}, {51, "A.5"}, {52, "B.1"}});
  b.start();
  b.channel->cancel();
  QCoreApplication::processEvents();
  // Cancel aborts the four running lawsuits in slot order. A.4 and A.5 were waiting and are
  // counted without rows.
  EXPECT_EQ(b.libraries.aborted, (QStringList{"A.1", "B.1", "A.2", "A.3"}));
  EXPECT_EQ(b.finished, 1);
  EXPECT_EQ(b.counted.count(QStringLiteral("Tribunal 51-(sem linha)")), 2);  // A.4, A.5
  EXPECT_TRUE(b.log.contains(QStringLiteral("***Exceção descarregando trib.dll")));
}

TEST(PluginChannel, NextButtonsSkipTheCourtOrOnlyTheLawsuit)
{
  Bench b;
  b.queueLawsuits({{51, "A.1"}, {51, "A.2"}, {51, "A.3"}, {51, "A.4"}, {51, "A.5"}, {51, "A.6"}});
  b.start();
  b.channel->skipLawsuit(0);  // A.1 aborted, slot 0 takes A.5
  QCoreApplication::processEvents();
  EXPECT_EQ(b.libraries.started.last(), QStringLiteral("51:A.5"));
  b.channel->skipCourt(1);  // A.6 skipped, A.2 aborted
  QCoreApplication::processEvents();
  EXPECT_EQ(b.libraries.aborted, (QStringList{"A.1", "A.2"}));
  // Five starts: the first four plus A.5. A.6 went with the skipped court, so nothing else starts.
  EXPECT_EQ(b.libraries.started.size(), 5);
  // Only A.6 was waiting when the court was skipped, hence one row-less count.
  EXPECT_EQ(b.counted.count(QStringLiteral("Tribunal 51-(sem linha)")), 1);
}

}  // namespace
