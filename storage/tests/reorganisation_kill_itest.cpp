// The admin program's reorganise killed (SIGKILL, delivered by strace's
// fault injection at an exact system call) at every rename it makes and at
// writes spread over its run: the next check repairs nothing by guesswork,
// finds the tables sound, every live record and memo reads back as before
// through someone else's reader (python's dbfread), and no file of the
// interrupted rewrite is left in the data folder.
#include "sessionfixture.h"

#include "storage/tabledefinitions.h"

#include "xbase/table.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace storage::test {
namespace {

QProcessEnvironment environmentOf(const Installation& inst)
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), inst.root.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), inst.root.filePath(QStringLiteral("home/data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), inst.root.filePath(QStringLiteral("home/config")));
  return env;
}

struct Outcome {
  bool killed = false;
  int exitCode = -1;
  QString out;
};

// pleitorctl with `args`, under strace when `inject` names an injection
// ("rename:signal=KILL:when=3").
Outcome pleitorctl(const Installation& inst, const QStringList& args, const QString& inject = {})
{
  QProcess p;
  p.setProcessEnvironment(environmentOf(inst));
  const QString program = QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl");
  if (inject.isEmpty()) {
    p.start(program, args);
  } else {
    const QString syscall = inject.left(inject.indexOf(u':'));
    p.start(QStringLiteral("strace"), QStringList{QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                  QStringLiteral("-e"), QStringLiteral("trace=") + syscall,
                                                  QStringLiteral("-e"), QStringLiteral("inject=") + inject, program} +
                                          args);
  }
  EXPECT_TRUE(p.waitForFinished(120000));
  Outcome r;
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
  // strace ends with the tracee's status: 128 + 9 for a SIGKILL.
  r.killed = p.exitStatus() != QProcess::NormalExit || p.exitCode() == 128 + 9;
  return r;
}

// Every live record of every table, memos included, as dbfread reads them.
QString readBack(const QString& dataDir)
{
  QProcess py;
  py.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import sys, os, json, dbfread\n"
                           "out = {}\n"
                           "for name in sorted(os.listdir(sys.argv[1])):\n"
                           "    if name.lower().endswith('.dbf'):\n"
                           "        t = dbfread.DBF(os.path.join(sys.argv[1], name), encoding='cp850')\n"
                           "        out[name] = [{k: str(v) for k, v in r.items()} for r in t]\n"
                           "print(json.dumps(out, sort_keys=True))\n"),
            dataDir});
  if (!py.waitForFinished(120000) || py.exitCode() != 0)
    return QStringLiteral("dbfread failed: ") + QString::fromUtf8(py.readAllStandardError());
  return QString::fromUtf8(py.readAllStandardOutput());
}

QStringList leftOvers(const QString& dataDir)
{
  return QDir(dataDir).entryList({QStringLiteral("*.new.*"), QStringLiteral("*.switch"), QStringLiteral("*.pack"),
                                  QStringLiteral("*.rst.*")},
                                 QDir::Files);
}

class ReorganiseKilled : public ::testing::Test {
protected:
  void SetUp() override
  {
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    // Deleted records and a moved memo, so the pack has something to do.
    const std::string path = (inst.dataDir() + QStringLiteral("processo.dbf")).toStdString();
    xbase::Table t = xbase::Table::open(path, xbase::TableOptions::exclusiveUse());
    for (uint32_t r : {3u, 10u, 17u}) {
      t.go(r);
      t.deleteRecord();
    }
    t.go(5);
    t.edit();
    t.setMemo("ANOTACAO", t.memo("ANOTACAO") + "Cliente pediu copia da inicial " + std::string(3000, '.') + "\r\n");
    t.post();
    t.close();
    const Outcome check = pleitorctl(inst, {QStringLiteral("--dir"), inst.programDir, QStringLiteral("check")});
    ASSERT_EQ(check.exitCode, 0) << check.out.toStdString();
    before = readBack(inst.dataDir());
    ASSERT_FALSE(before.startsWith(QStringLiteral("dbfread failed")));
  }

  // After an interrupted reorganise: the check passes and nothing changed.
  void expectWhole(const QString& what)
  {
    SCOPED_TRACE(what.toStdString());
    const Outcome check = pleitorctl(inst, {QStringLiteral("--dir"), inst.programDir, QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_EQ(readBack(inst.dataDir()), before);
    EXPECT_EQ(leftOvers(inst.dataDir()), QStringList());
  }

  Installation inst;
  QString before;
};

TEST_F(ReorganiseKilled, AtEveryRename)
{
  const QStringList reorganise{QStringLiteral("--dir"), inst.programDir, QStringLiteral("reorganise")};
  int n = 1;
  for (; n <= 60; ++n) {
    const Outcome r = pleitorctl(inst, reorganise, QStringLiteral("rename:signal=KILL:when=%1").arg(n));
    if (!r.killed) {
      EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
      break;
    }
    expectWhole(QStringLiteral("killed at rename %1").arg(n));
  }
  EXPECT_GT(n, 9);  // every table was switched with at least one rename
  EXPECT_LE(n, 60);
  expectWhole(QStringLiteral("after a whole run"));
}

TEST_F(ReorganiseKilled, AtWritesSpreadOverTheRun)
{
  const QStringList reorganise{QStringLiteral("--dir"), inst.programDir, QStringLiteral("reorganise")};
  // A run makes about a hundred positioned writes (exclusive tables write
  // their buffers in large pieces); every fourth one is a kill point.
  int n = 1;
  for (; n < 2000; n += 4) {
    const Outcome r = pleitorctl(inst, reorganise, QStringLiteral("pwrite64:signal=KILL:when=%1").arg(n));
    if (!r.killed) {
      EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
      break;
    }
    expectWhole(QStringLiteral("killed at write %1").arg(n));
  }
  EXPECT_GT(n, 40);
  expectWhole(QStringLiteral("after a whole run"));
}

}  // namespace
}  // namespace storage::test
