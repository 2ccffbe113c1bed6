// The update manager plugged into the program, with the real robot: an
// unattended "-CONSULTATODOS -FECHANOFIM" start on the fixture installation
// queries the robot's courts, writes the summary and closes the program.
#include "programtest.h"

#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/updatepane.h"

#include "update/run/updatemanager.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

using app::test::waitFor;

namespace {

const QString kRobot = QStringLiteral(PLEITOR_BINARY_DIR "/tools/robotplx/robotplx");

class UpdatePaneTest : public app::test::ProgramTest {
protected:
  // The installation's robot: ours, answering from a folder, with a
  // transcript of what it received.
  void installRobot()
  {
    answers = inst.root.filePath(QStringLiteral("respostas"));
    transcript = inst.root.filePath(QStringLiteral("transcricao.txt"));
    const QString script = inst.parentDir() + QStringLiteral("RobotPlx/robotPleitor.sh");
    QDir().mkpath(QFileInfo(script).path());
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\nexec '" + kRobot + "' \"$1\" --answers '" + answers + "' --transcript '" + transcript +
             "'\n")
                .toUtf8());
    f.close();
    QDir().mkpath(answers + QStringLiteral("/7"));
    QFile answer(answers + QStringLiteral("/7/01.3090839-75.2009.8.26.0011.json"));
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write(R"({"tipoResposta":"COMPLETA","processo":{"andamentos":[{"data":"2024-05-01T09:00","texto":"Conclusos"}]}})");
  }

  QStringList received() const
  {
    QFile f(transcript);
    QStringList out;
    if (f.open(QIODevice::ReadOnly))
      for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("< ")))
          out << line.mid(2);
    return out;
  }

  QString answers;
  QString transcript;
};

TEST_F(UpdatePaneTest, UnattendedUpdateOfEveryLawsuitThenTheProgramCloses)
{
  inst.copyFixtureData();
  installRobot();
  auto program = makeProgram({QStringLiteral("-CONSULTATODOS"), QStringLiteral("-FECHANOFIM")});
  ASSERT_FALSE(program->start().has_value());
  ASSERT_TRUE(waitFor([&] { return inst.logHasMessage(QStringLiteral("Fechando Pleitor após fim da consulta (-FechaNoFim)")); },
                      60000))
      << inst.logMessages().join(u'\n').toStdString();

  // The robot got the header, one request per lawsuit of its court and "EOF".
  const QStringList got = received();
  ASSERT_GE(got.size(), 3);
  const QJsonArray courts = QJsonDocument::fromJson(got.at(1).toUtf8())
                                .object()
                                .value(QStringLiteral("cabecalhoConsultas"))
                                .toObject()
                                .value(QStringLiteral("tribunais"))
                                .toArray();
  ASSERT_FALSE(courts.isEmpty());
  int requests = 0;
  QStringList names;
  for (const QJsonValue& court : courts) {
    names << court.toObject().value(QStringLiteral("c")).toString();
    requests += court.toObject().value(QStringLiteral("v")).toString().toInt();
  }
  EXPECT_TRUE(names.contains(QStringLiteral("T7")));
  EXPECT_EQ(got.indexOf(QStringLiteral("EOF")), 2 + requests);
  // Each request sends back the meta the lawsuit keeps from the robot's last
  // answer (this one keeps {"x":1}); a lawsuit without one sends none.
  QJsonObject withMeta, withoutMeta;
  for (const QString& line : got) {
    const QJsonObject pedido = QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("pedido")).toObject();
    const QString number = pedido.value(QStringLiteral("numeroProcesso")).toString();
    if (number == QLatin1String("1895112-93.2012.8.26.0011"))
      withMeta = pedido;
    else if (number == QLatin1String("3090839-75.2009.8.26.0011"))
      withoutMeta = pedido;
  }
  ASSERT_FALSE(withMeta.isEmpty());
  EXPECT_EQ(withMeta.value(QStringLiteral("meta")).toObject(), (QJsonObject{{QStringLiteral("x"), 1}}));
  ASSERT_FALSE(withoutMeta.isEmpty());
  EXPECT_FALSE(withoutMeta.contains(QStringLiteral("meta")));

  // The summary, then the close at the end.
  const QRegularExpression summary(QStringLiteral("^(\\d+) de (\\d+) processo\\(s\\) atualizado\\(s\\) com sucesso\\.$"));
  QString summaryLine;
  for (const QString& line : inst.logMessages())
    if (summary.match(line).hasMatch())
      summaryLine = line;
  ASSERT_FALSE(summaryLine.isEmpty());
  EXPECT_GE(summary.match(summaryLine).captured(1).toInt(), 1);
  const qsizetype closing = inst.logMessageIndex(QStringLiteral("Consulta encerrada. Fechamento automatico do Pleitor. (-FECHANOFIM)"));
  EXPECT_GT(closing, inst.logMessageIndex(summaryLine));
  EXPECT_GT(inst.logMessageIndex(QStringLiteral("Fechando Pleitor após fim da consulta (-FechaNoFim)")), closing);
  EXPECT_TRUE(waitFor([&] { return !program->window()->isVisible(); }, 10000));
}

