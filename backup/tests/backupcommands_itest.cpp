// The admin program's backup, test and restore commands, run as a process.
#include "storage/tests/sessionfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace backup {
namespace {

using storage::test::Installation;

// Exit code of the tool, -1 when it did not exit normally, plus its output streams decoded as
// UTF-8.
struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

// MD5 of the whole file, or empty when it cannot be opened; used only to compare contents before
// and after a command.
QByteArray hashOf(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
}

class BackupCommandsTest : public ::testing::Test {
protected:
  // Each test starts from a copy of the sample data plus its structure file.
  void SetUp() override
  {
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
  }

  // Runs the tool with HOME and XDG folders inside the installation root, so its settings and data
  // stay with the test. Waits up to two minutes.
  Outcome pleitorctl(const QStringList& args)
  {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), inst.root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), inst.root.filePath(QStringLiteral("home/data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), inst.root.filePath(QStringLiteral("home/config")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl"), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  QString file(const QString& name) const { return inst.root.filePath(name); }

  Installation inst;
};

TEST_F(BackupCommandsTest, BackupTestAndRestoreFromTheCommandLine)
{
  Outcome r = pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("backup"), file(QStringLiteral("Salva"))});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(file(QStringLiteral("Salva.dvs"))));

  r = pleitorctl({QStringLiteral("test"), file(QStringLiteral("Salva.dvs"))});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("Sua cópia de segurança está OK !")));
  // With what a restore of it needs on the disk.
  qint64 saved = 0;
  for (const QString& name : QDir(inst.dataDir()).entryList({QStringLiteral("*.dbf"), QStringLiteral("*.fpt")}, QDir::Files))
    saved += QFileInfo(inst.dataFile(name)).size();
  // The reported total must equal the summed sizes of the .dbf and .fpt files in the data folder.
  EXPECT_TRUE(r.out.contains(QStringLiteral(", total: %1 bytes").arg(saved))) << r.out.toStdString();

  // A damaged copy fails the test and the restore, which changes nothing.
  QFile::copy(file(QStringLiteral("Salva.dvs")), file(QStringLiteral("cut.dvs")));
  // Halving the copy leaves a block whose data ends early.
  QFile::resize(file(QStringLiteral("cut.dvs")), QFileInfo(file(QStringLiteral("Salva.dvs"))).size() / 2);
  r = pleitorctl({QStringLiteral("test"), file(QStringLiteral("cut.dvs"))});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Bloco inválido"))) << r.err.toStdString();

  const QString processo = inst.dataFile(QStringLiteral("processo.dbf"));
  const QByteArray good = hashOf(processo);
  {
    // The file is changed first, so a failed restore can be shown to leave it as it was.
    QFile f(processo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write("trailing garbage");
  }
  const QByteArray changed = hashOf(processo);
  r = pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("restore"), file(QStringLiteral("cut.dvs")),
                  QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(hashOf(processo), changed);

  // Without --yes nothing is restored.
  r = pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("restore"), file(QStringLiteral("Salva.dvs"))});
  // Without --yes the tool exits with 2 and changes nothing.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(hashOf(processo), changed);

  r = pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("restore"), file(QStringLiteral("Salva.dvs")),
                  QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(hashOf(processo), good);
  // The tables opened on the restored files, rebuilding their indexes.
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("processo.cdx"))));
  EXPECT_EQ(pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("check")}).exitCode, 0);
}

// A restore killed (SIGKILL) at moments spread over its whole run: the next
// check, or the program's next start, finds the data complete without asking
// anything, and leaves no staging or keep folder and no swap record behind.
TEST_F(BackupCommandsTest, ARestoreKilledAtAnyMomentLeavesCompleteData)
{
  Outcome r = pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("backup"), file(QStringLiteral("Salva"))});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString processo = inst.dataFile(QStringLiteral("processo.dbf"));
  const QByteArray good = hashOf(processo);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), inst.root.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), inst.root.filePath(QStringLiteral("home/data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), inst.root.filePath(QStringLiteral("home/config")));
  // Kills the restore at 0, 40, ..., 600 ms after it starts: 16 runs.
  for (int delay = 0; delay <= 600; delay += 40) {
    SCOPED_TRACE(delay);
    QProcess restore;
    restore.setProcessEnvironment(env);
    restore.start(QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl"),
                  {QStringLiteral("--dir"), inst.programDir, QStringLiteral("restore"), file(QStringLiteral("Salva.dvs")),
                   QStringLiteral("--yes")});
    ASSERT_TRUE(restore.waitForStarted(10000));
    QThread::msleep(delay);
    restore.kill();
    restore.waitForFinished(10000);

    // Runs alternate between recovery by the check command and recovery by a session opened in
    // this process.
    if ((delay / 40) % 2 == 0) {
      r = pleitorctl({QStringLiteral("--dir"), inst.programDir, QStringLiteral("check")});
      EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
      // The check must not ask whether to create a new one.
      EXPECT_FALSE(r.err.contains(QStringLiteral("Deseja criar um novo"))) << r.err.toStdString();
    } else {
      // The program's next start: its session opens the data as they are,
      // asking nothing.
      inst.prompt.clear();
      EXPECT_EQ(inst.dados().openSession(), storage::TmodDados::OpenOutcome::Opened);
      EXPECT_TRUE(inst.prompt.messages().isEmpty()) << inst.prompt.texts().join(u'|').toStdString();
      inst.dados().closeAll();
      inst.endDados();
    }
    // After either recovery the data file matches the backed-up contents.
    EXPECT_EQ(hashOf(processo), good);
    // No file or folder starting with "restauracao" may remain in the data folder.
    const QStringList left = QDir(inst.dataDir()).entryList({QStringLiteral("restauracao*")},
                                                            QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
  }
}

}  // namespace
}  // namespace backup
