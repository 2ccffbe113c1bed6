// The run lock between two holders and the start phase waiting for it.
#include "testapplication.h"
#include "update/run/runlock.h"
#include "update/run/startphase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace update;

namespace {

// Timers and event processing in StartPhase need a Qt application.
const auto& app = update::test::testApplication();

// The same status the runner prints, without its "STATUS " prefix.
const QString kWaiting = QStringLiteral("Situação Atual: Outra consulta está em andamento, aguarde.");

TEST(RunLock, OneHolderAtATime)
{
  QTemporaryDir tmp;
  RunLock a(tmp.path());
  // The trailing slash still leads to the same lockConsulta file, so a and b contend for one lock.
  RunLock b(tmp.path() + u'/');
  EXPECT_EQ(a.path(), tmp.path() + QStringLiteral("/lockConsulta"));
  EXPECT_TRUE(a.tryAcquire());
  // A holder asking again is granted; only another RunLock is refused.
  EXPECT_TRUE(a.tryAcquire());  // already held
  EXPECT_FALSE(b.tryAcquire());
  a.release();
  EXPECT_TRUE(b.tryAcquire());
  EXPECT_FALSE(a.tryAcquire());
}

// A start phase on a data folder whose run lock another holder has.
struct WaitingPhase : ::testing::Test {
  // tmp comes first because both locks are built from its path; phase comes after mine and log,
  // which it uses.
  QTemporaryDir tmp;
  RunLock other{tmp.path()};
  RunLock mine{tmp.path()};
  QStringList log;
  StartPhase phase{mine, [this](const QString& l) { log << l; }};
  QList<bool> finished;

  void SetUp() override
  {
    // Another holder takes the lock before each test, so begin() has to wait.
    ASSERT_TRUE(other.tryAcquire());
    phase.setPollInterval(10);
    QObject::connect(&phase, &StartPhase::finished, [this](bool cancelled) { finished << cancelled; });
  }
};

TEST_F(WaitingPhase, WaitsForTheLockThenRefreshesAndFinishes)
{
  QStringList refreshed;
  // The refresh reports a status and then fails. Capturing status() inside it shows the reported
  // text is the phase's status at that moment.
  phase.setRefresh([&](const std::function<void(const QString&)>& status, QString* error) {
    status(QStringLiteral("Baixando orgaos.xml"));
    refreshed << phase.status();
    *error = QStringLiteral("servidor fora do ar");
    return false;
  });

  phase.begin();
  EXPECT_TRUE(phase.waiting());
  EXPECT_EQ(phase.status(), kWaiting);
  // Five passes of up to 20 ms each; the phase must still be waiting while the other holder keeps
  // the lock.
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(finished.isEmpty());
  other.release();
  // Up to 1000 sleeps of 5 ms, about 5 s, for the poll to see the freed lock.
  for (int i = 0; i < 1000 && finished.isEmpty(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  // A failed refresh still ends as finished, not cancelled. The error text replaces the status,
  // and the lock stays with this phase.
  ASSERT_EQ(finished, QList<bool>{false});
  EXPECT_TRUE(mine.held());
  EXPECT_TRUE(phase.completed());
  EXPECT_EQ(refreshed, QStringList{QStringLiteral("Baixando orgaos.xml")});
  EXPECT_EQ(phase.status(), QStringLiteral("servidor fora do ar"));
  EXPECT_EQ(log, (QStringList{"Verificando versão de arquivos dll.", "Erro atualizando arquivos dll! servidor fora do ar"}));
}

TEST_F(WaitingPhase, CancelWhileWaitingEndsWithoutTheLock)
{
  phase.begin();
  // finished(true) is checked with no event processing in between, so cancelling while waiting
  // reports at once.
  phase.cancel();
  EXPECT_EQ(finished, QList<bool>{true});
  EXPECT_FALSE(phase.waiting());
  EXPECT_FALSE(phase.completed());
  EXPECT_FALSE(mine.held());
  // After a cancel the status still shows the waiting text.
  EXPECT_EQ(phase.status(), kWaiting);
  EXPECT_EQ(log, QStringList{QStringLiteral("Consulta inicial cancelada pelo usuário.")});
}

TEST(StartPhase, CancelDuringTheRefreshEndsCancelledWithTheLock)
{
  QTemporaryDir tmp;
  RunLock mine(tmp.path());
  StartPhase phase(mine, [](const QString&) {});
  bool refreshStopped = false;
  phase.setRefreshCancel([&] { refreshStopped = true; });
  phase.setRefresh([&](const std::function<void(const QString&)>&, QString*) {
    // A cancel from inside the refresh wins over its true result: the phase ends cancelled and the
    // refresh-cancel callback runs.
    phase.cancel();  // the user clicks "Cancela" while files come down
    return true;
  });
  QList<bool> finished;
  QObject::connect(&phase, &StartPhase::finished, [&](bool cancelled) { finished << cancelled; });
  phase.begin();
  EXPECT_EQ(finished, QList<bool>{true});
  EXPECT_TRUE(phase.cancelled());
  EXPECT_FALSE(phase.completed());
  EXPECT_TRUE(refreshStopped);
  EXPECT_TRUE(mine.held());  // the run proper releases it
}

TEST(StartPhase, BrokenRefreshReleasesTheLockAndFails)
{
  QTemporaryDir tmp;
  RunLock mine(tmp.path());
  QStringList log;
  StartPhase phase(mine, [&](const QString& l) { log << l; });
  // A throwing refresh ends the phase through failed instead of finished, releases the lock and
  // hides the phase.
  phase.setRefresh([](const std::function<void(const QString&)>&, QString*) -> bool {
    throw std::runtime_error("disco cheio");
  });
  int failed = 0;
  int finished = 0;
  QObject::connect(&phase, &StartPhase::failed, [&] { ++failed; });
  QObject::connect(&phase, &StartPhase::finished, [&] { ++finished; });
  phase.begin();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(mine.held());
  EXPECT_FALSE(phase.visible());
  EXPECT_TRUE(log.contains(QStringLiteral("** Erro iniciando o acompanhamento da conexão.")));
}

}  // namespace
