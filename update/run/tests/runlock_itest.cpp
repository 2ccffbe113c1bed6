// Two update managers, in two processes, on one data directory: the second
// waits at the run lock until the first has had its header answered.
#include "testapplication.h"
#include "runinstallation.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace update::test;

namespace {

// Made at static start-up, so a Qt application exists before any test builds a QProcess.
const auto& app = update::test::testApplication();

const QString kRunner = QStringLiteral(PLEITOR_BINARY_DIR "/update/run/tests/updaterunner");
// Carries the "STATUS " prefix the runner program puts on its status lines.
const QString kWaiting = QStringLiteral("STATUS Situação Atual: Outra consulta está em andamento, aguarde.");

class Runner {
public:
  Runner(const QString& root, const QString& home, const QString& lawsuit, const QString& robotOptions)
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The robot gets these options through the start script's trailing $ROBOTPLX_OPTIONS.
    env.insert(QStringLiteral("ROBOTPLX_OPTIONS"), robotOptions);
    proc_.setProcessEnvironment(env);
    // The lawsuit argument has the form court:folder:key, e.g. "26:1:CNJ.1".
    proc_.start(kRunner, {root, home, lawsuit});
    EXPECT_TRUE(proc_.waitForStarted(5000));
  }
  ~Runner()
  {
    if (proc_.state() != QProcess::NotRunning) {
      // Asks politely first, kills after 5 s, then waits once more so the process is reaped.
      proc_.terminate();
      if (!proc_.waitForFinished(5000))
        proc_.kill();
      proc_.waitForFinished(5000);
    }
  }
  // Reads lines until one equals (or starts with) `line`; false on time-out.
  bool waitForLine(const QString& line, int msecs = 30000)
  {
    // Lines pile up across calls and are matched by prefix. So a later call also sees lines read
    // by an earlier one, and "RESULT " matches "RESULT 1 de 1 …".
    for (int waited = 0; waited <= msecs; waited += 50) {
      while (proc_.canReadLine())
        lines_ << QString::fromUtf8(proc_.readLine()).trimmed();
      for (const QString& l : lines_)
        if (l.startsWith(line))
          return true;
      // Gives up early once the process has ended and nothing is left to read.
      if (proc_.state() == QProcess::NotRunning && !proc_.canReadLine())
        return false;
      proc_.waitForReadyRead(50);
    }
    return false;
  }
  const QStringList& lines() const { return lines_; }
  bool finishedWith(int code)
  {
    return proc_.waitForFinished(15000) && proc_.exitStatus() == QProcess::NormalExit && proc_.exitCode() == code;
  }

private:
  QProcess proc_;
  QStringList lines_;
};

TEST(RunLock, SecondManagerWaitsUntilTheFirstReleasesTheLock)
{
  QTemporaryDir tmp;
  RunInstallation inst(tmp.path());
  inst.writeRobotScript();
  inst.writeAnswer(26, QStringLiteral("CNJ.1"), RunInstallation::completeAnswer(QStringLiteral("Juntada")));
  inst.writeAnswer(26, QStringLiteral("CNJ.2"), RunInstallation::completeAnswer(QStringLiteral("Conclusos")));
  const QString go = tmp.filePath(QStringLiteral("go"));

  // The first manager's robot keeps the header unanswered until "go" exists,
  // so the first manager holds the run lock until then.
  Runner first(tmp.path(), QStringLiteral("home1"), QStringLiteral("26:1:CNJ.1"), QStringLiteral("--hold-header ") + go);
  // The first runner must report LOCKED before the second starts, which fixes which one holds the
  // lock.
  ASSERT_TRUE(first.waitForLine(QStringLiteral("LOCKED"))) << first.lines().join(u'\n').toStdString();

  Runner second(tmp.path(), QStringLiteral("home2"), QStringLiteral("26:2:CNJ.2"), QString());
  ASSERT_TRUE(second.waitForLine(kWaiting)) << second.lines().join(u'\n').toStdString();
  EXPECT_FALSE(second.lines().contains(QStringLiteral("LOCKED")));

  // Creating this file lets the first robot answer the header; only then does the first manager
  // give up the lock.
  writeFile(go, "go");
  ASSERT_TRUE(first.waitForLine(QStringLiteral("RESULT "))) << first.lines().join(u'\n').toStdString();
  EXPECT_TRUE(first.lines().contains(QStringLiteral("RESULT 1 de 1 processo(s) atualizado(s) com sucesso.")));
  ASSERT_TRUE(second.waitForLine(QStringLiteral("RESULT "))) << second.lines().join(u'\n').toStdString();
  EXPECT_TRUE(second.lines().contains(QStringLiteral("LOCKED")));
  EXPECT_TRUE(second.lines().contains(QStringLiteral("RESULT 1 de 1 processo(s) atualizado(s) com sucesso.")));
  // The first runner never had to wait at the lock.
  EXPECT_FALSE(first.lines().contains(kWaiting));
  EXPECT_TRUE(first.finishedWith(0));
  EXPECT_TRUE(second.finishedWith(0));
}

}  // namespace
