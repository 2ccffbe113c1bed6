// A picture of the main window as a user sees it: the program on a real X
// server (Xvfb through xvfb-run) on a copy of an existing installation. The
// picture is saved as "pleitor-principal.png" in the build folder.
#include "appfixture.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

using app::test::Installation;

TEST(Screenshot, MainWindowUnderXvfb)
{
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfbRun.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    GTEST_SKIP() << "xvfb-run/Xvfb not installed (scripts/setup installs the xvfb package)";

  Installation inst;
  inst.copyFixtureData();
  const QString out = QStringLiteral(PLEITOR_BINARY_DIR "/pleitor-principal.png");
  QFile::remove(out);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", inst.root.filePath("home"));
  env.insert("XDG_DATA_HOME", inst.root.filePath("home/data"));
  env.insert("XDG_CONFIG_HOME", inst.root.filePath("home/config"));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("DISPLAY");
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(xvfbRun, {"-a", "-s", "-screen 0 1920x1080x24 -nolisten tcp",
                      QStringLiteral(PLEITOR_BINARY_DIR "/app/tests/screenshooter"), inst.programDir, out});
  ASSERT_TRUE(run.waitForStarted(10000));
  if (!run.waitForFinished(120000)) {
    run.kill();
    run.waitForFinished(5000);
    FAIL() << "the program under Xvfb did not end: " << run.readAll().toStdString();
  }
  const QString output = QString::fromLocal8Bit(run.readAll());
  ASSERT_EQ(run.exitCode(), 0) << output.toStdString();
  EXPECT_FALSE(output.contains("message:")) << output.toStdString();

  const QImage shot(out);
  ASSERT_FALSE(shot.isNull()) << "no picture at " << out.toStdString();
  EXPECT_EQ(shot.size(), QSize(1920, 1080));
  // The window covers the screen: the root window's black shows nowhere
  // along the middle row.
  int black = 0;
  for (int x = 0; x < shot.width(); ++x)
    black += shot.pixelColor(x, shot.height() / 2) == QColor(Qt::black);
  EXPECT_LT(black, shot.width() / 10);
  // The program logged its run and closed in order.
  const QStringList log = inst.logMessages();
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log.at(log.size() - 2), "Fim Ok - Fecha Pleitor");
  EXPECT_EQ(log.last(), "<<< Encerrando Pleitor");
}

}  // namespace
