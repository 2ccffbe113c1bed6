// The lawsuit tree and page inside the main window, on the fixture
// installation: the panes hold them, "Imprime" follows the lawsuit page,
// "Copiar o processo inteiro" follows the selection, "Início" and
// "Recarregar lista de processos" work.
#include "programtest.h"

#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"

#include "workspace/commands/windows/tfrmfase.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tests/trashhome.h"
#include "workspace/tree/treemodel.h"

#include "storage/fieldnames.h"
#include "storage/memoheader.h"
#include "storage/lawsuitid.h"
#include "storage/folderrecords.h"
#include "storage/tmoddados.h"

#include "core/keys.h"
#include "workspace/page/widgets/pageviewer.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QClipboard>
#include <QMenu>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

using app::test::Installation;
using app::test::waitFor;

namespace {

// Adds no members; the tests share ProgramTest's installation and its way of starting the program.
class LawsuitPaneTest : public app::test::ProgramTest {
};

TEST_F(LawsuitPaneTest, TreeAndPageServeTheWindowsCommands)
{
  // Copies the fixture's data directory into this test's installation before the program starts.
  inst.copyFixtureData();
  auto program = runProgram();
  ASSERT_NE(program, nullptr);
  app::TfrmPrincipal& w = *program->window();

  auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  auto* page = w.findChild<workspace::PageViewer*>(QStringLiteral("HTML1"));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(page, nullptr);
  // The panes are checked by their parents' object names, so moving the tree or the page into
  // another container breaks this test.
  EXPECT_EQ(tree->parentWidget()->objectName(), QStringLiteral("pnlArvore"));
  EXPECT_EQ(page->parentWidget()->objectName(), QStringLiteral("pnlPagina"));
  ASSERT_NE(tree->treeModel()->root(), nullptr);
  // Eight is the fixture's count of top-level folders; the same count is checked again after the
  // rebuild below.
  EXPECT_EQ(tree->treeModel()->root()->childCount(), 8);  // the fixture's folders
  EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("compromissos")));  // the home page

  QToolButton* print = w.button(QStringLiteral("btnPrintScreen"));
  // aboutToShow is emitted by hand, and the enabled state of the menu's items is checked right
  // after it.
  EXPECT_FALSE(print->isEnabled());
  QMenu* edit = w.findChild<QMenu*>(QStringLiteral("mnuEditar"));
  emit edit->aboutToShow();
  EXPECT_FALSE(w.action(QStringLiteral("itmCopiaTudo"))->isEnabled());

  // The three arguments are the folder code, the court code and the lawsuit key (here folder 2,
  // court 26).
  workspace::TreeNode* lawsuit =
      tree->treeModel()->localizaPorCodigos(2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990"));
  ASSERT_NE(lawsuit, nullptr);
  EXPECT_EQ(lawsuit->parent->text, QStringLiteral("Tribunal de Justiça do Estado de Pernambuco"));
  tree->selectNode(lawsuit);
  // Lets whatever the selection triggers run through the event loop before the page and the
  // buttons are checked.
  QApplication::processEvents();
  EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("8598935-12.2016.8.17.0990")));
  EXPECT_TRUE(print->isEnabled());
  emit edit->aboutToShow();
  QAction* copyAll = w.action(QStringLiteral("itmCopiaTudo"));
  ASSERT_TRUE(copyAll->isEnabled());
  copyAll->trigger();
  // The check is a party name from the fixture record, which must appear in the copied text.
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Banco Itaú Unibanco S.A.")));

  w.button(QStringLiteral("btnInicio"))->click();
  QApplication::processEvents();
  // Home sends the selection back to the tree's root, which shows the home page and disables
  // printing again.
  EXPECT_EQ(tree->selectedNode(), tree->treeModel()->root());
  EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("compromissos")));
  EXPECT_FALSE(print->isEnabled());

  // Only the old root's address is kept for comparison; it is never dereferenced after the
  // rebuild.
  const workspace::TreeNode* before = tree->treeModel()->root();
  w.action(QStringLiteral("itmAtualizar"))->trigger();
  QApplication::processEvents();
  ASSERT_NE(tree->treeModel()->root(), nullptr);
  // A different root pointer shows that the model was built again rather than updated in place.
  EXPECT_NE(tree->treeModel()->root(), before);  // built again
  EXPECT_EQ(tree->treeModel()->root()->childCount(), 8);
  EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("compromissos")));
  w.close();
}

