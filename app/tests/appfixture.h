// A program installation in a temporary folder for the program's tests:
// program directory "inst/Pleitor/" (its data directory created with every
// table, or copied from a fixture), the user's folders under "home/" and a
// desktop folder, the program kept off the desktop, a clock that stands
// still, and the program log's messages.
#pragma once

#include "app/desktop.h"
#include "app/updatemanagerlink.h"
#include "core/clock.h"
#include "core/serviceaddresses.h"

#include "storage/structurefile.h"
#include "storage/tests/sessionfixture.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/scriptedprompt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace app::test {

using storage::test::copyFolder;
using storage::test::sharedFixture;

// Runs the event loop until `done` holds or the time-out passes.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return true;
}

// The desktop kept out of the tests: a wait that does not wait (and is
// recorded), no browser, no programs started (both recorded), the given
// desktop folder.
class QuietDesktop : public Desktop {
public:
  explicit QuietDesktop(QString folder) : folder_(std::move(folder)) {}

  bool openUrl(const QUrl& url) override
  {
    opened.append(url);
    return browserWorks;
  }
  bool startProgram(const QString& program) override
  {
    started.append(program);
    return true;
  }
  void wait(int milliseconds) override { waits.append(milliseconds); }
  void processEvents() override {}
  QString desktopFolder() const override { return folder_; }

  QList<int> waits;
  QList<QUrl> opened;
  QStringList started;
  bool browserWorks = true;

private:
  QString folder_;
};

// A clock that shows what the test set.
class FixedClock : public core::Clock {
public:
  explicit FixedClock(QDateTime at) : at(std::move(at)) {}
  QDateTime now() const override { return at; }
  QDateTime at;
};

class Installation : public storage::test::Installation {
public:
  Installation() : storage::test::Installation(QStringLiteral("home/data")) {}

  QString parentDir() const { return root.filePath(QStringLiteral("inst")) + u'/'; }
  QString desktopDir() const { return root.filePath(QStringLiteral("home/Desktop")); }

  // What every installation has beside its data: the court catalogue, and
  // our services at an address where nothing answers (no test
  // reaches out of the machine).
  void installProgramFiles()
  {
    const QString catalogue = programDir + QStringLiteral("orgaos.xml");
    if (!QFileInfo::exists(catalogue)) {
      ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"), catalogue));
    }
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    // The HTTP library the update manager loads, as the program folder has it.
    const QString kanbrel2 = programDir + QStringLiteral("libKanbrel2.so");
    if (!QFileInfo::exists(kanbrel2)) {
      ASSERT_TRUE(QFile::link(QStringLiteral(PLEITOR_BINARY_DIR "/httplib/libKanbrel2.so"), kanbrel2));
    }
    QString error;
    ASSERT_TRUE(core::ServiceAddresses::pointAll(programDir + QStringLiteral("pleitor.ini"),
                                                QStringLiteral("http://127.0.0.1:1"), &error))
        << error.toStdString();
  }

  // The fixture's data directory with this program's structure file, so
  // the session opens it as it is.
  void copyFixtureData(const QString& fixture = QStringLiteral("installation-v1/dados"))
  {
    installProgramFiles();
    copyData(fixture);
    writeStructureFile();
  }

  // A new data directory with every table, made by a session of its own
  // (closed again); `fill` may add records meanwhile.
  void createDatabase(const std::function<void(storage::TmodDados&)>& fill = {})
  {
    installProgramFiles();
    core::TConfig config(environment());
    core::ScriptedPrompt yes;
    yes.answer(core::Prompt::Answer::Yes);
    {
      storage::TmodDados dados(config, yes);
      ASSERT_EQ(dados.openSession(), storage::TmodDados::OpenOutcome::Opened);
      dados.closeAll();
      config.decrementRunCounter();
      ASSERT_EQ(dados.openSession(), storage::TmodDados::OpenOutcome::Opened);
      if (fill)
        fill(dados);
      dados.closeAll();
    }
    config.decrementRunCounter();
    QDir(logFolder()).removeRecursively();
  }

  bool logHasMessage(const QString& message) const { return logMessages().contains(message); }
  // Index of the first message equal to `message` at or after `from`; -1 when none.
  qsizetype logMessageIndex(const QString& message, qsizetype from = 0) const
  {
    return logMessages().indexOf(message, from);
  }

  // The desktop the program sees here, and what it did there.
  QuietDesktop desktop{desktopDir()};
  QList<int>& waits = desktop.waits;
  QList<QUrl>& opened = desktop.opened;
  QStringList& started = desktop.started;
  bool& browserWorks = desktop.browserWorks;
  // The program's clock: the time the test began.
  FixedClock clock{QDateTime::currentDateTime()};
};

// The base of the program tests that run the event loop without windows:
// one application object for the test program, and the installation.
class InstallationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    if (!QCoreApplication::instance())
      new QCoreApplication(argc_, argv_);
  }

  Installation inst;

private:
  static inline int argc_ = 1;
  static inline char arg0_[] = "pleitor-test";
  static inline char* argv_[] = {arg0_, nullptr};
};

// The update manager as the main window sees it, with a robot whose
// process state the test sets.
class FakeUpdateManager : public UpdateManagerLink {
public:
  void startRobot() override { ++robotStarts; }
  std::optional<int> robotExitCode() const override { return exitCode; }
  bool robotRestartPending() const override { return restartPending; }
  void setRobotReadyHandler(std::function<void(bool)> handler) override { ready = std::move(handler); }
  void setRunHandlers(std::function<void()> started, std::function<void()> ended) override
  {
    runStarted = std::move(started);
    runEnded = std::move(ended);
  }
  bool running() const override { return isRunning; }
  void clearQueue() override { queue.clear(); }
  bool enqueue(const QueuedLawsuit& lawsuit) override
  {
    queue.push_back(lawsuit);
    return true;
  }
  int queueSize() const override { return int(queue.size()); }
  void startRun() override { ++runs; }
  QStringList occurrences() const override { return occurrenceLines; }
  void release() override { ++releases; }

  int robotStarts = 0;
  std::optional<int> exitCode;  // empty: the robot process runs
  bool restartPending = false;
  bool isRunning = false;
  std::vector<QueuedLawsuit> queue;
  int runs = 0;
  int releases = 0;
  QStringList occurrenceLines;
  std::function<void(bool)> ready;
  std::function<void()> runStarted;
  std::function<void()> runEnded;
};

}  // namespace app::test
