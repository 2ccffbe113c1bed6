// The lawsuit tree and page in real (offscreen) widgets on the fixture
// installation: a user's click on a lawsuit shows its page and marks it
// seen, a selection by the program does not; only lawsuits share a
// multi-selection; the root does not collapse; page links report their
// address as written; find, copy and print work on the page. A screenshot
// of a lawsuit page is taken under Xvfb when it is there.
#include "workspacefixture.h"

#include "workspace/tree/treeimages.h"
#include "workspace/widgets/lawsuitworkspace.h"
#include "workspace/page/widgets/pagemenu.h"
#include "workspace/page/widgets/pagetools.h"
#include "workspace/page/widgets/pageviewer.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/fieldnames.h"

#include "core/tests/offscreentest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QPainter>
#include <QTextBlock>

using namespace workspace;
using workspace::test::FixtureSession;

namespace {

// Fields are folder code, court code and key. The tests expect this record to start unseen.
const storage::LawsuitId kUnseen{9, 7, QStringLiteral("TJ.1453435-92.2023.8.26.0002")};
// Tests expect this record's page to have the phase link and more than one printed page.
const storage::LawsuitId kRich{2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990")};

class Workspace : public core::test::OffscreenTest {
protected:
  void SetUp() override
  {
    // Without the fixture's data nothing below can run.
    ASSERT_TRUE(fx.opened);
    window.resize(1200, 800);
    auto* layout = new QHBoxLayout(&window);
    treePane = new QWidget;
    pagePane = new QWidget;
    // Constructing a layout with the pane as parent installs it on the pane, which the addWidget
    // calls below rely on.
    new QHBoxLayout(treePane);
    new QHBoxLayout(pagePane);
    layout->addWidget(treePane, 1);
    layout->addWidget(pagePane, 3);
    // The workspace is built after both panes exist and is given them.
    ws = std::make_unique<LawsuitWorkspace>(fx.dados(), fx.courts, fx.inst.prompt, treePane, pagePane);
    treePane->layout()->addWidget(ws->tree());
    pagePane->layout()->addWidget(ws->viewer());
    // Clicks need real geometry, so the window is shown and exposed before the tree is loaded.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ws->reloadTree();
  }

  QModelIndex indexOf(const storage::LawsuitId& id)
  {
    TreeNode* n = ws->model().localizaPorCodigos(id.folder, id.court, id.key);
    return ws->model().indexOf(n);
  }

  // Clicks a node as the user does.
  void click(const QModelIndex& index, Qt::KeyboardModifiers mods = Qt::NoModifier)
  {
    // Expanding every ancestor gives the node a non-empty visualRect.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
      ws->tree()->expand(p);
    ws->tree()->scrollTo(index);
    // Lets the view lay out after expanding and scrolling, before its rectangle is read.
    QApplication::processEvents();
    const QRect r = ws->tree()->visualRect(index);
    // On the node's text, which the user sees (a row wider than the pane
    // scrolls sideways, so its middle may lie outside the view).
    QTest::mouseClick(ws->tree()->viewport(), Qt::LeftButton, mods, QPoint(r.left() + 40, r.center().y()));
    QApplication::processEvents();
  }

  // Returns nullopt when the key is not in the table, and false when the field has no value.
  std::optional<bool> seen(const storage::LawsuitId& id)
  {
    storage::DataSet& p = fx.dados().processo();
    // The key index must be selected before seek.
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    if (!p.seek(id.indexKey()))
      return std::nullopt;
    return p.logical(storage::processo::Visto).value_or(false);
  }

  // Members are destroyed in reverse: ws first, then window with its panes and widgets, and fx
  // last.
  FixtureSession fx;
  QWidget window;
  QWidget* treePane = nullptr;
  QWidget* pagePane = nullptr;
  std::unique_ptr<LawsuitWorkspace> ws;
};

TEST_F(Workspace, ClickingALawsuitShowsItsPageAndMarksItSeen)
{
  // Before any selection, the viewer shows the home page.
  EXPECT_TRUE(ws->viewer()->toPlainText().contains(QStringLiteral("compromisso")));  // the home page
  const QModelIndex i = indexOf(kUnseen);
  ASSERT_TRUE(i.isValid());

  // The program's selection: the page, but no seen mark.
  ws->tree()->selectNode(TreeModel::nodeOf(i));
  QApplication::processEvents();
  // The page shows the number without the part before the first dot.
  EXPECT_TRUE(ws->viewer()->toPlainText().contains(QStringLiteral("1453435-92.2023.8.26.0002")));
  EXPECT_EQ(seen(kUnseen), std::optional<bool>(false));
  EXPECT_TRUE(ws->tools()->printAction()->isEnabled());

  // Clearing the selection first makes the click a new selection.
  ws->tree()->clearSelection();
  click(i);
  EXPECT_EQ(ws->tree()->selectedNodes(), std::vector<TreeNode*>{TreeModel::nodeOf(i)});
  EXPECT_TRUE(ws->viewer()->toPlainText().contains(QStringLiteral("1453435-92.2023.8.26.0002")));
  // Only the user's click writes the seen mark and clears the node's overlay.
  EXPECT_EQ(seen(kUnseen), std::optional<bool>(true));
  EXPECT_EQ(TreeModel::nodeOf(i)->overlay, TreeOverlay::kNone);
}

TEST_F(Workspace, RemovingTheSelectedLawsuitSelectsANeighbourAndItsPage)
{
  const QModelIndex i = indexOf(kRich);
  ASSERT_TRUE(i.isValid());
  // The pointer is not used after removeNode.
  TreeNode* removed = TreeModel::nodeOf(i);
  ws->tree()->selectNode(removed);
  QApplication::processEvents();
  ASSERT_TRUE(ws->viewer()->toPlainText().contains(QStringLiteral("8598935-12.2016.8.17.0990")));

  ws->model().removeNode(removed);
  QApplication::processEvents();
  const std::vector<TreeNode*> now = ws->tree()->selectedNodes();
  // Exactly one neighbour takes over the selection.
  ASSERT_EQ(now.size(), 1u);
  EXPECT_FALSE(ws->viewer()->toPlainText().contains(QStringLiteral("8598935-12.2016.8.17.0990")));
  // section(u'.', 1) drops everything up to the first dot: PJ.8598935-12.2016.8.17.0990 becomes
  // 8598935-12.2016.8.17.0990, the form the page shows.
  if (now.front()->isLawsuit())
    EXPECT_TRUE(ws->viewer()->toPlainText().contains(now.front()->text.section(u'.', 1)));
}

TEST_F(Workspace, OnlyLawsuitsShareAMultiSelectionAndTheRootStaysOpen)
{
  const QModelIndex a = indexOf(kUnseen);
  // A second lawsuit in the same folder 9, under court 12.
  const QModelIndex b = indexOf({9, 12, QStringLiteral("NJ.4859217-87.2020.5.02.0001")});
  click(a);
  click(b, Qt::ControlModifier);
  EXPECT_EQ(ws->tree()->selectedNodes().size(), 2u);
  const QModelIndex folder = a.parent().parent();
  // Ctrl-clicking the folder must not join it to a lawsuit selection.
  click(folder, Qt::ControlModifier);
  const std::vector<TreeNode*> sel = ws->tree()->selectedNodes();
  EXPECT_EQ(sel.size(), 2u);
  for (TreeNode* n : sel)
    EXPECT_TRUE(n->isLawsuit());

  const QModelIndex root = ws->model().indexOf(ws->model().root());
  // Asks the view to collapse the root; it stays open, while the folder and group that click had
  // opened close.
  ws->tree()->collapse(root);
  QApplication::processEvents();
  EXPECT_TRUE(ws->tree()->isExpanded(root));
  EXPECT_FALSE(ws->tree()->isExpanded(folder));
  EXPECT_FALSE(ws->tree()->isExpanded(a.parent()));
}

TEST_F(Workspace, PageLinksReportTheirAddressAsWritten)
{
  ws->tree()->selectNode(ws->model().localizaPorCodigos(kRich.folder, kRich.court, kRich.key));
  QApplication::processEvents();
  // The spy is attached after the selection, so it counts only the click.
  QSignalSpy links(ws.get(), &LawsuitWorkspace::linkClicked);
  // The phase link is the text "Atribuir uma Fase ao processo".
  QTextCursor c = ws->viewer()->document()->find(QStringLiteral("Atribuir uma Fase"));
  ASSERT_FALSE(c.isNull());
  // Moving the cursor to the match and making it visible scrolls the link into view.
  ws->viewer()->setTextCursor(c);
  ws->viewer()->ensureCursorVisible();
  QApplication::processEvents();
  QTextCursor mid(c);
  // Three characters into the match, so the click falls inside the link text.
  mid.setPosition(c.selectionStart() + 3);
  const QPoint at = ws->viewer()->cursorRect(mid).center();
  QTest::mouseClick(ws->viewer()->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(links.count(), 1);
  // The address is the one written on the link.
  EXPECT_EQ(links.at(0).at(0).toString(), QStringLiteral("fase:"));
}

TEST_F(Workspace, FindCopyAndPrintWorkOnThePage)
{
  ws->tree()->selectNode(ws->model().localizaPorCodigos(kRich.folder, kRich.court, kRich.key));
  QApplication::processEvents();
  // The oldest movements are not among the first 15 rows: find builds the
  // page again with all of them.
  const QString oldest = ws->viewer()->toPlainText();
  storage::DataSet& p = fx.dados().processo();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(p.seek(kRich.indexKey()));
  const QString tramita = p.memo(storage::processo::Tramita);
  // Takes the 10 characters that begin 6 characters after the last "Dt_" in Tramita.
  const QString lastDate = tramita.mid(tramita.lastIndexOf(QStringLiteral("Dt_")) + 6, 10);
  // The date must be missing from the first page, or the search below would prove nothing.
  ASSERT_FALSE(oldest.contains(lastDate)) << lastDate.toStdString();
  // findText rebuilds the page with every movement and selects the match.
  EXPECT_TRUE(ws->tools()->findText(lastDate));
  EXPECT_EQ(ws->viewer()->textCursor().selectedText(), lastDate);
  EXPECT_TRUE(ws->viewer()->toPlainText().contains(lastDate));
  EXPECT_FALSE(ws->tools()->findText(QStringLiteral("texto que não existe em lugar nenhum")));

  ws->tools()->copyWholePage();
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("8598935-12.2016.8.17.0990")));

  const auto pdfPages = [&](int from, int to) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Each range gets its own file in the fixture's root folder.
    const QString pdf = fx.inst.root.filePath(QStringLiteral("page-%1-%2.pdf").arg(from).arg(to));
    printer.setOutputFileName(pdf);
    ws->tools()->printRange(printer, from, to);
    QFile f(pdf);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Page objects are counted by "/Type /Page" followed by newline, CR or space, so "/Type
    // /Pages" is not counted.
    return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
  };
  QPrinter counting(QPrinter::HighResolution);
  counting.setOutputFormat(QPrinter::PdfFormat);
  // A separate printer is used only to lay out the document and count its pages.
  const int pages = ws->viewer()->pageCount(counting);
  EXPECT_GE(pages, 2);
  // The range 0 to 0 prints every page.
  EXPECT_EQ(pdfPages(0, 0), pages);
  EXPECT_EQ(pdfPages(2, 2), 1);
}