// The page's links go through the page commands: a command not in the
// program yet says so and is logged, a browser link reaches the desktop,
// an in-page anchor scrolls, a bad link command is refused by name.
TEST_F(LawsuitPaneTest, PageLinksRunThroughThePageCommands)
{
  inst.copyFixtureData();
  auto program = runProgram();
  ASSERT_NE(program, nullptr);
  app::TfrmPrincipal& w = *program->window();
  auto* page = w.findChild<workspace::PageViewer*>(QStringLiteral("HTML1"));
  ASSERT_NE(page, nullptr);

  // Each click clears the scripted prompt first, so saw() and messages() only reflect that one
  // link; processEvents lets its handling finish.
  const auto click = [&](const QString& address) {
    inst.prompt.clear();
    emit page->linkClicked(address);
    QApplication::processEvents();
  };
  // The command name before the colon is what gets logged; the program shows "Em desenvolvimento"
  // for it.
  click(QStringLiteral("localiza:12"));
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Em desenvolvimento")));
  EXPECT_TRUE(inst.logHasMessage(QStringLiteral("Comando ainda não disponível: localiza")));

  // An unknown button name brings up no message at all.
  click(QStringLiteral("btnNaoExiste"));
  EXPECT_TRUE(inst.prompt.messages().isEmpty());

  // The web link reaches QuietDesktop::openUrl, which only records it in inst.opened.
  click(QStringLiteral("https://www.tjpe.jus.br/consulta"));
  ASSERT_FALSE(inst.opened.isEmpty());
  EXPECT_EQ(inst.opened.last(), QUrl(QStringLiteral("https://www.tjpe.jus.br/consulta")));

  // The refusal message quotes the whole link after "SRC =".
  click(QStringLiteral("XTJ.1"));
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral("tipo de fonte inválido nos links. SRC = XTJ.1")));

  // "Início" through its button name, as the page's own links call it.
  workspace::TTreeNTVexmar* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  workspace::TreeNode* lawsuit =
      tree->treeModel()->localizaPorCodigos(2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990"));
  ASSERT_NE(lawsuit, nullptr);
  tree->selectNode(lawsuit);
  QApplication::processEvents();
  // Clicking "btnInicio" as a page link acts as the button does: the selection goes back to the
  // root.
  click(QStringLiteral("btnInicio"));
  EXPECT_EQ(tree->selectedNode(), tree->treeModel()->root());

  // A related lawsuit in court 7, and the page's way back.
  tree->selectNode(lawsuit);
  QApplication::processEvents();
  // The part after '=' is the court and the key, split at ':'; the page built for the found
  // lawsuit then holds a "back:" link that names the previous lawsuit's folder, court and key.
  click(QStringLiteral("localizaChave=7:TJ.3760389-65.2014.8.26.0001"));
  ASSERT_NE(tree->selectedNode(), nullptr);
  EXPECT_EQ(tree->selectedNode()->text, QStringLiteral("TJ.3760389-65.2014.8.26.0001"));
  const QString html = page->builtHtml();
  const qsizetype backAt = html.indexOf(QLatin1String("href=\"back:"));
  ASSERT_GE(backAt, 0) << html.toStdString();
  // Adding 6 skips past `href="`, so the slice runs from "back:" to the closing quote; for
  // `href="back:x"` it yields "back:x".
  const qsizetype from = backAt + 6;
  const QString backLink = html.mid(from, html.indexOf(u'"', from) - from);
  EXPECT_EQ(backLink, QStringLiteral("back:chave:2;26;PJ.8598935-12.2016.8.17.0990"));
  // Following the back link reselects the very node selected before.
  click(backLink);
  EXPECT_EQ(tree->selectedNode(), lawsuit);

  // The title: the same after trimming writes nothing; a new one is
  // written with its line in the change log.
  storage::DataSet& p = program->principal()->dados()->processo();
  // Selects the primary-key index, seeks the lawsuit's index key and returns its Nome field; a
  // failed seek is reported as a test failure.
  const auto title = [&] {
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    EXPECT_TRUE(p.seek(core::lawsuitIndexKey(2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990"))));
    return p.text(storage::processo::Nome);
  };
  const QString before = title();
  // The answer is the current title with spaces around it; after trimming it equals the stored
  // title, so nothing is written and the field stays exactly as before.
  inst.prompt.answerText(QStringLiteral("  ") + before.trimmed() + QStringLiteral(" "));
  click(QStringLiteral("editNome"));
  EXPECT_EQ(title(), before);
  inst.prompt.answerText(QStringLiteral("Banco Itaú x Letícia Gonçalves"));
  click(QStringLiteral("editNome"));
  // Compared after trimming, so any padding in the stored field does not matter.
  EXPECT_EQ(title().trimmed(), QStringLiteral("Banco Itaú x Letícia Gonçalves"));
  EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Banco Itaú x Letícia Gonçalves")));

  // A suggested key another folder of the court already has (in another
  // case) is refused; a free one is taken, in the table and the tree.
  inst.prompt.clear();
  // The lowercase suggested key is already taken in folder 3 of the same court; the expected
  // message names that folder through folderName(3) and puts CR LF before the refusal line.
  click(QStringLiteral("trocaChave=tj.2633926-52.2011.8.17.0001"));
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Já existe um processo com a chave sugerida tj.2633926-52.2011.8.17.0001 "
                                             "na pasta ") +
                              program->principal()->dados()->folders().folderName(3) +
                              QStringLiteral("\r\nNão foi possível trocar a chave do processo.")))
      << inst.prompt.texts().join(u'|').toStdString();
  // After the refusal the node still shows the old key.
  EXPECT_EQ(tree->selectedNode()->text, QStringLiteral("PJ.8598935-12.2016.8.17.0990"));
  // The lawsuit's documents folder follows the key.
  const QString docs = inst.programDir + QStringLiteral("Docs/");
  // A documents folder with one file under the old key, which the key change must carry along.
  ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("PJ.8598935-12.2016.8.17.0990")));
  QFile(docs + QStringLiteral("PJ.8598935-12.2016.8.17.0990/ata.txt")).open(QIODevice::WriteOnly);
  // The scripted Yes answers any question the key change asks.
  inst.prompt.answer(core::Prompt::Answer::Yes);
  click(QStringLiteral("trocaChave=PJE.0008598-12.2016.8.17.0990"));
  EXPECT_EQ(tree->selectedNode()->text, QStringLiteral("PJE.0008598-12.2016.8.17.0990"));
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  const QString newIndexKey = core::lawsuitIndexKey(2, 26, QStringLiteral("PJE.0008598-12.2016.8.17.0990"));
  // The record is found under the new index key, and every memo field's header must be valid for
  // that new key, not the old one.
  EXPECT_TRUE(p.seek(newIndexKey));
  for (storage::MemoKind kind : storage::MemoHeader::kAll)
    EXPECT_TRUE(storage::MemoHeader::isValid(p.memo(storage::MemoHeader::fieldName(kind)), kind, newIndexKey))
        << storage::MemoHeader::fieldName(kind);
  // The documents folder moved: the file is under the new key and the old folder no longer exists.
  EXPECT_TRUE(QFileInfo::exists(docs + QStringLiteral("PJE.0008598-12.2016.8.17.0990/ata.txt")));
  EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("PJ.8598935-12.2016.8.17.0990")));

  // The phase, chosen in its dialog: FASE written, the page's header says
  // so, and the lawsuit's line of "updateFase.plx" reads back in Python.
  const auto choosePhase = [&](int row) {
    // click() stays inside the modal dialog, so a zero-delay single shot runs once the dialog is
    // up, picks the row and accepts it.
    QTimer::singleShot(0, [row] {
      auto* dialog = qobject_cast<workspace::TfrmFase*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(row);
      dialog->accept();
    });
    click(QStringLiteral("fase:"));
  };
  // The built HTML then holds "execucao", the phase without its accents.
  choosePhase(4);  // "Execução"
  EXPECT_TRUE(page->builtHtml().contains(QLatin1String("execucao")));
  const QString phaseFile = inst.programDir + QStringLiteral("updateFase.plx");
  QProcess py;
  // Python reads the file as cp1252 with newline='' so line ends stay as written; every line must
  // end in CR LF, and the printed lines come back as UTF-8.
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"), QStringLiteral("import sys\n"
                                                 "for l in open(sys.argv[1], encoding='cp1252', newline=''):\n"
                                                 "    assert l.endswith('\\r\\n')\n"
                                                 "    print(l.rstrip())\n"),
            phaseFile});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QString lines = QString::fromUtf8(py.readAllStandardOutput());
  // The lawsuit's line holds a court prefix and the new key, then '=', the phase and a comma.
  EXPECT_TRUE(lines.startsWith(QStringLiteral("TJPE.PJE.0008598-12.2016.8.17.0990=Execução,")))
      << lines.toStdString() << py.readAllStandardError().toStdString();
  // Keeps the file's bytes so that choosing the same phase again can be shown to leave it byte for
  // byte the same.
  QFile file(phaseFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  file.close();
  choosePhase(4);  // the same phase: the file stays as it is
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), written);
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(p.seek(core::lawsuitIndexKey(2, 26, QStringLiteral("PJE.0008598-12.2016.8.17.0990"))));
  // FASE holds the phase name with its accents.
  EXPECT_EQ(p.text(storage::processo::Fase), QStringLiteral("Execução"));

  // A related lawsuit: Cancel registers nothing; OK registers it under the
  // shown folder, as never queried.
  const QString related = QStringLiteral("PJ.0001234-55.2020.8.17.0990");
  // No declines the registration, so no node appears for the related key.
  inst.prompt.answer(core::Prompt::Answer::No);
  click(QStringLiteral("cadastraChave=") + related);
  EXPECT_EQ(tree->treeModel()->localizaPorCodigos(2, 26, related), nullptr);
  inst.prompt.answer(core::Prompt::Answer::Yes);
  click(QStringLiteral("cadastraChave=") + related);
  const workspace::TreeNode* added = tree->treeModel()->localizaPorCodigos(2, 26, related);
  ASSERT_NE(added, nullptr);
  // A newly registered lawsuit gets the never-queried image in the tree.
  EXPECT_EQ(added->image, workspace::TreeImage::kNeverQueried);
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  EXPECT_TRUE(p.seek(core::lawsuitIndexKey(2, 26, related)));
  w.close();
}

