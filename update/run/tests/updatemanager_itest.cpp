// Update runs through the real robot (robotplx) on 127.0.0.1: the whole
// conversation, a refused header, a lost link, a reconnecting robot, a
// stranger on the port, and the robot's end.
#include "testapplication.h"
#include "runinstallation.h"

#include "update/run/runlock.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>

using namespace update;
using namespace update::test;

namespace {

const auto& app = update::test::testApplication();

// The header the robot received, as "c=v" items of one of its lists.
QStringList headerItems(const QString& line, const char* list)
{
  QStringList out;
  const QJsonArray array = QJsonDocument::fromJson(line.toUtf8())
                               .object()
                               .value(QStringLiteral("cabecalhoConsultas"))
                               .toObject()
                               .value(QString::fromLatin1(list))
                               .toArray();
  for (const QJsonValue& v : array)
    out << v.toObject().value(QStringLiteral("c")).toString() + u'=' +
               v.toObject().value(QStringLiteral("v")).toVariant().toString();
  return out;
}

QString requestKey(const QString& line)
{
  const QJsonObject p = QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("pedido")).toObject();
  return QStringLiteral("%1:%2:").arg(p.value(QStringLiteral("idOrgao")).toInt()).arg(p.value(QStringLiteral("codPasta")).toInt()) +
         p.value(QStringLiteral("tipoProcesso")).toString() + u'.' + p.value(QStringLiteral("numeroProcesso")).toString();
}

bool processAlive(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray s = stat.readAll();
  return s.mid(s.lastIndexOf(')') + 2, 1) != "Z";
}

class UpdateRun : public ::testing::Test {
protected:
  QTemporaryDir tmp;
  RunInstallation inst{tmp.path()};

  // Three lawsuits: two of court 26 (one answered by the court, one not
  // found), one of court 7 (answered), queued out of order.
  void queueThree(UpdateManager& m)
  {
    m.queue().incluiConsulta(30, 7, QStringLiteral("{\"sessao\":\"x1\"}"), QDateTime(), QStringLiteral("PROC.5"));
    m.queue().incluiConsulta(12, 26, {}, QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("CNJ.0002"));
    m.queue().incluiConsulta(11, 26, {}, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QStringLiteral("CNJ.0001"));
    inst.writeAnswer(26, QStringLiteral("CNJ.0001"), RunInstallation::completeAnswer(QStringLiteral("Conclusos")));
    inst.writeAnswer(7, QStringLiteral("PROC.5"), RunInstallation::completeAnswer(QStringLiteral("Distribuído")));
  }

  // A run of the three lawsuits through a robot started with `options`,
  // waited for to its end.
  std::unique_ptr<ManagerBench> runThree(const QString& options)
  {
    inst.writeRobotScript(options);
    auto b = std::make_unique<ManagerBench>(inst);
    EXPECT_TRUE(b->startRobot());
    queueThree(*b->manager);
    b->manager->executaConsulta();
    EXPECT_TRUE(waitFor([&] { return b->runOver(); })) << b->log.join(u'\n').toStdString();
    return b;
  }
};