// Ctrl+T is the page's "Selecionar tudo" while the page has the focus, and
// the window's command (the main window's "Atualização de processos")
// elsewhere: one meaning at a time, never both, never neither.
TEST_F(Workspace, CtrlTSelectsThePageWhileThePageHasTheFocus)
{
  // A window-wide Ctrl+T action stands in for the main window's command.
  QAction update(QStringLiteral("Atualização de processos"), &window);
  update.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  window.addAction(&update);
  QSignalSpy updates(&update, &QAction::triggered);
  ws->tree()->selectNode(ws->model().localizaPorCodigos(kRich.folder, kRich.court, kRich.key));
  QApplication::processEvents();

  // The window must be active for the focus and the shortcut to reach it.
  window.activateWindow();
  ws->viewer()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws->viewer()->hasFocus(); }));
  QTest::keyClick(ws->viewer(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(updates.count(), 0);
  const QTextCursor selection = ws->viewer()->textCursor();
  EXPECT_EQ(selection.selectionStart(), 0);
  // characterCount includes the document's final paragraph separator, hence the -1.
  EXPECT_EQ(selection.selectionEnd(), ws->viewer()->document()->characterCount() - 1);

  ws->tree()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws->tree()->hasFocus(); }));
  // With the tree focused, the same key goes to the window action, exactly once.
  QTest::keyClick(ws->tree(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(updates.count(), 1);
}

// A folder or a court group is no blank page: its name and its counts, the
// same as a walk over the table gives.
TEST_F(Workspace, FolderAndCourtGroupShowTheirOwnPage)
{
  TreeNode* lawsuit = ws->model().localizaPorCodigos(kUnseen.folder, kUnseen.court, kUnseen.key);
  ASSERT_NE(lawsuit, nullptr);
  struct Expected {
    TreeNode* node;
    int court;  // 0: the whole folder
  };
  // One case is the court group, filtered by court; the other is the whole folder, court 0.
  for (const Expected& e : {Expected{lawsuit->parent, kUnseen.court}, Expected{lawsuit->parent->parent, 0}}) {
    SCOPED_TRACE(e.node->text.toStdString());
    int lawsuits = 0, unseen = 0;
    storage::DataSet& p = fx.dados().processo();
    // Walks every record from top to eof to count independently of the tree.
    for (bool more = p.top(); more && !p.eof(); more = p.skip()) {
      if (p.integer(storage::processo::CodPasta) != kUnseen.folder ||
          (e.court > 0 && p.integer(storage::processo::CodTrib) != e.court))
        continue;
      ++lawsuits;
      // A record without a Visto value counts as seen here.
      unseen += !p.logical(storage::processo::Visto).value_or(true);
    }
    // A zero count would make the page check prove nothing.
    ASSERT_GT(lawsuits, 0);
    ASSERT_GT(unseen, 0);
    ws->tree()->selectNode(e.node);
    QApplication::processEvents();
    const QString page = ws->viewer()->toPlainText();
    EXPECT_TRUE(page.contains(e.node->text)) << page.toStdString();
    // Label and count may be separated by a tab or a newline in the page's plain text.
    EXPECT_TRUE(page.contains(QStringLiteral("Processos\t%1").arg(lawsuits)) ||
                page.contains(QStringLiteral("Processos\n%1").arg(lawsuits)))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Com novidades não vistas\t%1").arg(unseen)) ||
                page.contains(QStringLiteral("Com novidades não vistas\n%1").arg(unseen)))
        << page.toStdString();
  }
}