// The page menu's link items on the fixture's chain 1/12 -> 5/101 -> 1/35:
// to the originating and the derived lawsuit, then the derived link
// removed both ways (read back by dbfread).
TEST_F(LawsuitPaneTest, PageMenuLinkItems)
{
  inst.copyFixtureData();
  auto program = runProgram();
  ASSERT_NE(program, nullptr);
  app::TfrmPrincipal& w = *program->window();
  auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  ASSERT_NE(tree, nullptr);
  workspace::TreeNode* middle =
      tree->treeModel()->localizaPorCodigos(5, 101, QStringLiteral("01.9831097-54.2015.4.05.8300"));
  ASSERT_NE(middle, nullptr);
  auto* page = w.findChild<workspace::PageViewer*>(QStringLiteral("HTML1"));
  ASSERT_NE(page, nullptr);
  // Each trigger reselects the middle lawsuit, because the previous item moved the selection away
  // from it.
  const auto trigger = [&](const char* name) {
    tree->selectNode(middle);
    QApplication::processEvents();
    // The menu made ready as its right click makes it.
    emit page->customContextMenuRequested(QPoint(5, 5));
    QMenu* menu = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* m = qobject_cast<QMenu*>(widget); m && m->objectName() == QLatin1String("popLinks"))
        menu = m;
    ASSERT_NE(menu, nullptr);
    menu->hide();
    // findChild only finds actions the menu owns, so actions that were merely added to it are
    // looked up through actions().
    QAction* action = menu->findChild<QAction*>(QLatin1String(name));
    if (!action)
      for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name))
          action = a;
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  };
  trigger("popOriginario");
  EXPECT_EQ(tree->selectedNode()->text, QStringLiteral("NJ.9833389-69.2013.5.02.0382"));
  trigger("popDerivado");
  EXPECT_EQ(tree->selectedNode()->text, QStringLiteral("NJ.6979705-30.2016.5.06.0142"));
  // The program is closed and destroyed before the table is read from outside it.
  trigger("popDesvinculaDerivado");
  w.close();
  program.reset();

  QProcess py;
  // For each row of links.dbf, read as cp850, prints the folder, the court, the key and the
  // PAIFILHO mark.
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"), QStringLiteral("import sys, dbfread\n"
                                                 "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                                                 "    print(r['CODPASTA'], r['CODTRIB'], r['CHAVEPROC'], r['PAIFILHO'])\n"),
            inst.programDir + QStringLiteral("dados/links.dbf")});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QString rows = QString::fromUtf8(py.readAllStandardOutput());
  // The middle lawsuit's P row and the derived lawsuit's F row are both gone, while the middle's F
  // row toward its originating lawsuit stays.
  EXPECT_FALSE(rows.contains(QStringLiteral("5 101 01.9831097-54.2015.4.05.8300 P"))) << rows.toStdString();
  EXPECT_FALSE(rows.contains(QStringLiteral("1 35 NJ.6979705-30.2016.5.06.0142 F"))) << rows.toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("5 101 01.9831097-54.2015.4.05.8300 F"))) << rows.toStdString();
}

