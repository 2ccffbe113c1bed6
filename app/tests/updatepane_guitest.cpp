// The update manager plugged into the program, with the real robot: an
// unattended "-CONSULTATODOS -FECHANOFIM" start on the fixture installation
// queries the robot's courts, writes the summary and closes the program.
#include "programtest.h"

#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/updatepane.h"

#include "update/run/updatemanager.h"
#include "core/keys.h"
#include "storage/tmoddados.h"
#include "storage/fieldnames.h"
#include "storage/lawsuitrecords.h"
#include "update/run/windows/tfrmmostraimagem.h"
#include "core/serviceaddresses.h"
#include "tools/fake-services/fakeservicesprocess.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QFile>
#include <QDir>
#include <QMap>
#include <QTimer>
#include <QPushButton>
#include <QLineEdit>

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

  // fake-services on a fixture folder of its own (the sample court's pages
  // in "tribunal/26/"), every service address pointing at it, and the
  // sample plug-in installed for court 26, which gets no wait between
  // queries. Call after makeProgram (the program folder is filled then).
  void installSampleCourt(const QMap<QString, QByteArray>& pages = {})
  {
    QDir().mkpath(services.filePath(QStringLiteral("tribunal/26")));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
      QFile page(services.filePath(QStringLiteral("tribunal/26/") + it.key() + QStringLiteral(".html")));
      ASSERT_TRUE(page.open(QIODevice::WriteOnly));
      page.write(it.value());
    }
    journal = services.filePath(QStringLiteral("journal.jsonl"));
    ASSERT_TRUE(fake.start(services.path() + u'/', journal)) << fake.error().toStdString();
    QString error;
    ASSERT_TRUE(core::ServiceAddresses::pointAll(inst.programDir + QStringLiteral("pleitor.ini"),
                                                fake.url(QStringLiteral("/")).toString().chopped(1), &error))
        << error.toStdString();
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_BINARY_DIR "/tools/sampleplugin/tribsample.so"),
                            inst.programDir + QStringLiteral("trib26.so")));
    QFile url(inst.programDir + QStringLiteral("trib26.url"));
    ASSERT_TRUE(url.open(QIODevice::WriteOnly));
    url.write(fake.url(QStringLiteral("/tribunal/26/")).toEncoded());
    url.close();
    // The sample court answers at once: no wait between its queries.
    QFile catalogue(inst.programDir + QStringLiteral("orgaos.xml"));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadWrite));
    QString text = QString::fromUtf8(catalogue.readAll());
    const QRegularExpressionMatch wait =
        QRegularExpression(QStringLiteral("<orgao id=\"T26\"[^>]*tempoEspera=\"(\\d+)\"")).match(text);
    ASSERT_TRUE(wait.hasMatch());
    text.replace(wait.capturedStart(1), wait.capturedLength(1), QStringLiteral("0"));
    catalogue.resize(0);
    catalogue.write(text.toUtf8());
  }
  // Starts the program and waits for its robot's link.
  bool startWithRobot(app::PleitorProgram& program)
  {
    if (program.start().has_value())
      return false;
    return waitFor([&] {
      update::UpdateManager* m = program.updatePane()->manager();
      return m && m->robot().isConnected();
    });
  }
  // Registers each key in folder 2 of `court` and adds it to the queue.
  void queueNew(app::PleitorProgram& program, int court, const QStringList& keys)
  {
    storage::TmodDados& d = *program.principal()->dados();
    for (const QString& key : keys) {
      ASSERT_TRUE(d.lawsuits().insertLawsuit(2, court, key));
      program.updatePane()->manager()->queue().incluiConsulta(2, court, {}, QDateTime(), key);
    }
  }
  // Waits for the manager's run to end (its summary shown).
  static bool runEnded(update::UpdateManager& manager)
  {
    return waitFor([&] { return manager.display().resultVisible && !manager.running(); }, 60000);
  }

  // The requests fake-services received, as its journal has them.
  QList<QJsonObject> requests() const
  {
    QList<QJsonObject> out;
    QFile f(journal);
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
          out << QJsonDocument::fromJson(line).object();
    return out;
  }

  QString answers;
  QString transcript;
  QTemporaryDir services;
  QString journal;
  fakeservices::FakeServicesProcess fake;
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
  ASSERT_TRUE(runEnded(*manager))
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
  ASSERT_TRUE(runEnded(*manager));
  EXPECT_TRUE(waitFor([&] { return inst.logMessages().filter(QStringLiteral("MSGFimConsulta")).size() == 2; }));
  manager->retorna();
  const qint64 robot = manager->robot().processId();
  w.action(QStringLiteral("popReiniciarAtualizador"))->trigger();
  EXPECT_TRUE(waitFor([&] { return manager->robot().isConnected() && manager->robot().processId() != robot; }, 20000));
  manager->executaConsulta();
  ASSERT_TRUE(runEnded(*manager));

  // "Retorna" gives the window back to the tree and the page.
  manager->retorna();
  EXPECT_TRUE(waitFor([&] { return !gerente->isVisible(); }, 5000));
  EXPECT_TRUE(inst.logHasMessage(QStringLiteral("_GerenteConsultaClose")));
}

