// scripts/run-demo --headless end to end, in a temporary demo folder: the
// demo installation is built, fake-services started, the program run
// offscreen on it and closed in order.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RunDemo, HeadlessRunBuildsTheDemoStartsTheServicesAndClosesInOrder)
{
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PLEITOR_DEMO_DIR", root.filePath("demo"));
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  QProcess run;
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral(PLEITOR_SOURCE_DIR "/scripts/run-demo"), {"--headless", PLEITOR_BINARY_DIR});
  ASSERT_TRUE(run.waitForStarted(10000));
  if (!run.waitForFinished(240000)) {
    run.kill();
    run.waitForFinished(5000);
    FAIL() << "run-demo did not end: " << run.readAll().toStdString();
  }
  const QString out = QString::fromUtf8(run.readAll());
  ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << out.toStdString();
  EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("instalação de demonstração criada")) << out.toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression("serviços simulados em http://127\\.0\\.0\\.1:\\d+"))) << out.toStdString();
  // The program's run: started, refreshed its files from fake-services
  // without an error, closed in order.
  EXPECT_TRUE(out.contains(">>> Iniciando Pleitor")) << out.toStdString();
  EXPECT_FALSE(out.contains("Erro atualizando arquivos dll!")) << out.toStdString();
  EXPECT_TRUE(out.contains("Fim Ok - Fecha Pleitor")) << out.toStdString();
  // The automatic update of every lawsuit through the demo's robot, its
  // summary, and the close at its end.
  EXPECT_TRUE(out.contains("Inicializando AUTO-START")) << out.toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression(" - [1-9]\\d* de \\d+ processo\\(s\\) atualizado\\(s\\) com sucesso\\.")))
      << out.toStdString();
  EXPECT_TRUE(out.contains("Consulta encerrada. Fechamento automatico do Pleitor. (-FECHANOFIM)")) << out.toStdString();
  EXPECT_TRUE(out.trimmed().endsWith("<<< Encerrando Pleitor")) << out.toStdString();
  // The program ran from the demo's program folder on its data.
  EXPECT_TRUE(QFile::exists(root.filePath("demo/Pleitor/pleitor")));
  EXPECT_TRUE(QDir(root.filePath("demo/Pleitor/dados")).exists("processo.dbf"));
}

}  // namespace