// The rebuild after an update run leaves the user on the lawsuit they were
// reading, with its page.
TEST_F(Workspace, RebuildKeepsTheShownLawsuitSelected)
{
  ws->tree()->selectNode(ws->model().localizaPorCodigos(kRich.folder, kRich.court, kRich.key));
  QApplication::processEvents();
  ASSERT_TRUE(ws->viewer()->toPlainText().contains(QStringLiteral("8598935-12.2016.8.17.0990")));
  // The rebuild makes new nodes, so the check below compares the current node's text.
  ws->controller().recarregaArvoreMantendoProcesso();
  QApplication::processEvents();
  TreeNode* current = TreeModel::nodeOf(ws->tree()->currentIndex());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text, kRich.key);
  EXPECT_TRUE(ws->viewer()->toPlainText().contains(QStringLiteral("8598935-12.2016.8.17.0990")));
}

TEST_F(Workspace, PageMenuFollowsTheSelectedLawsuit)
{
  // The middle lawsuit of the fixture's link chain has both links.
  const storage::LawsuitId middle{5, 101, QStringLiteral("01.9831097-54.2015.4.05.8300")};
  ws->tree()->selectNode(ws->model().localizaPorCodigos(middle.folder, middle.court, middle.key));
  QApplication::processEvents();
  PageMenu* menu = ws->pageMenu();
  // Both actions are marked available before preparePageMenu decides their state.
  menu->markAvailable(menu->linkDerived);
  menu->markAvailable(menu->showDerived);
  ws->preparePageMenu();
  EXPECT_TRUE(menu->linkDerived->isVisible());
  EXPECT_FALSE(menu->linkDerived->isEnabled());  // it has a derived lawsuit already
  EXPECT_TRUE(menu->showDerived->isEnabled());
  EXPECT_FALSE(menu->showOriginating->isEnabled());  // not connected by anyone
  EXPECT_TRUE(ws->tools()->copyAllAction()->isEnabled());

  // With the root selected, the lawsuit-only actions must be hidden or disabled.
  ws->tree()->selectNode(ws->model().root());
  QApplication::processEvents();
  ws->preparePageMenu();
  EXPECT_FALSE(menu->linkDerived->isVisible());
  EXPECT_FALSE(ws->tools()->copyAction()->isVisible());
  EXPECT_FALSE(ws->tools()->copyAllAction()->isEnabled());
}

