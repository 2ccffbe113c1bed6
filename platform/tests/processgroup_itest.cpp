// A child program in its own process group: started with an argument list,
// seen running while any member lives, ended together with what it started.
#include "platform/processgroup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kSh = QStringLiteral("/bin/sh");

TEST(ProcessGroup, EndsTheWholeGroupIncludingWhatTheChildStarted)
{
  struct Case {
    const char* name;
    const char* script;
  };
  // The second child ignores the polite request, so the group is killed.
  for (const Case c : {Case{"polite", "sleep 60 & echo $! > \"$1\"; wait"},
                       Case{"stubborn", "trap '' TERM; sleep 60 & echo $! > \"$1\"; wait; wait"}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    const QString pidFile = tmp.filePath(QStringLiteral("pid"));
    platform::ProcessGroup group;
    QString error;
    ASSERT_TRUE(group.start(kSh, {QStringLiteral("-c"), QString::fromLatin1(c.script), QStringLiteral("sh"), pidFile},
                            tmp.path(), &error))
        << error.toStdString();
    ASSERT_GT(group.pid(), 0);
    // Wait for the grandchild to be there.
    for (int i = 0; i < 500 && !QFile::exists(pidFile); ++i)
      group.waitForEnd(10);
    ASSERT_TRUE(QFile::exists(pidFile));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 grandchild = f.readAll().trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(group.isRunning());
    // A second start while the first runs is refused.
    EXPECT_FALSE(group.start(kSh, {QStringLiteral("-c"), QStringLiteral("true")}, tmp.path(), &error));
    EXPECT_FALSE(group.waitForEnd(50));

    EXPECT_TRUE(group.terminate(300));
    EXPECT_FALSE(group.isRunning());
    EXPECT_FALSE(platform::ProcessGroup::groupAlive(group.pid()));
    // The grandchild is gone (or only a zombie nobody reaped).
    QFile stat(QStringLiteral("/proc/%1/stat").arg(grandchild));
    if (stat.open(QIODevice::ReadOnly)) {
      const QByteArray s = stat.readAll();
      EXPECT_EQ(s.mid(s.lastIndexOf(')') + 2, 1), QByteArray("Z"));
    }
  }
}

TEST(ProcessGroup, ExitCodeArgumentsAndFailedStart)
{
  QTemporaryDir tmp;
  platform::ProcessGroup group;
  // An argument with blanks and quotes reaches the child as one argument.
  const QString odd = QStringLiteral("a b \"c\" $HOME;");
  const QString out = tmp.filePath(QStringLiteral("out"));
  ASSERT_TRUE(group.start(kSh, {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\"; exit 3"),
                                QStringLiteral("sh"), odd, out},
                          tmp.path()));
  EXPECT_TRUE(group.waitForEnd(10000));
  ASSERT_TRUE(group.exitCode().has_value());
  EXPECT_EQ(*group.exitCode(), 3);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), odd);
  EXPECT_TRUE(group.terminate(100));  // nothing left to end

  platform::ProcessGroup missing;
  QString error;
  EXPECT_FALSE(missing.start(tmp.filePath(QStringLiteral("no-such-program")), {}, tmp.path(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(missing.pid(), 0);
  EXPECT_FALSE(missing.isRunning());
}

}  // namespace
