// The program on a temporary installation, with its real (offscreen) main
// window: every toolbar button and menu item with its caption, shortcut,
// state and status text, the panes, the occurrence panel, the resize rule,
// the About box, and the close in order.
#include "programtest.h"

#include "app/commandtable.h"
#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/tfrmsplash.h"

#include "storage/sessionlock.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>

#include <algorithm>

namespace {

using app::test::Installation;
using app::test::waitFor;

class ProgramGuiTest : public app::test::ProgramTest {
};

// What the main window offers, as the user sees it: control name, caption,
// shortcut, enabled. Commands this program does not have yet are disabled.
struct Expected {
  const char* name;
  const char* caption;
  const char* shortcut;
  bool enabled;
};

const Expected kButtons[] = {
    {"btnInicio", "Início", "", true},
    {"btnNovaPasta", "Pasta", "", true},
    {"btnNovoProcesso", "Processo", "", true},
    {"btnLocalizar", "Localizar", "", false},
    {"btnAgenda", "Agenda", "", false},
    {"btnClientes", "Clientes", "", false},
    {"btnConsulta", "Atualizar processos", "", true},
    {"btnRelat", "Relatório", "", false},
    {"btnPrintScreen", "Imprime", "", false},
    {"btnBackup", "Cópia de Segurança", "", true},
    {"btnRestore", "Restaurar cópia", "", true},
    {"btnOpcoes", "Configurações", "", false},
    {"btnHelp", "Manual on-line", "", true},
    {"btnPush", "", "", false},
    {"btnRecorte", "", "", false},
    {"btnIntimacao", "Intimação", "", false},
    {"btnPlxWeb", "Pleitor Web (BETA)", "", false},
    {"btnPlxWebRed", "", "", false},
};

const Expected kItems[] = {
    {"itmNovaPasta", "Pasta", "", true},
    {"itmNovoProcesso", "Processo", "", true},
    {"itmRemoverPasta", "Pasta", "", true},
    {"itmRemoverProcesso", "Processo", "", true},
    {"itmPropriedades", "Propriedades", "", true},
    {"itmAgenda", "Agenda", "", false},
    {"itmClientes", "Clientes", "", false},
    {"itmProcessosCliente", "Processos por cliente", "", false},
    {"itmBackup", "Cópia de segurança", "Ctrl+S", true},
    {"itmRestore", "Restaurar cópia", "Ctrl+R", true},
    {"itmTestarBackup", "Testar cópia de segurança", "", true},
    {"itmReorganizar", "Reorganização do banco de dados", "", true},
    {"itmImportarExportar", "Importar/Exportar processos", "", false},
    {"itmConfigurarImpressora", "Configurar impressora", "", true},
    {"itmConsulta", "Atualização de processos", "Ctrl+T", true},
    {"itmConsExpressa", "Atualização expressa", "Ctrl+E", false},
    {"itmConsProblemas", "Atualiza processos na lista de ocorrências", "", true},
    {"itmAltUsuario", "Alterar usuário", "", false},
    {"itmFechar", "Fechar", "", true},
    {"itmCopiaTudo", "Copiar o processo inteiro", "F12", true},
    {"itmAnotacoes", "Anotações", "Ctrl+A", true},
    {"itmLocalizar", "Localizar processo", "Ctrl+L", false},
    {"itmAlterarProcesso", "Alterar processo", "", true},
    {"itmSelecionarProcesso", "Selecionar processo", "Ctrl+M", false},
    {"itmRenomearPasta", "Renomear pasta", "", true},
    {"itmLocalizarTexto", "Localizar texto", "Ctrl+F", true},
    {"itmDocumentos", "Documentos associados", "", true},
    {"itmCadProcRelacionados", "Cadastrar processos relacionados", "", true},
    {"itmOcorrencias", "Ocorrências", "F11", true},
    {"itmOpcoes", "Opções", "Ctrl+F5", false},
    {"itmAtualizar", "Recarregar lista de processos", "F5", true},
    {"itmRelatorio", "Processos", "Ctrl+I", false},
    {"itmRelatClientes", "Clientes", "Ctrl+Alt+I", false},
    {"itmRelatContaCorrente", "Conta corrente", "", false},
    {"itmVincularOriginario", "Vincular processo originário", "", true},
    {"itmVincularDerivado", "Vincular processo derivado", "", true},
    {"itmProcessoOriginario", "Processo originário", "", true},
    {"itmProcessoDerivado", "Processo derivado", "", true},
    {"itmDesvincularOriginario", "Desvincular processo originário", "", true},
    {"itmDesvincularDerivado", "Desvincular processo derivado", "", true},
    {"itmModoExclusivo", "Modo exclusivo (monousuário)", "", false},  // hidden (and so off) outside shared mode
    {"itmForcaAtualizacaoRobot", "Força atualização do robot", "", true},
    {"itmTestarConexao", "Testar conexão", "", false},
    {"itmSuporteRemoto", "Suporte Remoto", "", true},
    {"itmConteudo", "Manual on-line", "", true},
    {"itmBuscarRecorteDesde", "Buscar DodevadIdazeveduz desde...", "", false},
    {"itmSchedule", "Agendamento diário de consulta", "", false},
    {"itmAtualizacao", "Verificar atualização...", "", false},
    {"itmSobre", "Sobre", "", true},
    {"popAtualizaPlxWeb", "Atualizar dados no Pleitor Web", "", false},
    {"popDownloadWebBackup", "Restaurar backup online", "", false},
    {"popPlxWebRedAtualiza", "Atualizar dados no Novo Pleitor Web", "", false},
    {"Saibamais1", "Saiba mais", "", false},
};

// Menu captions of the bar, in order, and the menu of some items.
const char* const kMenus[] = {"Arquivo", "Editar", "Exibir", "Relatórios", "Vínculos", "Ajuda"};

TEST_F(ProgramGuiTest, MainWindowOffersThePartsCommandsAndClosesInOrder)
{
  inst.createDatabase();
  auto program = makeProgram();
  ASSERT_FALSE(program->start().has_value());
  ASSERT_TRUE(waitFor([&] { return program->principal()->started(); }));
  app::TfrmPrincipal& w = *program->window();
  ASSERT_TRUE(w.isVisible());
  EXPECT_FALSE(program->splash()->isVisible());
  EXPECT_EQ(w.windowTitle(), "Pleitor [" + program->principal()->dados()->userName() + "]");
  EXPECT_GE(w.minimumWidth(), 800);
  EXPECT_GE(w.minimumHeight(), 600);

  // The toolbar, left to right.
  auto* toolBar = w.findChild<QToolBar*>("ToolBar1");
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(toolBar->iconSize(), QSize(48, 48));
  int lastX = -1;
  for (const Expected& e : kButtons) {
    SCOPED_TRACE(e.name);
    auto* b = w.findChild<QToolButton*>(e.name);
    ASSERT_NE(b, nullptr);
    // A long caption may stand on two lines under the icon.
    EXPECT_EQ(QString(b->text()).replace(u'\n', u' '), QString::fromUtf8(e.caption));
    EXPECT_EQ(b->isEnabled(), e.enabled);
    EXPECT_FALSE(b->icon().isNull());
    // "Imprime" is there but off until a lawsuit page is shown.
    if (app::CommandTable::isAvailable(QLatin1String(e.name))) {
      EXPECT_NE(b->statusTip(), "Em desenvolvimento");
    } else {
      EXPECT_EQ(b->statusTip(), "Em desenvolvimento");
    }
    if (b->isVisible()) {
      EXPECT_GT(b->x(), lastX);
      lastX = b->x();
      // Never cut: every line of the caption fits the button.
      for (const QString& line : b->text().split(u'\n'))
        EXPECT_LE(b->fontMetrics().horizontalAdvance(line), b->width()) << line.toStdString();
    }
  }
  // No push updater beside the program: its button is not shown.
  EXPECT_FALSE(w.findChild<QToolButton*>("btnPush")->isVisible());
  EXPECT_TRUE(w.findChild<QToolButton*>("btnConsulta")->isVisible());

  // The menus and their items.
  QStringList bar;
  for (QAction* a : w.menuBar()->actions())
    bar << a->text();
  EXPECT_EQ(bar, QStringList(std::begin(kMenus), std::end(kMenus)));
  for (const Expected& e : kItems) {
    SCOPED_TRACE(e.name);
    auto* a = w.findChild<QAction*>(e.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
    EXPECT_EQ(a->isEnabled(), e.enabled);
    if (!e.enabled && a->isVisible()) {
      EXPECT_EQ(a->statusTip(), "Em desenvolvimento");
    }
  }
  // Hidden: the import item; the exclusive toggle outside shared mode; the
  // clippings fetch without an access token.
  EXPECT_FALSE(w.findChild<QAction*>("itmImportarExportar")->isVisible());
  EXPECT_FALSE(w.findChild<QAction*>("itmModoExclusivo")->isVisible());
  EXPECT_FALSE(w.findChild<QAction*>("itmBuscarRecorteDesde")->isVisible());
  EXPECT_TRUE(w.findChild<QAction*>("itmSobre")->isVisible());
  // The "Editar" menu applies the selection rules when it opens: with no
  // lawsuit selected "Anotações" stays off, "Localizar processo" is off
  // only because search is not in this program yet.
  QMenu* edit = w.findChild<QMenu*>("mnuEditar");
  emit edit->aboutToShow();
  EXPECT_FALSE(w.findChild<QAction*>("itmAnotacoes")->isEnabled());
  EXPECT_FALSE(w.findChild<QAction*>("itmAlterarProcesso")->isEnabled());
  EXPECT_FALSE(w.findChild<QAction*>("itmRenomearPasta")->isEnabled());

  // The panes.
  for (const char* name : {"pnlArvore", "Panel1", "Splitter1", "Splitter2", "splitLog"})
    EXPECT_TRUE(w.findChild<QWidget*>(name) && w.findChild<QWidget*>(name)->isVisible()) << name;
  EXPECT_FALSE(w.findChild<QWidget*>("pnlRecorte")->isVisible());
  EXPECT_FALSE(w.findChild<QWidget*>("pnlLog")->isVisible());
  EXPECT_EQ(w.findChild<QWidget*>("pnlArvore")->width(), 280);
  ASSERT_NE(w.findChild<QStatusBar*>("stbStatus"), nullptr);

  // The status bar shows the long hint of what the mouse is over.
  QStatusBar* status = w.statusBar();
  for (const char* name : {"btnAgenda", "btnHelp"}) {
    auto* b = w.findChild<QToolButton*>(name);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(status->currentMessage(), b->statusTip()) << name;
  }
  EXPECT_EQ(status->currentMessage(), "Abre o manual do Pleitor na internet");

  // "Ocorrências" (F11) shows the panel and is remembered.
  QAction* occurrences = w.findChild<QAction*>("itmOcorrencias");
  occurrences->trigger();
  EXPECT_TRUE(w.findChild<QWidget*>("pnlLog")->isVisible());
  EXPECT_TRUE(occurrences->isChecked());
  EXPECT_EQ(occurrences->statusTip(), "Oculta histórico da última consulta");
  EXPECT_EQ(w.findChild<QListWidget*>("listLog")->toolTip(),
            "Lista de processos com problemas na última atualização");
  EXPECT_TRUE(program->launcher().config().showLog());

  // A tree panel dragged across the whole window comes back to two thirds.
  auto* splitter = w.findChild<QSplitter*>("Splitter1");
  splitter->setSizes({splitter->width(), 0});
  QApplication::processEvents();
  ASSERT_EQ(w.findChild<QWidget*>("pnlArvore")->width(), splitter->width() - splitter->handleWidth());
  w.resize(w.width() + 40, w.height());
  QApplication::processEvents();
  const int room = splitter->width() - splitter->handleWidth();
  EXPECT_EQ(w.findChild<QWidget*>("pnlArvore")->width(), room / 3 * 2);
  splitter->setSizes({200, splitter->width() - 200});
  QApplication::processEvents();

  // "Sobre": the splash as a modal box; a click on its picture closes it.
  bool aboutSeen = false;
  app::TfrmSplash* splash = program->splash();
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!splash->isVisible())
      return;
    poll.stop();
    aboutSeen = splash->isModal() && splash->findChild<QLabel*>("lbMensagem1")->text().isEmpty() &&
                splash->versionLine() == program->principal()->aboutVersionLine();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(60, 60), QPointF(60, 60), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(splash, &click);
  });
  QTimer::singleShot(10000, splash, [splash] { splash->reject(); });  // never hang: the checks below fail
  poll.start();
  w.findChild<QAction*>("itmSobre")->trigger();
  EXPECT_TRUE(aboutSeen);
  EXPECT_EQ(splash->result(), QDialog::Accepted);

  // The system files were asked of the file server (nothing answers).
  const QStringList startLog = inst.logMessages();
  EXPECT_TRUE(std::any_of(startLog.cbegin(), startLog.cend(),
                          [](const QString& l) { return l.startsWith("Erro atualizando arquivos dll! "); }));
  // The end of the start-up, with the time it took, once (bench/program reads it).
  EXPECT_EQ(startLog.filter(QRegularExpression("^Janela principal pronta em \\d+ ms$")).size(), 1);

  // "Fechar" closes the window in the shutdown order; data changed, so the
  // exit backup is made.
  program->launcher().config().setChangedSinceBackup(true);
  w.findChild<QAction*>("itmFechar")->trigger();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(program->principal()->shutDown());
  EXPECT_EQ(program->launcher().config().treeWidth(), 200);
  EXPECT_EQ(QDir(program->launcher().config().backupDir()).entryList({"SalvaPLX_*.dvs"}).size(), 1);
  EXPECT_FALSE(program->launcher().config().changedSinceBackup());
  program.reset();
  const QStringList log = inst.logMessages();
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.at(log.size() - 2), "Fim Ok - Fecha Pleitor");
  EXPECT_EQ(log.last(), "<<< Encerrando Pleitor");
}