TEST_F(UpdateRun, WholeRunThroughTheRobot)
{
  inst.writeRobotScript(QStringLiteral("--split-lines"));
  ManagerBench b(inst);
  b.manager->setTraceVisible(true);
  QStringList trace;
  QObject::connect(b.manager.get(), &UpdateManager::traceAppended, [&](const QString& line) { trace << line; });
  int started = 0;
  int finished = 0;
  QObject::connect(b.manager.get(), &UpdateManager::pluginRunStarted, [&] { ++started; });
  QObject::connect(b.manager.get(), &UpdateManager::runFinished, [&] { ++finished; });
  ASSERT_TRUE(b.startRobot());
  const qint64 firstRobot = b.manager->robot().processId();
  queueThree(*b.manager);

  b.manager->executaConsulta();
  ASSERT_TRUE(waitFor([&] { return b.runOver(); })) << b.log.join(u'\n').toStdString();
  waitFor([&] { return finished > 0; }, 2000);

  // What the robot received: the version, the header, the requests in queue
  // order and "EOF".
  const QStringList got = inst.received();
  ASSERT_GE(got.size(), 6);
  EXPECT_TRUE(got[0].startsWith(QStringLiteral("PLX ")));
  EXPECT_EQ(headerItems(got[1], "tribunais"), (QStringList{"T26=2", "T7=1"}));
  EXPECT_EQ(headerItems(got[1], "principal"),
            (QStringList{"USUARIO=escritorio/******", "maquina=estacao-1", "VERSAO=" + got[0].mid(4),
                         "autoCaptcha=true", "autoRecaptcha=true"}));
  EXPECT_EQ((QStringList{requestKey(got[2]), requestKey(got[3]), requestKey(got[4])}),
            (QStringList{"26:11:CNJ.0001", "26:12:CNJ.0002", "7:30:PROC.5"}));
  EXPECT_TRUE(got[4].contains(QStringLiteral("\"meta\":{\"sessao\":\"x1\"}")));
  EXPECT_EQ(got[5], QStringLiteral("EOF"));

  // What the robot sent, counted per court.
  const ManagerDisplay& d = b.manager->display();
  EXPECT_EQ(d.result, QStringLiteral("2 de 3 processo(s) atualizado(s) com sucesso."));
  // One lawsuit was not updated: no green mark, the warning picture.
  EXPECT_EQ(d.msgResult, QStringLiteral("1 processo(s) não atualizado(s). Veja as ocorrências."));
  EXPECT_FALSE(d.checkVisible);
  EXPECT_TRUE(d.warningVisible);
  EXPECT_EQ(d.consultados, QStringLiteral("2"));
  EXPECT_EQ(d.problemas, QStringLiteral("1"));
  EXPECT_EQ(d.consultador, QStringLiteral("Finalizado."));
  ASSERT_EQ(d.courts.size(), 3);
  EXPECT_EQ(d.courts[0].name, QStringLiteral("Tribunal Regional Federal da 1ª Região"));
  EXPECT_EQ(d.courts[0].updated, 1);
  EXPECT_EQ(d.courts[1].name, QStringLiteral("Tribunal de Justiça de São Paulo"));
  EXPECT_EQ(d.courts[1].updated, 1);
  EXPECT_EQ(d.courts[1].notUpdated, 1);
  EXPECT_EQ(d.courts[2].name, QStringLiteral("TOTAL"));
  QStringList rows;
  for (const ActivityPanel& panel : d.robotPanels)
    for (const ActivityRow& row : panel.rows)
      rows << row.key + QStringLiteral(": ") + row.status;
  rows.sort();
  EXPECT_EQ(rows, (QStringList{"CNJ.0001: Processo atualizado",
                               "CNJ.0002: Processo não encontrado no tribunal",
                               "PROC.5: Processo atualizado"}));
  int pLines = 0, dLines = 0, rLines = 0;
  for (const QString& line : inst.sent()) {
    pLines += line.mid(1, 1) == QLatin1String("P");
    dLines += line.mid(1, 1) == QLatin1String("D");
    rLines += line.mid(1, 1) == QLatin1String("R");
  }
  EXPECT_EQ(pLines, 3);
  EXPECT_EQ(dLines, 3);
  EXPECT_EQ(rLines, 3);

  // Answered lawsuits left the queue; the run lock is free; only
  // runFinished went to the owner.
  EXPECT_EQ(b.manager->queue().contaConsulta(), 1);
  EXPECT_EQ(b.manager->queue().leConsulta(0)->key, QStringLiteral("CNJ.0002"));
  RunLock other(b.config.dataDir());
  EXPECT_TRUE(other.tryAcquire());
  other.release();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(b.logHas(QStringLiteral("Iniciando atualização de 3 processos")));
  EXPECT_TRUE(b.logHas(QStringLiteral("Fim RobotPlx. 2 consultados e 1 com problemas")));

  // The password reached the robot only: not the trace, not the log.
  EXPECT_FALSE(trace.join(u'\n').contains(kPassword));
  EXPECT_TRUE(trace.join(u'\n').contains(QStringLiteral("> {\"cabecalhoConsultas\"")));
  EXPECT_FALSE(b.log.join(u'\n').contains(kPassword));

  // A failure: the robot is started again (the old one ended first) and the
  // retry is armed when it connects.
  ASSERT_TRUE(waitFor([&] { return b.manager->retryTimerActive(); })) << b.log.join(u'\n').toStdString();
  EXPECT_NE(b.manager->robot().processId(), firstRobot);
  EXPECT_FALSE(processAlive(firstRobot));
  EXPECT_EQ(b.manager->retryCountdown(), 100);
  EXPECT_TRUE(d.reconsultaEnabled);

  // "Tentar de novo": the failure is asked again, not counted again.
  b.manager->reconsultar();
  ASSERT_TRUE(waitFor([&] { return b.runOver() && finished == 2; }));
  EXPECT_TRUE(b.manager->retryMode());
  EXPECT_EQ(b.manager->display().result, QStringLiteral("2 de 3 processo(s) atualizado(s) com sucesso."));
  EXPECT_TRUE(b.manager->display().courts.last().name.startsWith(QStringLiteral("Reinicio ")));

  b.manager->retorna();
  EXPECT_FALSE(b.manager->visible());
}

