// The desktop shortcut as an XDG desktop entry.
#include "app/desktopentry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using app::DesktopEntry;

// Reads the whole file as UTF-8; a file that cannot be opened gives an empty string, so the checks
// that follow fail instead of stopping the test.
QString read(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The desktop and program folder names hold a space and an accented letter, so the entry's quoting
// and its UTF-8 text are both put to work.
TEST(DesktopEntry, MadeOnceWithTheProgramAndItsFolder)
{
  QTemporaryDir dir;
  const QString desktop = dir.filePath("Área de Trabalho");
  const QString program = dir.filePath("Pleitor 4/pleitor");
  const QString programDir = dir.filePath("Pleitor 4") + "/";
  QString error;
  ASSERT_TRUE(DesktopEntry::ensure(desktop, program, programDir, {}, &error)) << error.toStdString();
  const QString path = desktop + "/Pleitor.desktop";
  const QString text = read(path);
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
  const QStringList lines = text.split('\n');
  EXPECT_TRUE(lines.contains("Type=Application"));
  EXPECT_TRUE(lines.contains("Name=Pleitor"));
  EXPECT_TRUE(lines.contains("Comment=Pleitor"));
  EXPECT_TRUE(lines.contains("Exec=\"" + program + "\""));
  EXPECT_TRUE(lines.contains("Path=" + programDir));
  // The test requires the entry file to carry the executable permission, not only the right text.
  EXPECT_TRUE(QFileInfo(path).isExecutable());

  // An entry that is there (perhaps changed by the user) stays as it is.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Desktop Entry]\nName=Meu Pleitor\n");
  f.close();
  // This second call passes no error pointer, so ensure must also work without one.
  ASSERT_TRUE(DesktopEntry::ensure(desktop, program, programDir));
  EXPECT_EQ(read(path), "[Desktop Entry]\nName=Meu Pleitor\n");
}

TEST(DesktopEntry, ExecQuotesWhatTheShellWouldRead)
{
  // Example traced in the next check: a double quote, dollar sign, backtick and backslash each get
  // a backslash before them, '%' becomes "%%", and the whole path is wrapped in double quotes.
  EXPECT_EQ(DesktopEntry::quoteExec("/opt/pleitor/pleitor"), "\"/opt/pleitor/pleitor\"");
  EXPECT_EQ(DesktopEntry::quoteExec("/opt/a \"b\"/$HOME`x`\\y/100%"),
            "\"/opt/a \\\"b\\\"/\\$HOME\\`x\\`\\\\y/100%%\"");
  // In the file itself each backslash is doubled once more.
  const QString text = DesktopEntry::text("/opt/a\\b/pleitor", "/opt/a\\b/", "/opt/a\\b/pleitor.png");
  // One backslash becomes two in quoteExec and four in the file; the unquoted Path and Icon values
  // only get the file's own doubling, so they have two.
  EXPECT_TRUE(text.contains("Exec=\"/opt/a\\\\\\\\b/pleitor\"\n"));
  EXPECT_TRUE(text.contains("Path=/opt/a\\\\b/\n"));
  EXPECT_TRUE(text.contains("Icon=/opt/a\\\\b/pleitor.png\n"));
}

TEST(DesktopEntry, NoDesktopFolderIsAFailure)
{
  // A plain file named "arquivo" sits where a folder would have to be, so a desktop folder inside
  // it can never be made.
  QTemporaryDir dir;
  QFile blocker(dir.filePath("arquivo"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(DesktopEntry::ensure(QString(), "/p", "/", {}, &error));
  EXPECT_FALSE(DesktopEntry::ensure(dir.filePath("arquivo/Desktop"), "/p", "/", {}, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
