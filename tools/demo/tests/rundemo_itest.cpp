// scripts/run-demo --headless end to end, in a temporary demo folder: the
// demo installation is built, fake-services started, the program run
// offscreen on it and closed in order. Afterwards the data directory is read
// back by someone else's reader (python's dbfread): every lawsuit the robot
// answered carries the merged history; and the installation's own check
// finds nothing wrong.
#include "tools/demo/demolawsuits.h"
#include "tools/demo/demorobot.h"

#include "catalogue/courtcatalogue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

struct StoredLawsuit {
  QString lastQuery;  // DTULTCONS, yyyy-mm-dd
  QString history;    // TRAMITA memo
  QString hearing;    // the text of its automatic appointment, if any
};

// Every lawsuit of processo.dbf as python's dbfread reads it, by key; empty
// when dbfread is missing (the caller skips).
std::map<QString, StoredLawsuit> readLawsuits(const QString& dataDir, QString* problem)
{
  const QString python = QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                               : QStandardPaths::findExecutable("python3");
  QProcess read;
  read.start(python, {"-c",
                      "import dbfread,json,sys\n"
                      "hearings={a['CHAVEPROC'].strip():a['COMPROMISS'] for a in\n"
                      "          dbfread.DBF(sys.argv[2],encoding='cp850') if a['AUTOMATICO']=='*'}\n"
                      "rows=[{'key':r['CHAVEPROC'],'last':str(r['DTULTCONS'] or ''),'history':r['TRAMITA'] or '',\n"
                      "       'hearing':hearings.get(r['CHAVEPROC'].strip(),'')}\n"
                      "      for r in dbfread.DBF(sys.argv[1],encoding='cp850')]\n"
                      "print(json.dumps(rows))",
                      dataDir + "/processo.dbf", dataDir + "/agenda.dbf"});
  std::map<QString, StoredLawsuit> out;
  if (python.isEmpty() || !read.waitForFinished(60000) || read.exitCode() != 0) {
    *problem = QString::fromUtf8(read.readAllStandardError());
    return out;
  }
  const QJsonArray rows = QJsonDocument::fromJson(read.readAllStandardOutput()).array();
  for (const QJsonValue& v : rows) {
    const QJsonObject r = v.toObject();
    out[r["key"].toString().trimmed()] = {r["last"].toString(), r["history"].toString(), r["hearing"].toString()};
  }
  return out;
}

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
  const QRegularExpressionMatch summary =
      QRegularExpression(" - ([1-9]\\d*) de \\d+ processo\\(s\\) atualizado\\(s\\) com sucesso\\.").match(out);
  EXPECT_TRUE(summary.hasMatch()) << out.toStdString();
  EXPECT_TRUE(out.contains("Consulta encerrada. Fechamento automatico do Pleitor. (-FECHANOFIM)")) << out.toStdString();
  EXPECT_TRUE(out.trimmed().endsWith("<<< Encerrando Pleitor")) << out.toStdString();
  // The program ran from the demo's program folder on its data.
  EXPECT_TRUE(QFile::exists(root.filePath("demo/Pleitor/pleitor")));
  EXPECT_TRUE(QDir(root.filePath("demo/Pleitor/dados")).exists("processo.dbf"));

  // The merged history, read back by dbfread: each lawsuit the robot has an
  // answer for (a court the robot serves, no failed query recorded, not
  // suspended) was queried on the day of the run, and every entry of its
  // answer, the one its court added that day among them, is in its history
  // below the memo's header. Lawsuits of the other courts were answered by
  // the sample plug-in from the sample court of fake-services.
  EXPECT_FALSE(out.contains("Não foi possível carregar")) << out.toStdString();
  const QDate madeOn = QDate::currentDate();  // the demo and the run share the day (or the next one)
  const QStringList robotCourts = catalogue::CourtCatalogue(root.filePath("demo/Pleitor/")).orgaosRobot(false);
  ASSERT_FALSE(robotCourts.isEmpty());
  const std::vector<demo::DemoLawsuit> lawsuits = demo::DemoLawsuits::make(madeOn);
  QString problem;
  const std::map<QString, StoredLawsuit> stored = readLawsuits(root.filePath("demo/Pleitor/dados"), &problem);
  if (stored.empty())
    GTEST_SKIP() << "python3-dbfread could not read the data: " << problem.toStdString();
  int withNews = 0;
  int answered = 0;
  for (size_t i = 0; i < lawsuits.size(); ++i) {
    const demo::DemoLawsuit& l = lawsuits[i];
    SCOPED_TRACE(l.key.toStdString());
    const auto it = stored.find(l.key);
    ASSERT_NE(it, stored.end());
    if (l.suspended)
      continue;
    if (!robotCourts.contains(QString::number(l.court))) {
      ++answered;
      EXPECT_TRUE(it->second.history.contains(QStringLiteral("Conclusos para despacho")))
          << it->second.history.left(200).toStdString();
      const QDate last = QDate::fromString(it->second.lastQuery, Qt::ISODate);
      EXPECT_TRUE(last == madeOn || last == madeOn.addDays(1)) << it->second.lastQuery.toStdString();
      continue;
    }
    if (!l.queryError.isEmpty())
      continue;
    ++answered;
    const QDate last = QDate::fromString(it->second.lastQuery, Qt::ISODate);
    EXPECT_TRUE(last == madeOn || last == madeOn.addDays(1)) << it->second.lastQuery.toStdString();
    EXPECT_TRUE(it->second.history.startsWith("chave=")) << it->second.history.left(80).toStdString();
    const QJsonArray entries =
        demo::DemoRobot::answerFor(l, int(i), madeOn)["processo"].toObject()["andamentos"].toArray();
    for (const QJsonValue& entry : entries) {
      const QString text = entry.toObject()["texto"].toString();
      EXPECT_TRUE(it->second.history.contains(text)) << text.toStdString();
    }
    withNews += entries.size() > qsizetype(l.history.size());
    // The court confirmed the hearing: its appointment names the place.
    if (l.hearing.isValid() && l.hearing >= madeOn)
      EXPECT_EQ(it->second.hearing.trimmed(),
                QStringLiteral("Audiência: Sala de audiências Audiência de instrução e julgamento"));
  }
  EXPECT_GT(withNews, 0);
  EXPECT_EQ(QString::number(answered), summary.captured(1));

  // The installation's own check of the data after the run.
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl"),
              {"--dir", root.filePath("demo/Pleitor"), "check"});
  ASSERT_TRUE(check.waitForFinished(120000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

}  // namespace