TEST_F(ProgramGuiTest, SharedSettingsThatCannotBeWrittenEndTheProgramBeforeAnyWindow)
{
  // A folder where the settings file should be: nobody (not even root)
  // can write the file.
  ASSERT_TRUE(QDir().mkpath(inst.programDir + "pleitor.ini"));
  auto program = makeProgram();
  EXPECT_EQ(program->start(), std::optional<int>(1));
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().first().caption, "Pleitor");
  EXPECT_EQ(inst.prompt.messages().first().text,
            "Você não tem permissão para escrever na pasta de dados. Fale com o seu administrador de rede.");
  EXPECT_EQ(program->window(), nullptr);
  EXPECT_EQ(program->splash(), nullptr);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_FALSE(QDir(inst.logFolder()).exists());
}

TEST_F(ProgramGuiTest, DatabaseThatDoesNotOpenClosesTheWindowInOrder)
{
  inst.createDatabase();
  storage::SessionLock other(inst.dataDir() + "lock");
  ASSERT_TRUE(other.take(true));
  auto program = makeProgram();
  ASSERT_FALSE(program->start().has_value());
  ASSERT_TRUE(waitFor([&] { return program->principal()->shutDown(); }));
  EXPECT_TRUE(inst.prompt.saw("Falha na inicialização do banco de dados."));
  EXPECT_FALSE(program->window()->isVisible());
  program.reset();
  EXPECT_EQ(inst.logMessages().last(), "<<< Encerrando Pleitor");
}

}  // namespace