// One run through both channels: the robot serves court 7, the sample
// plug-in (installed as "trib26.so") court 26, reading the sample court of
// fake-services through libKanbrel2.so. A page the plug-in cannot read
// fails its lawsuit (status 5) and goes to our support in the error
// report, which names the user and never the password.
TEST_F(UpdatePaneTest, MixedRunThroughTheRobotAndTheSamplePlugin)
{
  inst.copyFixtureData();
  installRobot();
  const QString unreadable = QStringLiteral("PJ.8598935-12.2016.8.17.0990");
  auto program = makeProgram({QStringLiteral("-CONSULTATODOS"), QStringLiteral("-FECHANOFIM")});
  ASSERT_NO_FATAL_FAILURE(installSampleCourt({{unreadable, "<html><body>Sistema indisponível</body></html>"}}));
  ASSERT_FALSE(program->start().has_value());
  ASSERT_TRUE(waitFor([&] { return inst.logHasMessage(QStringLiteral("Fechando Pleitor após fim da consulta (-FechaNoFim)")); },
                      120000))
      << inst.logMessages().join(u'\n').toStdString();
  const QStringList messages = inst.logMessages();
  EXPECT_TRUE(messages.filter(QStringLiteral("Não foi possível carregar o arq. trib26.so")).isEmpty());
  EXPECT_GE(messages.indexOf(QStringLiteral("MSGInicioConsulta")), 0);
  EXPECT_GT(messages.indexOf(QStringLiteral("MSGFimConsulta")), messages.indexOf(QStringLiteral("MSGInicioConsulta")));
  // The court's pages were asked for and read, one of them failing.
  int pages = 0;
  QStringList reports;
  for (const QJsonObject& r : requests()) {
    const QString path = r.value(QStringLiteral("path")).toString();
    pages += path == QLatin1String("/tribunal/26/processo");
    if (path == QLatin1String("/controlePlx2/servlet/ErroConsulta"))
      reports << r.value(QStringLiteral("body")).toString();
  }
  EXPECT_GE(pages, 1);
  ASSERT_EQ(reports.size(), 1) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(reports[0].contains(QStringLiteral("orgao=26"))) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(QStringLiteral("chaveProc=") + unreadable)) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(QStringLiteral("msg= Página do tribunal não reconhecida")));
  EXPECT_TRUE(reports[0].contains(QStringLiteral("usuario=")));
  EXPECT_FALSE(reports[0].contains(QStringLiteral("senha")));
  EXPECT_TRUE(messages.filter(QStringLiteral("Erro enviando AvisoErro")).isEmpty());
  EXPECT_TRUE(messages.filter(QStringLiteral("Falha reabrindo a tabela")).isEmpty());
  // Both channels counted in the summary.
  EXPECT_TRUE(messages.contains(QStringLiteral("Fim RobotPlx. 0 consultados e 0 com problemas")) ||
              !messages.filter(QStringLiteral("Fim RobotPlx.")).isEmpty());
  EXPECT_FALSE(messages.filter(QRegularExpression(QStringLiteral("^Fim Consulta \\(DLLs descarregadas\\) \\[c[1-9]"))).isEmpty())
      << messages.join(u'\n').toStdString();
}

