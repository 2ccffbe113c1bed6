// The robot's Java runtime replaced by a waiting new copy: always a runtime
// under the name, even when a rename fails half-way.
#include "update/robot/javaruntimeswap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using update::JavaRuntimeSwap;

namespace {

// The "release" file holds a text that versionOf reads back to tell the copies apart; a failing
// ASSERT_TRUE returns only from this helper.
void makeRuntime(const QString& folder, const QByteArray& version)
{
  QDir().mkpath(folder + QStringLiteral("/bin"));
  QFile f(folder + QStringLiteral("/release"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(version);
}

QByteArray versionOf(const QString& folder)
{
  QFile f(folder + QStringLiteral("/release"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

struct Fixture {
  QTemporaryDir tmp;
  QStringList log;
  QString java(const char* name) const { return tmp.path() + QStringLiteral("/java/") + QString::fromLatin1(name); }
  JavaRuntimeSwap swap(JavaRuntimeSwap::FileOps ops = JavaRuntimeSwap::systemFileOps())
  {
    // The swap is rooted at the temporary folder and its log lines are collected in `log`; tests
    // pass wrapped file operations to watch or fail calls.
    return JavaRuntimeSwap(tmp.path(), [this](const QString& l) { log << l; }, std::move(ops));
  }
};

TEST(JavaRuntimeSwap, NewRuntimeTakesThePlaceAndTheOldCopyGoesLast)
{
  Fixture f;
  makeRuntime(f.java("jre64"), "old64");
  makeRuntime(f.java("jre64.novo"), "new64");
  // The expected order below starts by removing this stale copy.
  makeRuntime(f.java("jre64.velho"), "stale");  // left by an earlier swap
  // "jre" has no waiting ".novo" copy, so it must stay as it is.
  makeRuntime(f.java("jre"), "old32");          // nothing waiting for it
  // The old copy is deleted only after the new one is in place.
  QStringList order;
  JavaRuntimeSwap::FileOps ops = JavaRuntimeSwap::systemFileOps();
  // The real operations are captured before being replaced, so the wrappers call through to them
  // instead of to themselves.
  const auto rename = ops.rename;
  const auto remove = ops.removeFolder;
  ops.rename = [&](const QString& a, const QString& b) {
    order << QStringLiteral("rename ") + QFileInfo(a).fileName() + QStringLiteral(" > ") + QFileInfo(b).fileName();
    return rename(a, b);
  };
  ops.removeFolder = [&](const QString& p) {
    order << QStringLiteral("remove ") + QFileInfo(p).fileName();
    return remove(p);
  };
  EXPECT_TRUE(f.swap(ops).run());
  EXPECT_EQ(versionOf(f.java("jre64")), QByteArray("new64"));
  EXPECT_EQ(versionOf(f.java("jre")), QByteArray("old32"));
  EXPECT_FALSE(QFileInfo::exists(f.java("jre64.novo")));
  EXPECT_FALSE(QFileInfo::exists(f.java("jre64.velho")));
  // Stale copy removed, current copy moved aside to ".velho", new copy moved in, and only then the
  // aside copy removed.
  EXPECT_EQ(order, (QStringList{"remove jre64.velho", "rename jre64 > jre64.velho", "rename jre64.novo > jre64",
                                "remove jre64.velho"}));
  // Only these two lines are logged, both for jre64; "jre" adds none.
  EXPECT_EQ(f.log, (QStringList{"Atualizando versão do Java...", "Java atualizado"}));
}

TEST(JavaRuntimeSwap, NothingWaitingChangesNothing)
{
  Fixture f;
  makeRuntime(f.java("jre"), "old");
  EXPECT_TRUE(f.swap().run());
  EXPECT_EQ(versionOf(f.java("jre")), QByteArray("old"));
  // With no ".novo" folder nothing is renamed and nothing is logged.
  EXPECT_TRUE(f.log.isEmpty());
}

TEST(JavaRuntimeSwap, FailedRenameLeavesAWorkingRuntimeAndStopsTheSwap)
{
  struct Case {
    const char* name;
    // Rename calls are counted over the whole run: call 1 moves jre64 aside to jre64.velho, call 2
    // moves jre64.novo in.
    int failingRename;  // 1: the old folder aside, 2: the new folder in
    const char* error;
  };
  for (const Case c : {Case{"old aside fails", 1, "Falha ao renomear antigo diretorio Java"},
                       Case{"new in fails", 2, "Falha ao renomear novo diretorio Java"}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    makeRuntime(f.java("jre64"), "old64");
    makeRuntime(f.java("jre64.novo"), "new64");
    makeRuntime(f.java("jre"), "old32");
    makeRuntime(f.java("jre.novo"), "new32");
    JavaRuntimeSwap::FileOps ops = JavaRuntimeSwap::systemFileOps();
    const auto rename = ops.rename;
    int calls = 0;
    // The chosen call returns false without touching the disk; every other call goes through.
    ops.rename = [&](const QString& a, const QString& b) { return ++calls == c.failingRename ? false : rename(a, b); };
    EXPECT_FALSE(f.swap(ops).run());
    // The current runtime is still there, rolled back when needed.
    EXPECT_EQ(versionOf(f.java("jre64")), QByteArray("old64"));
    EXPECT_EQ(versionOf(f.java("jre64.novo")), QByteArray("new64"));
    // In the second case jre64 had already been moved aside, so "old64" back under jre64 with no
    // ".velho" left shows it was moved back.
    EXPECT_FALSE(QFileInfo::exists(f.java("jre64.velho")));
    // The failure ends the swap: "jre" was not touched.
    EXPECT_EQ(versionOf(f.java("jre")), QByteArray("old32"));
    EXPECT_EQ(versionOf(f.java("jre.novo")), QByteArray("new32"));
    ASSERT_FALSE(f.log.isEmpty());
    // The last log line is the general message followed by the text of the failed step.
    EXPECT_EQ(f.log.last(), QStringLiteral("Não foi possivel atualizar pasta Java no momento. Pode estar em uso por "
                                           "outro usuário. ") +
                                QString::fromUtf8(c.error));
  }
}

TEST(JavaRuntimeSwap, FirstInstallWithoutAnOldRuntime)
{
  Fixture f;
  makeRuntime(f.java("jre.novo"), "new32");
  EXPECT_TRUE(f.swap().run());
  EXPECT_EQ(versionOf(f.java("jre")), QByteArray("new32"));
  // Without an old "jre", the waiting copy simply takes the name.
  EXPECT_FALSE(QFileInfo::exists(f.java("jre.novo")));
}

}  // namespace