TEST_F(UpdateRun, RefusedHeaderCancelsTheRunAndSendsQuit)
{
  const auto run = runThree(QStringLiteral("--refuse-header mapping"));
  ManagerBench& b = *run;
  const qint64 robot = b.manager->robot().processId();
  const QString error = QStringLiteral("Erro USUARIO_INVALIDO AutenticacaoException : Usuário ou senha inválidos");
  EXPECT_EQ(b.manager->startPhase().status(), error);
  EXPECT_TRUE(b.logHas(error));
  EXPECT_TRUE(b.manager->cancelled());
  EXPECT_EQ(b.manager->display().msgResult, QStringLiteral("Atualização cancelada."));
  EXPECT_TRUE(b.manager->display().cancelaVisible);
  EXPECT_FALSE(b.manager->display().checkVisible);
  EXPECT_EQ(inst.received().last(), QStringLiteral("QUIT"));
  EXPECT_FALSE(inst.received().contains(QStringLiteral("EOF")));
  EXPECT_EQ(b.manager->queue().contaConsulta(), 3);
  RunLock other(b.config.dataDir());
  EXPECT_TRUE(other.tryAcquire());
  // The robot ended on "QUIT".
  EXPECT_TRUE(waitFor([&] { return !processAlive(robot); }, 5000));
}

TEST_F(UpdateRun, LinkLostAfterOneOfThreeAnswersEndsTheRun)
{
  const auto run = runThree(QStringLiteral("--drop-after 1 --delay-ms 300"));
  ManagerBench& b = *run;
  EXPECT_TRUE(b.logHas(QStringLiteral("RobotPlx desconectou.")));
  // Every request is counted: the two the robot never answered are not
  // updated, and stay queued for a retry.
  EXPECT_EQ(b.manager->display().result, QStringLiteral("1 de 3 processo(s) atualizado(s) com sucesso."));
  EXPECT_EQ(b.manager->counters().failures(), 2);
  EXPECT_TRUE(b.manager->display().warningVisible);
  ASSERT_EQ(b.manager->queue().contaConsulta(), 2);
  EXPECT_EQ(b.manager->queue().leConsulta(0)->key, QStringLiteral("CNJ.0002"));
  EXPECT_EQ(b.manager->queue().leConsulta(1)->key, QStringLiteral("PROC.5"));
}