// Captchas of the sample court in an interactive run: the code typed in the
// window updates its lawsuit; "Desistir" gives up that lawsuit and every
// later captcha of the run without showing the window again.
TEST_F(UpdatePaneTest, CaptchasOfThePlugInCourtInTheWindow)
{
  inst.copyFixtureData();
  installRobot();
  auto program = makeProgram({});
  ASSERT_NO_FATAL_FAILURE(installSampleCourt());
  ASSERT_TRUE(startWithRobot(*program));
  update::UpdateManager* manager = program->updatePane()->manager();
  storage::TmodDados& d = *program->principal()->dados();
  const auto queueOnly = [&](const QStringList& keys) {
    manager->queue().limpaConsulta();
    queueNew(*program, 26, keys);
  };
  // Answers each captcha window as `answer` says, counting the windows.
  int windows = 0;
  std::function<void(update::TfrmMostraImagem*)> answer;
  QTimer watcher;
  watcher.setInterval(20);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* w = qobject_cast<update::TfrmMostraImagem*>(QApplication::activeModalWidget());
    if (!w || w->property("answered").toBool())
      return;
    w->setProperty("answered", true);
    ++windows;
    answer(w);
  });
  watcher.start();

  const QString typed = QStringLiteral("TJ.CAPTCHA-0001");
  ASSERT_NO_FATAL_FAILURE(queueOnly({typed}));
  answer = [](update::TfrmMostraImagem* w) {
    w->findChild<QLineEdit*>(QStringLiteral("edtCodigo"))->setText(QStringLiteral("7KQ4"));
    w->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
  };
  manager->executaConsultaExpressa();
  ASSERT_TRUE(runEnded(*manager));
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(manager->display().result, QStringLiteral("1 de 1 processo(s) atualizado(s) com sucesso."))
      << inst.logMessages().join(u'\n').toStdString();
  d.processo().selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(d.processo().seek(core::lawsuitIndexKey(2, 26, typed)));
  EXPECT_TRUE(d.processo().memo(storage::processo::Tramita).contains(QStringLiteral("Conclusos para despacho")));
  manager->retorna();

  windows = 0;
  ASSERT_NO_FATAL_FAILURE(queueOnly({QStringLiteral("TJ.CAPTCHA-0002"), QStringLiteral("TJ.CAPTCHA-0003")}));
  answer = [](update::TfrmMostraImagem* w) { w->findChild<QPushButton*>(QStringLiteral("btnCancela"))->click(); };
  manager->executaConsultaExpressa();
  ASSERT_TRUE(runEnded(*manager));
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(manager->display().result, QStringLiteral("0 de 2 processo(s) atualizado(s) com sucesso."))
      << inst.logMessages().join(u'\n').toStdString();
  EXPECT_TRUE(manager->skipCaptchaPrompts());
  manager->retorna();
}

// The court's failures in an interactive run: a court that stalls ends its
// lawsuit by the time-out; a 500 skips the court's lawsuits still waiting,
// which are never asked for.
TEST_F(UpdatePaneTest, APlugInCourtThatStallsOrFails)
{
  inst.copyFixtureData();
  installRobot();
  auto program = makeProgram({});
  ASSERT_NO_FATAL_FAILURE(installSampleCourt());
  ASSERT_TRUE(startWithRobot(*program));
  update::UpdateManager* manager = program->updatePane()->manager();
  program->principal()->dados()->config().setQueryTimeout(2);
  const auto run = [&](const QStringList& keys) {
    manager->queue().limpaConsulta();
    queueNew(*program, 26, keys);
    manager->executaConsultaExpressa();
    EXPECT_TRUE(runEnded(*manager));
  };
  const auto asked = [&](const QString& key) {
    for (const QJsonObject& r : requests())
      if (r.value(QStringLiteral("path")).toString() == QLatin1String("/tribunal/26/processo") &&
          r.value(QStringLiteral("query")).toObject().value(QStringLiteral("numero")).toString() == key)
        return true;
    return false;
  };

  run({QStringLiteral("TJ.PARADO-0001")});
  EXPECT_EQ(manager->display().result, QStringLiteral("0 de 1 processo(s) atualizado(s) com sucesso."));
  EXPECT_TRUE(inst.logMessages().join(u'\n').contains(QStringLiteral("Tribunal demorou a responder. Consulta cancelada.")))
      << inst.logMessages().join(u'\n').toStdString();
  manager->retorna();

  // Four slots start at once: the 500 and three slow pages; the last two
  // lawsuits wait, and are skipped with the court.
  const QStringList keys{QStringLiteral("TJ.FALHA500-0001"), QStringLiteral("TJ.GOTEJA-0001"),
                         QStringLiteral("TJ.GOTEJA-0002"), QStringLiteral("TJ.GOTEJA-0003"),
                         QStringLiteral("TJ.GOTEJA-0004"), QStringLiteral("TJ.GOTEJA-0005")};
  run(keys);
  EXPECT_TRUE(asked(keys[0]));
  int askedCount = 0;
  for (const QString& key : keys)
    askedCount += asked(key);
  EXPECT_EQ(askedCount, 4);
  EXPECT_FALSE(asked(keys[4]));
  EXPECT_FALSE(asked(keys[5]));
  EXPECT_EQ(manager->display().result, QStringLiteral("3 de 6 processo(s) atualizado(s) com sucesso."))
      << inst.logMessages().join(u'\n').toStdString();
  manager->retorna();
}

