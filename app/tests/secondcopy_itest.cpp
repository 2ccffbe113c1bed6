// The program as the user starts it, twice: a real `pleitor` process on a
// temporary installation (offscreen), and later copies that hand their
// request to it and end.
#include "appfixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using app::test::waitFor;

class SecondCopyTest : public app::test::InstallationTest {
protected:
  void SetUp() override
  {
    inst.createDatabase();
    // The program directory is the program file's folder.
    program = inst.programDir + "pleitor";
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_BINARY_DIR "/app/pleitor"), program));
    QDir().mkpath(inst.root.filePath("run"));
    QFile::setPermissions(inst.root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void TearDown() override
  {
    if (first.state() != QProcess::NotRunning) {
      first.kill();
      first.waitForFinished(5000);
    }
  }

  QProcessEnvironment environment() const
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", inst.root.filePath("home"));
    env.insert("XDG_DATA_HOME", inst.root.filePath("home/data"));
    env.insert("XDG_CONFIG_HOME", inst.root.filePath("home/config"));
    env.insert("XDG_RUNTIME_DIR", inst.root.filePath("run"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }

  // Starts the first copy and waits until its start-up is through (its
  // desktop shortcut is there).
  void startFirst()
  {
    first.setProcessEnvironment(environment());
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(inst.root.filePath("home/Desktop/Pleitor.desktop")); }))
        << "the first copy did not finish its start-up";
  }

  // Runs a later copy to its end; its exit code (-1 when it did not end).
  int runSecond(const QStringList& arguments)
  {
    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(program, arguments);
    if (!second.waitForFinished(15000)) {
      second.kill();
      second.waitForFinished(5000);
      return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
  }

  QString program;
  QProcess first;
};

TEST_F(SecondCopyTest, LaterCopiesHandTheirRequestToTheFirstAndEnd)
{
  startFirst();
  // No arguments: the first copy is brought forward, this one ends.
  EXPECT_EQ(runSecond({}), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // "-CONSULTA": the first copy starts an automatic update.
  EXPECT_EQ(runSecond({"-consulta"}), 0);
  EXPECT_TRUE(waitFor([&] { return inst.logHasMessage("Dispara consulta automática (por linha de parametro)"); }, 10000));
  EXPECT_EQ(first.state(), QProcess::Running);

  // "-FECHAR": the first copy closes in order.
  EXPECT_EQ(runSecond({"-FECHAR"}), 0);
  ASSERT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  const QStringList log = inst.logMessages();
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log.at(log.size() - 2), "Fim Ok - Fecha Pleitor");
  EXPECT_EQ(log.last(), "<<< Encerrando Pleitor");
  // Only one copy ever opened the data: one start in the log.
  EXPECT_EQ(log.count(">>> Iniciando Pleitor"), 1);
}

TEST_F(SecondCopyTest, CloseRequestWithNoCopyRunningStartsNothing)
{
  EXPECT_EQ(runSecond({"-FECHAR"}), 0);
  EXPECT_FALSE(QDir(inst.logFolder()).exists());
}

// Another local user cannot command the program through its socket (here
// "nobody", with the whole socket path opened to it: the program itself
// drops a connection from another user); the same user's copy still can.
TEST_F(SecondCopyTest, AnotherUserCannotCloseTheProgram)
{
  if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() ||
      !QFile::exists(QStringLiteral("/usr/bin/python3")))
    GTEST_SKIP() << "needs root, setpriv and python3 to act as another user";
  startFirst();
  const QStringList sockets = QDir(inst.root.filePath("run")).entryList({QStringLiteral("PleitorMutex-*")}, QDir::System);
  ASSERT_EQ(sockets.size(), 1);
  const QString socket = inst.root.filePath("run/" + sockets.front());
  // Let the other user reach the socket, to see the program refuse it.
  QFile::setPermissions(inst.root.path(), QFile::permissions(inst.root.path()) | QFile::ExeOther);
  QFile::setPermissions(inst.root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
  ::chmod(QFile::encodeName(socket).constData(), 0777);
  QProcess other;
  other.setProcessChannelMode(QProcess::MergedChannels);
  other.start(QStringLiteral("setpriv"),
              {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
               "import socket,sys\n"
               "s=socket.socket(socket.AF_UNIX)\n"
               "s.connect(sys.argv[1])\n"
               "print('connected', flush=True)\n"
               "try:\n"
               "    s.sendall(b'msgPleitorFechar\\n')\n"
               "except OSError:\n"
               "    pass\n",
               socket});
  ASSERT_TRUE(other.waitForFinished(10000));
  const QString said = QString::fromUtf8(other.readAll());
  // It reached the program (which may drop it before the message is out).
  EXPECT_TRUE(said.contains(QStringLiteral("connected"))) << said.toStdString();
  // The runtime folder as it was (the copies below check it is the user's alone).
  QFile::setPermissions(inst.root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QThread::msleep(1500);
  QCoreApplication::processEvents();
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_FALSE(inst.logHasMessage("Fim Ok - Fecha Pleitor"));

  // The same user's copy closes it.
  EXPECT_EQ(runSecond({"-FECHAR"}), 0);
  ASSERT_TRUE(first.waitForFinished(30000)) << inst.logMessages().join(u'\n').toStdString();
  EXPECT_EQ(first.exitCode(), 0);
}

}  // namespace