// The LINKS rows as dbfread reads them: "folder court key mark -> folder
// court key" per row.
QStringList linkRows(const QString& programDir)
{
  // Keys are stripped because fixed-width DBF character fields come padded with spaces.
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import sys, dbfread\n"
                           "for r in dbfread.DBF(sys.argv[1], encoding='cp850'):\n"
                           "    print(r['CODPASTA'], r['CODTRIB'], r['CHAVEPROC'].strip(), r['PAIFILHO'], '->',\n"
                           "          r['CODPASTAL'], r['CODTRIBL'], r['CHAVEPROCL'].strip())\n"),
            programDir + QStringLiteral("dados/links.dbf")});
  // EXPECT rather than ASSERT, because the function returns a value; on failure it returns
  // whatever output there is.
  EXPECT_TRUE(py.waitForFinished(30000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  // SkipEmptyParts drops the empty piece after the final newline.
  return QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Links made by choosing the other lawsuit in the tree, from the main
// menu "Vínculos", on the fixture's chain A (1/12) -> B (5/101) -> C (1/35):
// A as derived of C would close a loop; D as derived of C is written both
// ways; a link whose second half fails (D already has its originating lawsuit) leaves no row; then D's
// link is removed both ways.
TEST_F(LawsuitPaneTest, LinksChosenInTheTree)
{
  // (The fixture has a second NJ.9833389-69.2013.5.02.0382 in folder 9.)
  const storage::LawsuitId a{1, 12, QStringLiteral("NJ.9833389-69.2013.5.02.0382")};
  const storage::LawsuitId c{1, 35, QStringLiteral("NJ.6979705-30.2016.5.06.0142")};
  const storage::LawsuitId d{2, 26, QStringLiteral("PJ.4494018-54.2009.8.17.0990")};
  const storage::LawsuitId x{2, 7, QStringLiteral("01.3090839-75.2009.8.26.0011")};
  inst.copyFixtureData();
  // The rows before the program runs are the baseline; the end state must be exactly these plus
  // the two new rows.
  const QStringList before = linkRows(inst.programDir);
  {
    auto program = runProgram();
    ASSERT_NE(program, nullptr);
    app::TfrmPrincipal& w = *program->window();
    auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
    ASSERT_NE(tree, nullptr);
    QMenu* vinculos = w.menu(QStringLiteral("mnuVinculos"));
    ASSERT_NE(vinculos, nullptr);
    const auto select = [&](const storage::LawsuitId& id) {
      workspace::TreeNode* node = tree->treeModel()->localizaPorCodigos(id.folder, id.court, id.key);
      ASSERT_NE(node, nullptr) << id.key.toStdString();
      tree->selectNode(node);
      QApplication::processEvents();
    };
    const auto linkWindow = [&]() -> QWidget* {
      return w.findChild<QWidget*>(QStringLiteral("frmLinks"));
    };
    // From `source`, "Vincular processo derivado", then `chosen` in the tree.
    const auto link = [&](const storage::LawsuitId& source, const storage::LawsuitId& chosen) {
      inst.prompt.clear();
      select(source);
      emit vinculos->aboutToShow();
      QAction* item = w.action(QStringLiteral("itmVincularDerivado"));
      ASSERT_TRUE(item->isEnabled()) << source.key.toStdString();
      item->trigger();
      QApplication::processEvents();
      ASSERT_NE(linkWindow(), nullptr);
      ASSERT_TRUE(linkWindow()->isVisible());
      EXPECT_EQ(linkWindow()->findChild<QLineEdit*>(QStringLiteral("edtProcOriginario"))->text(), source.key);
      EXPECT_TRUE(linkWindow()->findChild<QLineEdit*>(QStringLiteral("edtProcDerivado"))->text().isEmpty());
      EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::PointingHandCursor);
      select(chosen);
      QApplication::processEvents();
      EXPECT_FALSE(linkWindow()->isVisible());
      EXPECT_EQ(tree->viewport()->cursor().shape(), Qt::ArrowCursor);
      // The tree went back to the source lawsuit.
      EXPECT_EQ(tree->selectedNode()->text, source.key);
    };

    // A already leads to C through B, so making A a derived lawsuit of C would close a loop.
    link(c, a);
    EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Este link geraria uma referência circular")));
    link(c, d);
    EXPECT_TRUE(inst.prompt.messages().isEmpty()) << inst.prompt.texts().join(u'|').toStdString();
    // D already has C as its originating lawsuit, so this link fails, and the final row comparison
    // shows that none of it was kept.
    link(x, d);
    EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Falha ao criar a associação do processo")));

    // "Cancela" ends link mode: choosing a lawsuit afterwards links nothing.
    select(x);
    emit vinculos->aboutToShow();
    w.action(QStringLiteral("itmVincularOriginario"))->trigger();
    QApplication::processEvents();
    linkWindow()->findChild<QPushButton*>(QStringLiteral("btnCancela"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(linkWindow()->isVisible());
    // Choosing a lawsuit after the cancel must write nothing; the final comparison proves it.
    select(a);
    w.close();
  }
  // P marks the originating lawsuit's row toward its derived one, F the derived lawsuit's row
  // back. Both lists are sorted, so only their contents are compared.
  QStringList expected = before;
  expected << QStringLiteral("1 35 ") + c.key + QStringLiteral(" P -> 2 26 ") + d.key
           << QStringLiteral("2 26 ") + d.key + QStringLiteral(" F -> 1 35 ") + c.key;
  QStringList rows = linkRows(inst.programDir);
  rows.sort();
  expected.sort();
  EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

  // "Desvincular processo originário" on D removes both rows.
  {
    auto program = runProgram();
    ASSERT_NE(program, nullptr);
    app::TfrmPrincipal& w = *program->window();
    auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
    // A new run over the same data: D now has an originating lawsuit, so linking one is disabled
    // and unlinking is enabled.
    tree->selectNode(tree->treeModel()->localizaPorCodigos(d.folder, d.court, d.key));
    QApplication::processEvents();
    emit w.menu(QStringLiteral("mnuVinculos"))->aboutToShow();
    EXPECT_FALSE(w.action(QStringLiteral("itmVincularOriginario"))->isEnabled());
    ASSERT_TRUE(w.action(QStringLiteral("itmDesvincularOriginario"))->isEnabled());
    w.action(QStringLiteral("itmDesvincularOriginario"))->trigger();
    QApplication::processEvents();
    w.close();
  }
  rows = linkRows(inst.programDir);
  // After the unlink the table must match the baseline again.
  QStringList original = before;
  rows.sort();
  original.sort();
  EXPECT_EQ(rows.join(u'\n').toStdString(), original.join(u'\n').toStdString());
}

// "Propriedades", from the menu "Arquivo" and from the root's menu, opens
// the database summary window.
TEST_F(LawsuitPaneTest, PropertiesOpenTheSummaryWindow)
{
  inst.copyFixtureData();
  auto program = runProgram();
  ASSERT_NE(program, nullptr);
  app::TfrmPrincipal& w = *program->window();
  // A 20 ms timer polls for the modal summary window, reads its text, clicks its return button and
  // then stops and deletes itself; trigger() only returns after the window closes, so text is
  // already filled.
  const auto open = [&](const std::function<void()>& trigger) {
    QString text;
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != QLatin1String("frmPropriedades"))
        return;
      timer->stop();
      timer->deleteLater();
      text = modal->findChild<QTextEdit*>(QStringLiteral("RichEdit1"))->toPlainText();
      modal->findChild<QPushButton*>(QStringLiteral("btnRetorna"))->click();
    });
    timer->start();
    trigger();
    return text;
  };
  const QString fromMenu = open([&] { w.action(QStringLiteral("itmPropriedades"))->trigger(); });
  EXPECT_TRUE(fromMenu.contains(QStringLiteral("Resumo do Pleitor em"))) << fromMenu.toStdString();
  EXPECT_TRUE(fromMenu.contains(QStringLiteral("Totais por pasta")));
  EXPECT_TRUE(fromMenu.contains(QStringLiteral("Total geral:")));

  auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  // The root's popup item is searched first among the tree's child actions, then among the actions
  // of every widget.
  QAction* rootItem = nullptr;
  for (QAction* a : tree->findChildren<QAction*>())
    if (a->objectName() == QLatin1String("popPropriedades"))
      rootItem = a;
  if (!rootItem)
    for (QWidget* widget : QApplication::allWidgets())
      for (QAction* a : widget->actions())
        if (a->objectName() == QLatin1String("popPropriedades"))
          rootItem = a;
  ASSERT_NE(rootItem, nullptr);
  // Both routes must give exactly the same summary text.
  EXPECT_EQ(open([&] { rootItem->trigger(); }), fromMenu);
  w.close();
}