TEST_F(UpdateRun, SecondConnectionMidRunEndsTheRun)
{
  const auto run = runThree(QStringLiteral("--slots 1 --reconnect-after 1 --delay-ms 300"));
  ManagerBench& b = *run;
  EXPECT_TRUE(b.logHas(QStringLiteral("RobotPlx reconectando.")));
  EXPECT_TRUE(b.manager->robot().trace().lines().contains(QStringLiteral("CliSocket busy")));
  EXPECT_EQ(b.manager->queue().contaConsulta(), 2);
  // The new link is the robot's and stays up.
  EXPECT_TRUE(b.manager->robot().isConnected());
}

TEST_F(UpdateRun, ConnectionFromAnotherProcessIsRefused)
{
  inst.writeRobotScript();
  ManagerBench b(inst);
  ASSERT_TRUE(b.startRobot());
  const quint16 port = b.manager->robot().port();

  // This test process is not the robot.
  QTcpSocket stranger;
  stranger.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(stranger.waitForConnected(5000));
  EXPECT_TRUE(waitFor([&] {
    stranger.waitForReadyRead(10);
    return stranger.state() == QAbstractSocket::UnconnectedState;
  }, 5000));
  EXPECT_FALSE(stranger.readAll().contains("PLX"));

  // Nor is a robot somebody else started.
  const QString otherTranscript = tmp.filePath(QStringLiteral("outro.txt"));
  QProcess other;
  other.start(kRobotProgram, {QString::number(port), QStringLiteral("--no-reconnect"), QStringLiteral("--transcript"),
                              otherTranscript, QStringLiteral("--answers"), inst.answers});
  ASSERT_TRUE(other.waitForStarted(5000));
  // The refusal happens in this process's event loop.
  EXPECT_TRUE(waitFor([&] { return other.state() == QProcess::NotRunning; }, 10000));
  EXPECT_TRUE(readLines(otherTranscript).value(0).startsWith(QStringLiteral("> pid=")));
  for (const QString& line : readLines(otherTranscript))
    EXPECT_FALSE(line.startsWith(QStringLiteral("< PLX")));
  EXPECT_TRUE(b.logHas(QStringLiteral("Conexão recusada: o processo ")));

  // A flood of strangers is logged as one line and a summary, not a line each.
  waitFor([] { return false; }, 1500);  // the refusals above end their burst
  b.log.clear();
  const int verifiedBefore = b.manager->robot().link().verifications();
  std::vector<std::unique_ptr<QTcpSocket>> flood;
  for (int i = 0; i < 100; ++i) {
    flood.push_back(std::make_unique<QTcpSocket>());
    flood.back()->connectToHost(QHostAddress::LocalHost, port);
  }
  // Connections past the listen backlog come in a second later, as a burst
  // of their own: the summaries add up to the flood, with one detailed line
  // per burst.
  const auto summaries = [&b] {
    int bursts = 0, refused = 0;
    static const QRegularExpression summary(QStringLiteral("^Conexões recusadas ao RobotPlx em sequência: (\\d+)\\.$"));
    for (const QString& line : b.log) {
      const QRegularExpressionMatch m = summary.match(line);
      if (m.hasMatch()) {
        ++bursts;
        refused += m.captured(1).toInt();
      }
    }
    return std::pair{bursts, refused};
  };
  ASSERT_TRUE(waitFor([&] { return summaries().second >= 100; }, 20000)) << b.log.join(u'\n').toStdString();
  const auto [bursts, refused] = summaries();
  EXPECT_EQ(refused, 100);
  EXPECT_LE(bursts, 3);
  int lines = 0;
  for (const QString& line : b.log)
    lines += line.contains(QStringLiteral("Conexão recusada"));
  EXPECT_EQ(lines, bursts);
  // Only the first of each burst had their owner looked up.
  EXPECT_LE(b.manager->robot().link().verifications() - verifiedBefore, bursts * RobotLink::kVerifiedPerBurst);
  EXPECT_TRUE(b.manager->robot().isConnected());
  EXPECT_TRUE(b.logHas(QStringLiteral(" não é o RobotPlx iniciado pelo Pleitor.")));

  // Our robot's link was not disturbed.
  EXPECT_TRUE(b.manager->robot().isConnected());
  EXPECT_TRUE(b.ready);
}