TEST_F(UpdatePaneTest, RobotReadyEnablesTheUpdateButtonAndTheManagerFillsTheWindow)
{
  inst.copyFixtureData();
  installRobot();
  auto program = makeProgram({});
  ASSERT_FALSE(program->start().has_value());
  // Ready: the robot connected and the button shows it.
  ASSERT_TRUE(waitFor([&] {
    update::UpdateManager* m = program->updatePane()->manager();
    return m && m->robot().isConnected() && program->principal()->consultaImage() == app::Principal::RobotReady;
  })) << inst.logMessages().join(u'\n').toStdString();
  app::TfrmPrincipal& w = *program->window();
  QToolButton* consulta = w.button(QStringLiteral("btnConsulta"));
  ASSERT_NE(consulta, nullptr);
  ASSERT_TRUE(consulta->isEnabled());
  update::UpdateManager* manager = program->updatePane()->manager();
  ASSERT_NE(manager, nullptr);

  consulta->click();
  ASSERT_TRUE(waitFor([&] { return manager->display().resultVisible && !manager->running(); }, 60000))
      << inst.logMessages().join(u'\n').toStdString();
  QWidget* gerente = w.findChild<QWidget*>(QStringLiteral("frmGerenteConsulta"));
  ASSERT_NE(gerente, nullptr);
  EXPECT_TRUE(gerente->isVisible());
  EXPECT_TRUE(manager->display().result.endsWith(QStringLiteral("processo(s) atualizado(s) com sucesso.")));
  // The plug-in courts' run started (1412) and the run's end reached the
  // main window (1413), in that order.
  ASSERT_TRUE(waitFor([&] { return inst.logHasMessage(QStringLiteral("MSGFimConsulta")); }));
  const QStringList messages = inst.logMessages();
  const qsizetype started = messages.indexOf(QStringLiteral("MSGInicioConsulta"));
  const qsizetype ended = messages.indexOf(QStringLiteral("MSGFimConsulta"));
  EXPECT_GE(started, 0) << messages.join(u'\n').toStdString();
  EXPECT_GT(ended, started);

  // A click on a line of the occurrence list selects its lawsuit.
  manager->retorna();
  auto* listLog = w.findChild<QListWidget*>(QStringLiteral("listLog"));
  ASSERT_NE(listLog, nullptr);
  ASSERT_TRUE(waitFor([&] { return listLog->count() > 0; }));
  const std::optional<storage::LawsuitId> first = program->updatePane()->occurrenceLawsuit(0);
  ASSERT_TRUE(first.has_value());
  emit listLog->itemClicked(listLog->item(0));
  QApplication::processEvents();
  auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  ASSERT_NE(tree->selectedNode(), nullptr);
  EXPECT_EQ(tree->selectedNode(), tree->treeModel()->localizaPorCodigos(first->folder, first->court, first->key));
  EXPECT_TRUE(listLog->item(0)->text().startsWith(first->key)) << listLog->item(0)->text().toStdString();

  // The button's menu: the lawsuits of the occurrence list again, then the
  // robot started again.
  QMenu* menu = consulta->menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("popConsultas"));
  QStringList items;
  for (QAction* a : menu->actions())
    items << a->objectName();
  EXPECT_EQ(items, (QStringList{QStringLiteral("popAtualizacaoProcessos"), QStringLiteral("popConsProblemas"),
                                QStringLiteral("popReiniciarAtualizador")}));
  ASSERT_FALSE(manager->occurrences().isEmpty());
  w.action(QStringLiteral("popConsProblemas"))->trigger();
  ASSERT_TRUE(waitFor([&] { return manager->display().resultVisible && !manager->running(); }, 60000));
  EXPECT_TRUE(waitFor([&] { return inst.logMessages().filter(QStringLiteral("MSGFimConsulta")).size() == 2; }));
  manager->retorna();
  const qint64 robot = manager->robot().processId();
  w.action(QStringLiteral("popReiniciarAtualizador"))->trigger();
  EXPECT_TRUE(waitFor([&] { return manager->robot().isConnected() && manager->robot().processId() != robot; }, 20000));
  manager->executaConsulta();
  ASSERT_TRUE(waitFor([&] { return manager->display().resultVisible && !manager->running(); }, 60000));

  // "Retorna" gives the window back to the tree and the page.
  manager->retorna();
  EXPECT_TRUE(waitFor([&] { return !gerente->isVisible(); }, 5000));
  EXPECT_TRUE(inst.logHasMessage(QStringLiteral("_GerenteConsultaClose")));
}

}  // namespace