// What the host makes of plug-ins that misbehave, in one run of the
// program: another check value, status 7, no lists (the results writer
// refuses an answer without "CHAVE"), an answer from the plug-in's own
// thread, a plug-in that never answers (given up after the time-out and
// its grace; its library stays loaded and the program closes cleanly), a
// library without "getVersao", and no library at all.
TEST_F(UpdatePaneTest, PlugInsThatMisbehave)
{
  inst.copyFixtureData();
  installRobot();
  auto program = makeProgram({});
  ASSERT_NO_FATAL_FAILURE(installSampleCourt());
  ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_BINARY_DIR "/tools/sampleplugin/tribsample-noversion.so"),
                          inst.programDir + QStringLiteral("trib35.so")));
  ASSERT_TRUE(startWithRobot(*program));
  update::UpdateManager* manager = program->updatePane()->manager();
  storage::TmodDados& d = *program->principal()->dados();
  d.config().setQueryTimeout(1);
  const QMap<QString, QString> expected{
      {QStringLiteral("TJ.CHECAGEM-1"), QStringLiteral("Dados inconsistentes. Tente novamente")},
      {QStringLiteral("TJ.STATUS7-1"), QStringLiteral("Retorno não esperado (7)")},
      {QStringLiteral("TJ.SURDO-1"), QStringLiteral("Tribunal demorou a responder. Consulta cancelada.")},
  };
  manager->queue().limpaConsulta();
  ASSERT_NO_FATAL_FAILURE(queueNew(*program, 26,
                                   {QStringLiteral("TJ.CHECAGEM-1"), QStringLiteral("TJ.STATUS7-1"),
                                    QStringLiteral("TJ.SEMLISTAS-1"), QStringLiteral("TJ.THREAD-1"),
                                    QStringLiteral("TJ.SURDO-1")}));
  // A lawsuit of a court whose library has no "getVersao", one of a court
  // without a library.
  ASSERT_NO_FATAL_FAILURE(queueNew(*program, 35, {QStringLiteral("NJ.SEMVERSAO-1")}));
  ASSERT_NO_FATAL_FAILURE(queueNew(*program, 20, {QStringLiteral("PJ.SEMBIBLIOTECA-1")}));

  manager->executaConsultaExpressa();
  ASSERT_TRUE(runEnded(*manager))
      << inst.logMessages().join(u'\n').toStdString();
  EXPECT_EQ(manager->display().result, QStringLiteral("1 de 7 processo(s) atualizado(s) com sucesso."))
      << inst.logMessages().join(u'\n').toStdString();
  QMap<QString, QString> messages;
  const update::OccurrenceList& list = manager->occurrences();
  for (int i = 0; i < list.size(); ++i)
    messages[list.entry(i).key] = list.entry(i).message;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    EXPECT_EQ(messages.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_TRUE(messages.contains(QStringLiteral("TJ.SEMLISTAS-1")));
  EXPECT_FALSE(messages.contains(QStringLiteral("TJ.THREAD-1")));
  const QString log = inst.logMessages().join(u'\n');
  EXPECT_TRUE(log.contains(QStringLiteral("[T35] Erro endereçando rotinas de consulta"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Não foi possível carregar o arq. trib20.so"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("[T26] Biblioteca de consulta não respondeu: TJ.SURDO-1")));
  manager->retorna();
  program->window()->close();
  program.reset();  // the program ends with the silent plug-in still loaded
}

}  // namespace