// ---- screenshot ------------------------------------------------------------------

QString screenshotPath()
{
  // The path lies under the build folder, whose location is given at compile time.
  return QStringLiteral(PLEITOR_BINARY_DIR "/workspace/screenshots/lawsuit-page.png");
}

TEST_F(Workspace, ScreenshotChild)
{
  // Runs only in the child started by Screenshot.LawsuitPageUnderXvfb, which sets this variable.
  if (!qEnvironmentVariableIsSet("PLEITOR_SCREENSHOT_CHILD"))
    GTEST_SKIP() << "run by Screenshot.LawsuitPageUnderXvfb";
  QDir().mkpath(QFileInfo(screenshotPath()).path());
  // Gives the window time to paint before it is grabbed.
  QTest::qWait(200);
  // The home page is grabbed first, before any lawsuit is selected.
  window.grab().save(QString(screenshotPath()).replace(QStringLiteral("lawsuit-page"), QStringLiteral("home-page")));
  // Every box of the page: phase, error, hearing, annotations.
  storage::DataSet& p = fx.dados().processo();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(p.seek(kRich.indexKey()));
  // Filling phase, hearing, error and annotation fields makes each box of the page appear.
  p.edit();
  p.setText(storage::processo::Fase, QStringLiteral("Execução"));
  p.setDate(storage::processo::DtProxAud, QDate::currentDate().addDays(30));
  p.setText(storage::processo::HrProxAud, QStringLiteral("14:00"));
  p.setText(storage::processo::Erro, QStringLiteral("ERRO_SITE"));
  p.setText(storage::processo::DtErro, QStringLiteral("2024-01-14T18:29:32.144-03:00"));
  p.setText(storage::processo::MsgErro, QStringLiteral("Site do tribunal fora do ar ou em manutenção"));
  p.setMemo(storage::processo::Anotacao, QStringLiteral("chave= ") + kRich.indexKey()
                            + QStringLiteral("&Anotacao\r\n\tDocumentos originais na pasta física nº 123.\r\n"
                                             "Cliente ligou em 28/09/2015 pedindo posição do processo.\r\n"));
  ASSERT_TRUE(p.post());
  // The tree is reloaded so the edited record is read again, and the lawsuit is then selected
  // anew.
  ws->reloadTree();
  ws->tree()->selectNode(ws->model().localizaPorCodigos(kRich.folder, kRich.court, kRich.key));
  QApplication::processEvents();
  QTest::qWait(300);
  QDir().mkpath(QFileInfo(screenshotPath()).path());
  ASSERT_TRUE(window.grab().save(screenshotPath()));
  // The whole page as the viewer lays it out, for a look at what is below the fold.
  QTextDocument* doc = ws->viewer()->document();
  // The image is as wide as the viewport and as tall as the laid-out document, so the whole page
  // fits.
  QImage full(ws->viewer()->viewport()->width(), int(doc->size().height()), QImage::Format_RGB32);
  full.fill(Qt::white);
  QPainter painter(&full);
  doc->drawContents(&painter);
  painter.end();
  full.save(QString(screenshotPath()).replace(QStringLiteral(".png"), QStringLiteral("-full.png")));
}

TEST(Screenshot, LawsuitPageUnderXvfb)
{
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty())
    GTEST_SKIP() << "xvfb-run is not installed";
  // Removing the old file means the exists check at the end proves this run made it.
  QFile::remove(screenshotPath());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PLEITOR_SCREENSHOT_CHILD"), QStringLiteral("1"));
  // The xcb platform uses the X server that xvfb-run starts, not the offscreen platform.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  child.setProcessEnvironment(env);
  // xvfb-run picks a free display (-a), passes the screen size to the server (-s), and runs this
  // test binary, found through /proc/self/exe, filtered to the child test.
  child.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x900x24"),
                     QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                     QStringLiteral("--gtest_filter=Workspace.ScreenshotChild")});
  // Waits up to two minutes for the child.
  ASSERT_TRUE(child.waitForFinished(120000));
  // On failure, the child's output is shown.
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString() << child.readAllStandardOutput().toStdString();
  EXPECT_TRUE(QFile::exists(screenshotPath()));
}

}  // namespace