// "Documentos associados" on a lawsuit: the documents window on its folder
// under "Docs" ("Adicionar" links a chosen file there), and afterwards the
// page shows the documents icon, whose link opens the same folder.
TEST_F(LawsuitPaneTest, DocumentsOfALawsuit)
{
  const workspace::test::TrashHome home;  // no real trash
  inst.copyFixtureData();
  auto program = runProgram();
  ASSERT_NE(program, nullptr);
  app::TfrmPrincipal& w = *program->window();
  auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  auto* page = w.findChild<workspace::PageViewer*>(QStringLiteral("HTML1"));
  const QString key = QStringLiteral("PJ.8598935-12.2016.8.17.0990");
  tree->selectNode(tree->treeModel()->localizaPorCodigos(2, 26, key));
  QApplication::processEvents();
  EXPECT_FALSE(page->builtHtml().contains(QStringLiteral("docsassociados:")));

  // A small file with a PDF header, to be attached to the lawsuit.
  const QString document = inst.programDir + QStringLiteral("peticao.pdf");
  {
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
  }
  // Polls for the "frmOle" window as above, acts on it and then rejects it; the result tells
  // whether the window appeared at all.
  const auto inWindow = [&](const std::function<void(QWidget*)>& act, const std::function<void()>& trigger) {
    bool shown = false;
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != QLatin1String("frmOle"))
        return;
      timer->stop();
      timer->deleteLater();
      shown = true;
      act(modal);
      qobject_cast<QDialog*>(modal)->reject();
    });
    timer->start();
    trigger();
    return shown;
  };
  QString label;
  // The scripted prompt answers the file choice that "Adicionar" asks for with the PDF.
  inst.prompt.answerFile(document);
  ASSERT_TRUE(inWindow(
      [&](QWidget* window) {
        label = window->findChild<QLabel*>(QStringLiteral("lbChaveAtual"))->text();
        for (QAction* a : window->findChildren<QAction*>())
          if (a->objectName() == QLatin1String("actAdicionar"))
            a->trigger();
      },
      [&] { w.action(QStringLiteral("itmDocumentos"))->trigger(); }));
  EXPECT_EQ(label, key);
  const QString link = inst.programDir + QStringLiteral("Docs/") + key + QStringLiteral("/peticao.pdf");
  // The document is linked, not copied: a symbolic link under Docs/<key>/ points at the file's
  // absolute path.
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(document).absoluteFilePath());
  // The page again: the icon and its link.
  ASSERT_TRUE(page->builtHtml().contains(QStringLiteral("href=\"docsassociados:") + key))
      << page->builtHtml().toStdString();
  // Clicking the icon's link opens the same window on the same key.
  EXPECT_TRUE(inWindow([&](QWidget* window) { label = window->findChild<QLabel*>(QStringLiteral("lbChaveAtual"))->text(); },
                       [&] { emit page->linkClicked(QStringLiteral("docsassociados:") + key); }));
  EXPECT_EQ(label, key);
  w.close();
}

}  // namespace