TEST_F(UpdateRun, EncerraRobotReportsSuccessOnlyWhenTheWholeGroupEnded)
{
  // The script leaves a child that ignores the polite signal.
  inst.writeRobotScript({}, QStringLiteral("trap '' TERM\nsleep 300 &\necho $! > '") + tmp.filePath(QStringLiteral("child")) + u'\'');
  ManagerBench b(inst);
  EXPECT_FALSE(b.manager->encerraRobot());  // nothing started yet
  ASSERT_TRUE(b.startRobot());
  ASSERT_TRUE(waitFor([&] { return QFile::exists(tmp.filePath(QStringLiteral("child"))); }));
  const qint64 child = readLines(tmp.filePath(QStringLiteral("child"))).value(0).toLongLong();
  ASSERT_GT(child, 0);
  EXPECT_TRUE(processAlive(child));

  EXPECT_TRUE(b.manager->encerraRobot());
  EXPECT_FALSE(b.manager->robot().processRunning());
  EXPECT_FALSE(processAlive(child));
  EXPECT_EQ(inst.received().last(), QStringLiteral("QUIT"));
  EXPECT_TRUE(waitFor([&] { return !b.ready; }, 5000));
}

TEST_F(UpdateRun, UnattendedRunLogsWhatItWouldOtherwiseAskAndCloses)
{
  ManagerBench b(inst);
  b.config.flags().closeAtEnd = true;
  int closed = 0;
  QObject::connect(b.manager.get(), &UpdateManager::closed, [&] { ++closed; });
  // A court served by a plug-in, which this program cannot load.
  b.manager->queue().incluiConsulta(1, 51, {}, QDateTime(), QStringLiteral("A.1"));
  b.manager->executaConsulta();
  ASSERT_TRUE(waitFor([&] { return closed == 1; }, 10000)) << b.log.join(u'\n').toStdString();
  EXPECT_TRUE(b.prompt.messages().isEmpty());
  EXPECT_TRUE(b.logHas(QStringLiteral(
      "Não foi possível carregar o arq. trib51.so. A atualização com o tribunal será cancelada.")));
  EXPECT_TRUE(b.logHas(QStringLiteral("0 de 1 processo(s) atualizado(s) com sucesso.")));
  EXPECT_TRUE(b.logHas(QStringLiteral("Consulta encerrada. Fechamento automatico do Pleitor. (-FECHANOFIM)")));
}

// The retry the countdown starts finds nobody at the screen: what it cannot
// do goes to the log, never to a message box; the same retry asked for by
// the user says it.
TEST_F(UpdateRun, AutomaticRetryNeverRaisesAMessageBox)
{
  inst.writeRobotScript();
  ManagerBench b(inst);
  ASSERT_TRUE(b.startRobot()) << b.log.join(u'\n').toStdString();
  // More plug-in courts than one run can hold: the run cannot be planned.
  for (int court = 100; court <= 100 + RunPlan::kMaxCourts; ++court)
    b.manager->queue().incluiConsulta(1, court, {}, QDateTime(), QStringLiteral("X.%1").arg(court));
  b.manager->reconsultarAutomatically();
  EXPECT_TRUE(b.prompt.messages().isEmpty()) << b.prompt.texts().join(u'|').toStdString();
  EXPECT_TRUE(b.logHas(QStringLiteral("Falha na montagem da consulta.")));
  EXPECT_TRUE(b.logHas(QStringLiteral("Ocorreu um problema na seleção dos processos não consultados.")));

  b.manager->reconsultar();
  EXPECT_EQ(b.prompt.messages().size(), 2);
  b.manager->encerraRobot();
}

}  // namespace
