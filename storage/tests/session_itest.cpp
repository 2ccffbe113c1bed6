// Two sessions on one data directory, each in its own process: exclusive
// mode admits one, shared mode admits both and both write.
#include "sessionfixture.h"

#include "storage/admincommands.h"
#include "storage/folderrecords.h"

#include <QProcess>

using namespace storage;
using storage::test::Installation;

namespace {

const QString kHolder = QStringLiteral(PLEITOR_BINARY_DIR "/storage/tests/sessionholder");
const QString kExclusiveInUse = QStringLiteral(
    "O banco de dados está em uso por outra máquina no modo exclusivo. Saia do Pleitor e tente novamente.");

// One session in another process for as long as the object lives.
class Holder {
public:
  Holder(const Installation& inst, const char* mode)
  {
    proc_.start(kHolder, {inst.programDir, inst.root.filePath(QStringLiteral("home")), QString::fromLatin1(mode)});
    EXPECT_TRUE(proc_.waitForStarted(10000));
  }
  ~Holder() { end(); }

  // The next line the session printed.
  QString line()
  {
    while (!proc_.canReadLine())
      if (!proc_.waitForReadyRead(60000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(proc_.readLine()).trimmed();
  }
  // Lets the session close and waits for the process to end.
  int end()
  {
    if (proc_.state() != QProcess::NotRunning) {
      proc_.closeWriteChannel();
      proc_.waitForFinished(60000);
    }
    return proc_.exitCode();
  }

private:
  QProcess proc_;
};

class TwoSessions : public ::testing::Test {
protected:
  void SetUp() override
  {
    QTextStream out(stdout), err(stderr);
    ASSERT_EQ(runSessionCommand({QStringLiteral("--dir"), inst.programDir, QStringLiteral("init")}, out, err,
                                inst.environment()),
              0);
  }
  Installation inst;
};

TEST_F(TwoSessions, ExclusiveModeAdmitsOneSession)
{
  Holder first(inst, "exclusive");
  ASSERT_EQ(first.line(), QStringLiteral("OPENED"));
  EXPECT_EQ(first.line(), QStringLiteral("FOLDER 1"));

  Holder second(inst, "exclusive");
  EXPECT_EQ(second.line(), QStringLiteral("NOT_OPENED | ") + kExclusiveInUse);
  EXPECT_EQ(second.end(), 1);

  Holder shared(inst, "shared");
  EXPECT_EQ(shared.line(), QStringLiteral("NOT_OPENED | ") + kExclusiveInUse);
  EXPECT_EQ(shared.end(), 1);

  EXPECT_EQ(first.end(), 0);
  // Once the first has gone, the next one gets in.
  Holder third(inst, "exclusive");
  EXPECT_EQ(third.line(), QStringLiteral("OPENED"));
  EXPECT_EQ(third.line(), QStringLiteral("FOLDER 2"));
}

TEST_F(TwoSessions, SharedModeAdmitsBothAndBothWrite)
{
  Holder first(inst, "shared");
  ASSERT_EQ(first.line(), QStringLiteral("OPENED"));
  const QString folderOfFirst = first.line();
  Holder second(inst, "shared");
  ASSERT_EQ(second.line(), QStringLiteral("OPENED"));
  const QString folderOfSecond = second.line();
  EXPECT_TRUE(folderOfFirst.startsWith(QStringLiteral("FOLDER ")));
  EXPECT_TRUE(folderOfSecond.startsWith(QStringLiteral("FOLDER ")));
  EXPECT_NE(folderOfFirst, folderOfSecond);
  EXPECT_NE(folderOfFirst, QStringLiteral("FOLDER -1"));
  EXPECT_NE(folderOfSecond, QStringLiteral("FOLDER -1"));

  // An exclusive session cannot start while they work.
  Holder exclusive(inst, "exclusive");
  EXPECT_TRUE(exclusive.line().startsWith(QStringLiteral("NOT_OPENED")));
  exclusive.end();

  EXPECT_EQ(first.end(), 0);
  EXPECT_EQ(second.end(), 0);
  inst.config().setSharedMode(false);
  ASSERT_EQ(inst.dados().openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_EQ(inst.dados().folders().folderCount(), 2);
  // The second session started beside the first and did not count itself;
  // both counted down at their end: -1, and this start counts up to 0.
  EXPECT_EQ(inst.config().runCounter(), 0);
  EXPECT_TRUE(inst.dados().integrityCheck().passed);
}

// Reorganising while another program works is refused: one message, no
// "Reorganized", a non-zero exit.
TEST_F(TwoSessions, ReorganiseBesideAnotherProgramIsRefused)
{
  inst.config().setSharedMode(true);
  Holder other(inst, "shared");
  ASSERT_EQ(other.line(), QStringLiteral("OPENED"));
  QString outText, errText;
  QTextStream out(&outText), err(&errText);
  EXPECT_EQ(runSessionCommand({QStringLiteral("--dir"), inst.programDir, QStringLiteral("reorganise")}, out, err,
                              inst.environment()),
            1);
  out.flush();
  err.flush();
  EXPECT_FALSE(outText.contains(QStringLiteral("Reorganized"))) << outText.toStdString();
  EXPECT_EQ(errText.count(u'\n'), 1) << errText.toStdString();
  EXPECT_EQ(other.end(), 0);
  inst.config().setSharedMode(false);
}

TEST(AdminProgram, RunsTheDataDirectoryCommands)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-damaged/dados"));
  const auto pleitorctl = [&](const char* command, QString* output) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), inst.root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), inst.root.filePath(QStringLiteral("home/data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), inst.root.filePath(QStringLiteral("home/config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl"),
            {QStringLiteral("--dir"), inst.programDir, QString::fromLatin1(command)});
    EXPECT_TRUE(p.waitForFinished(120000));
    *output = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
  };
  QString out;
  EXPECT_EQ(pleitorctl("check", &out), 1);
  EXPECT_TRUE(out.contains(QStringLiteral("Erro detectado no processo NJ.0528527-06.2014.8.17.0990  pasta 7")));
  EXPECT_EQ(pleitorctl("reorganise", &out), 0);
  EXPECT_EQ(pleitorctl("check", &out), 0) << out.toStdString();
}

}  // namespace
