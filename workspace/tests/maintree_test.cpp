// The main lawsuit tree on the fixture installation: what the build shows,
// the pictures and overlays, the seen marks (only the user's own selection
// or click), the commands of the pop-up menus, the orderings, the move by
// drop, and rebuilds asked for while a selection is handled.
#include "workspacefixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/treeorder.h"

#include "storage/fieldnames.h"

#include "core/config.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace workspace;
using workspace::test::FixtureSession;
using workspace::test::RecordingPageHost;

namespace {

// Declaration order is construction order, so tree comes last and gets live references to
// everything above it. argc must outlive app, because QCoreApplication keeps a reference to it.
// The event loop is needed by the spies and by processEvents.
class MainTree : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
  }

  void build() { tree.recarregaArvore(); }

  // The keys used here are plain ASCII, so Latin-1 conversion keeps them unchanged.
  TreeNode* lawsuit(int folder, int court, const char* key)
  {
    return model.localizaPorCodigos(folder, court, QString::fromLatin1(key));
  }

  // VISTO as stored.
  std::optional<bool> seenInTable(const storage::LawsuitId& id)
  {
    storage::DataSet& p = fx.dados().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    if (!p.seek(id.indexKey()))
      return std::nullopt;
    return p.logical(storage::processo::Visto).value_or(false);
  }

  // Counts lawsuit nodes over the whole model; each bool adds 0 or 1.
  int lawsuitCount()
  {
    int n = 0;
    for (TreeNode* node : model.nodesInOrder())
      n += node->isLawsuit();
    return n;
  }

  int argc = 0;
  QCoreApplication app{argc, nullptr};
  FixtureSession fx;
  TreeModel model;
  RecordingPageHost page;
  LawsuitTreeController tree{fx.dados(), model, fx.courts, fx.inst.prompt, page};
};

TEST_F(MainTree, BuildShowsEveryLawsuitWithAFolderAndKeepsUnknownCourtsReachable)
{
  // The first lawsuit is left out of the tree, because its folder is gone. The second is shown
  // under a group titled with the bare court code.
  fx.addLawsuit(4, 7, QStringLiteral("TJ.SEM-PASTA"));    // folder 4 was deleted
  fx.addLawsuit(1, 777, QStringLiteral("TJ.SEM-ORGAO"));  // court unknown to the catalogue
  build();

  ASSERT_NE(model.root(), nullptr);
  EXPECT_EQ(model.root()->text, QStringLiteral("Processos"));
  EXPECT_EQ(model.root()->childCount(), 8);
  // The unmodified fixture shows 400 lawsuits; the row with the unknown court makes it 401, and
  // the row without a folder adds nothing.
  EXPECT_EQ(lawsuitCount(), 401);
  EXPECT_EQ(model.localizaNumero(QStringLiteral("TJ.SEM-PASTA")), nullptr);

  TreeNode* orphan = model.localizaNumero(QStringLiteral("TJ.SEM-ORGAO"));
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->parent->text, QStringLiteral("777"));
  // A court counts as in use whether it is named by the bare code or by its catalogue name.
  EXPECT_TRUE(tree.tribunalEmUso(QStringLiteral("777")));
  EXPECT_TRUE(tree.tribunalEmUso(QStringLiteral("Tribunal de Justiça de São Paulo")));

  // It opens and is marked seen by the user's click like any other.
  tree.selectionChanged({orphan}, true);
  ASSERT_EQ(page.shown.size(), 1u);
  EXPECT_EQ(page.shown[0], (storage::LawsuitId{1, 777, QStringLiteral("TJ.SEM-ORGAO")}));
  EXPECT_EQ(seenInTable({1, 777, QStringLiteral("TJ.SEM-ORGAO")}), std::optional<bool>(true));
  EXPECT_EQ(orphan->overlay, TreeOverlay::kNone);
}

TEST_F(MainTree, PicturesAndOverlaysFollowEachRecord)
{
  build();
  // Each record chooses its picture and its overlay. The selected picture is always the same as
  // the normal one.
  struct Case {
    int folder, court;
    const char* key;
    int image, overlay;
  } cases[] = {
      {9, 7, "TJ.1453435-92.2023.8.26.0002", TreeImage::kPush3Queried, TreeOverlay::kLawsuitNews},
      {8, 20, "01.4739341-31.2016.4.03.6114", TreeImage::kNeverQueried, TreeOverlay::kNone},
      {6, 101, "01.0384000-53.2013.4.05.8300", TreeImage::kQueried, TreeOverlay::kLawsuitNews},
      {6, 7, "01.4347527-17.2013.8.26.0011", TreeImage::kQueried, TreeOverlay::kError},
      {6, 101, "PJ.5745277-61.2017.4.05.8302", TreeImage::kNeverQueried, TreeOverlay::kNone},
      {1, 12, "PJ.0197588-61.2017.5.02.0382", TreeImage::kPush1Never, TreeOverlay::kNone},
      {8, 7, "TJ.6104843-59.2010.8.26.0002", TreeImage::kPush2Queried, TreeOverlay::kNone},
      {2, 26, "TJ.2882308-69.2010.8.17.0990", TreeImage::kPush3Never, TreeOverlay::kNone},
      {3, 7, "01.7117844-86.2013.8.26.0100", TreeImage::kSuspended, TreeOverlay::kLawsuitNews},
      {5, 101, "PJ.3089317-16.2011.4.05.8400", TreeImage::kSuspended, TreeOverlay::kNone},
  };
  for (const Case& c : cases) {
    TreeNode* n = lawsuit(c.folder, c.court, c.key);
    ASSERT_NE(n, nullptr) << c.key;
    EXPECT_EQ(n->image, c.image) << c.key;
    EXPECT_EQ(n->selectedImage, c.image) << c.key;
    EXPECT_EQ(n->overlay, c.overlay) << c.key;
  }
  // Folder 6: nothing unseen at TJSP, unseen lawsuits at TRF5.
  TreeNode* tjsp6 = lawsuit(6, 7, "01.4347527-17.2013.8.26.0011")->parent;
  // A court group's overlay is court news only while one of its lawsuits is unseen. The folder
  // shows folder news if any of its groups does.
  TreeNode* trf5of6 = lawsuit(6, 101, "01.0384000-53.2013.4.05.8300")->parent;
  EXPECT_EQ(tjsp6->overlay, TreeOverlay::kNone);
  EXPECT_EQ(trf5of6->overlay, TreeOverlay::kCourtNews);
  EXPECT_EQ(tjsp6->parent->overlay, TreeOverlay::kFolderNews);
  EXPECT_EQ(tjsp6->image, TreeImage::kCourt);
  EXPECT_EQ(tjsp6->parent->image, TreeImage::kFolder);
}

TEST_F(MainTree, OnlyTheUsersOwnSelectionOrClickMarksALawsuitSeen)
{
  build();
  const storage::LawsuitId id{9, 7, QStringLiteral("TJ.1453435-92.2023.8.26.0002")};
  TreeNode* n = lawsuit(9, 7, "TJ.1453435-92.2023.8.26.0002");

  // A selection that is not the user's still opens the page, but VISTO stays false and the news
  // overlay stays.
  tree.selectionChanged({n}, false);  // a refresh or a command
  EXPECT_EQ(page.shown.size(), 1u);
  EXPECT_EQ(seenInTable(id), std::optional<bool>(false));
  EXPECT_EQ(n->overlay, TreeOverlay::kLawsuitNews);
  // This rerun is treated as the program's own, so the lawsuit is still not marked seen.
  tree.atualizaArvoreDeProcessos();  // reruns the handler as the program
  EXPECT_EQ(seenInTable(id), std::optional<bool>(false));

  tree.selectionChanged({n}, true);
  EXPECT_EQ(seenInTable(id), std::optional<bool>(true));
  EXPECT_EQ(n->overlay, TreeOverlay::kNone);
  EXPECT_EQ(n->parent->overlay, TreeOverlay::kCourtNews);  // four more unseen there
  EXPECT_TRUE(fx.inst.logHas(QStringLiteral("visto")));

  // Seeing every unseen lawsuit of folder 6 by clicks clears its court and
  // folder marks, and only then.
  TreeNode* folder6 = lawsuit(6, 7, "01.4347527-17.2013.8.26.0011")->parent->parent;
  // Collects the unseen lawsuits of folder 6 across all its groups; there are 18.
  std::vector<TreeNode*> unseen;
  for (const auto& g : folder6->children)
    for (const auto& l : g->children)
      if (l->overlay == TreeOverlay::kLawsuitNews)
        unseen.push_back(l.get());
  ASSERT_EQ(unseen.size(), 18u);
  // The folder mark is checked before each click. It must still be set while any lawsuit is
  // unseen, and clear only after the 18th click.
  for (size_t i = 0; i < unseen.size(); ++i) {
    EXPECT_EQ(folder6->overlay, TreeOverlay::kFolderNews) << i;
    tree.clicked(unseen[i]);
    EXPECT_FALSE(TreeOverlay::isNews(unseen[i]->overlay));  // none, or the error mark
  }
  EXPECT_EQ(folder6->overlay, TreeOverlay::kNone);
  for (const auto& g : folder6->children)
    EXPECT_EQ(g->overlay, TreeOverlay::kNone) << g->text.toStdString();
}

TEST_F(MainTree, CommandsOnSelectedLawsuits)
{
  build();
  // The lawsuit starts seen, with the push-2 queried picture.
  const storage::LawsuitId a{8, 7, QStringLiteral("TJ.6104843-59.2010.8.26.0002")};
  TreeNode* na = lawsuit(8, 7, "TJ.6104843-59.2010.8.26.0002");
  ASSERT_EQ(na->overlay, TreeOverlay::kNone);

  // Not seen: node, court and folder marked; the table says so.
  tree.markNotSeen({na});
  // VISTO is written false, and the news mark goes up through the court group to the folder.
  EXPECT_EQ(seenInTable(a), std::optional<bool>(false));
  EXPECT_EQ(na->overlay, TreeOverlay::kLawsuitNews);
  EXPECT_EQ(na->parent->overlay, TreeOverlay::kCourtNews);
  EXPECT_EQ(na->parent->parent->overlay, TreeOverlay::kFolderNews);

  // Suspend and reactivate: picture 7 keeps the unseen overlay.
  tree.toggleSuspended({na});
  // Suspending swaps the picture but keeps the unseen overlay. The second toggle brings back the
  // push-2 picture.
  EXPECT_EQ(na->image, TreeImage::kSuspended);
  EXPECT_EQ(na->overlay, TreeOverlay::kLawsuitNews);
  EXPECT_TRUE(tree.currentSuspended());
  tree.toggleSuspended({na});
  EXPECT_EQ(na->image, TreeImage::kPush2Queried);

  // A lawsuit deleted behind the tree's back: the commands do nothing.
  const storage::LawsuitId gone{8, 7, QStringLiteral("TJ.6104843-59.2010.8.26.0002")};
  {
    // The row is deleted straight from PROCESSO while the node stays in the tree.
    storage::DataSet& p = fx.dados().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    ASSERT_TRUE(p.seek(gone.indexKey()));
    ASSERT_TRUE(p.remove());
  }
  // With the row gone, neither command changes the picture, and neither writes a new row back.
  const int imageBefore = na->image;
  tree.toggleSuspended({na});
  tree.markNotSeen({na});
  EXPECT_EQ(na->image, imageBefore);
  EXPECT_FALSE(seenInTable(gone).has_value());
}

TEST_F(MainTree, MarkAllSeenClearsTheFolderAndRebuilds)
{
  build();
  // The spy is attached before the command, so exactly one rebuild is seen.
  QSignalSpy rebuilt(&tree, &LawsuitTreeController::rebuilt);
  // An empty court name makes localizaGrupo look for a folder node by its name.
  TreeNode* folder9 = model.localizaGrupo({}, QStringLiteral("_NOVOS_PUSH"));
  ASSERT_NE(folder9, nullptr);
  tree.markAllSeen(folder9);
  EXPECT_EQ(rebuilt.count(), 1);
  // The folder is looked up again after the rebuild before its marks are checked.
  folder9 = model.localizaGrupo({}, QStringLiteral("_NOVOS_PUSH"));
  EXPECT_EQ(folder9->overlay, TreeOverlay::kNone);
  for (const auto& g : folder9->children)
    for (const auto& l : g->children)
      EXPECT_EQ(seenInTable(tree.lawsuitOf(l.get())), std::optional<bool>(true));
  EXPECT_TRUE(fx.inst.logHas(QStringLiteral("[_NOVOS_PUSH] 9 (Marca todos como visto)")));
  // Other folders keep their marks.
  EXPECT_EQ(model.localizaGrupo({}, QStringLiteral("Trabalhista"))->overlay, TreeOverlay::kFolderNews);
}

TEST_F(MainTree, SortSettingChoosesTheLawsuitOrder)
{
  // With the by-year order, each group's lawsuits in the first and fourth folders must have
  // non-increasing sort keys.
  fx.inst.config().setTreeSortOrder(TreeOrder::kByYear);
  build();
  for (TreeNode* folder : {model.root()->child(0), model.root()->child(3)}) {
    for (const auto& g : folder->children)
      for (int i = 1; i < g->childCount(); ++i)
        EXPECT_GE(TreeOrder::sortKey(g->child(i - 1)->text, TreeOrder::kByYear),
                  TreeOrder::sortKey(g->child(i)->text, TreeOrder::kByYear));
  }
  // Folders by name, ignoring case.
  for (int i = 1; i < model.root()->childCount(); ++i)
    EXPECT_LE(model.root()->child(i - 1)->text.compare(model.root()->child(i)->text, Qt::CaseInsensitive), 0);

  // ordenaArvore applies the by-text setting. The first group's lawsuits then follow
  // case-insensitive text order.
  fx.inst.config().setTreeSortOrder(TreeOrder::kByText);
  tree.ordenaArvore();
  const TreeNode* g = model.root()->child(0)->child(0);
  for (int i = 1; i < g->childCount(); ++i)
    EXPECT_LE(g->child(i - 1)->text.compare(g->child(i)->text, Qt::CaseInsensitive), 0);
}

TEST_F(MainTree, DropMovesTheLawsuitToAnotherFolderAfterAsking)
{
  build();
  TreeNode* n = lawsuit(6, 7, "01.4347527-17.2013.8.26.0011");
  // The drop moves the current node.
  tree.defineNoAtual(n);
  TreeNode* ownFolder = n->parent->parent;
  TreeNode* family = model.localizaGrupo({}, QStringLiteral("Família"));
  // A drop on the lawsuit's own folder, on its court group or on the root is refused. A drop on
  // another folder is accepted.
  EXPECT_FALSE(tree.acceptsLawsuitDrop(ownFolder));
  EXPECT_FALSE(tree.acceptsLawsuitDrop(n->parent));
  EXPECT_FALSE(tree.acceptsLawsuitDrop(model.root()));
  EXPECT_TRUE(tree.acceptsLawsuitDrop(family));

  // Answering No to the question leaves the lawsuit where it was, and dropLawsuit returns false.
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  EXPECT_FALSE(tree.dropLawsuit(family));
  EXPECT_EQ(lawsuit(6, 7, "01.4347527-17.2013.8.26.0011"), n);

  QSignalSpy select(&tree, &LawsuitTreeController::selectNodeRequested);
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  EXPECT_TRUE(tree.dropLawsuit(family));
  EXPECT_EQ(fx.inst.prompt.messages().back().text,
            QStringLiteral("Tem certeza que deseja mover o processo para a pasta Família"));
  EXPECT_EQ(lawsuit(6, 7, "01.4347527-17.2013.8.26.0011"), nullptr);
  // The lawsuit now sits in folder 3 under TJSP. It keeps its error overlay, stays seen, and is
  // asked to be selected once.
  TreeNode* moved = lawsuit(3, 7, "01.4347527-17.2013.8.26.0011");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->parent->text, QStringLiteral("Tribunal de Justiça de São Paulo"));
  EXPECT_EQ(moved->overlay, TreeOverlay::kError);
  EXPECT_EQ(seenInTable({3, 7, QStringLiteral("01.4347527-17.2013.8.26.0011")}), std::optional<bool>(true));
  EXPECT_EQ(select.count(), 1);
}

TEST_F(MainTree, RebuildAskedDuringASelectionRunsAfterTheHandler)
{
  build();
  QSignalSpy rebuilt(&tree, &LawsuitTreeController::rebuilt);
  TreeNode* n = lawsuit(9, 7, "TJ.1453435-92.2023.8.26.0002");
  const TreeNode* rootBefore = model.root();
  // onShow runs inside the selection handler. A rebuild asked for there is deferred, so the root
  // and the node are unchanged while the handler runs.
  page.onShow = [&](const storage::LawsuitId&) {
    tree.recarregaArvore();
    // Nothing moved under the handler's feet.
    EXPECT_EQ(model.root(), rootBefore);
    EXPECT_EQ(lawsuit(9, 7, "TJ.1453435-92.2023.8.26.0002"), n);
  };
  tree.selectionChanged({n}, true);
  // The rebuild is pending and has not yet emitted, and the handler cleared the overlay on the old
  // nodes.
  EXPECT_TRUE(tree.rebuildPending());
  EXPECT_EQ(rebuilt.count(), 0);
  EXPECT_EQ(n->overlay, TreeOverlay::kNone);  // the handler finished on live nodes
  page.onShow = nullptr;
  // Running the event loop performs the deferred rebuild. It emits rebuilt once, leaves no current
  // node, and shows the fixture's 400 lawsuits.
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilt.count(), 1);
  EXPECT_FALSE(tree.rebuildPending());
  EXPECT_EQ(tree.currentNode(), nullptr);
  EXPECT_EQ(lawsuitCount(), 400);
}

TEST_F(MainTree, SelectionOfFoldersRootAndManyNodes)
{
  build();
  // A folder disables printing and opens no lawsuit, and the root sends the page home. Two
  // lawsuits at once add a single page call and open none.
  TreeNode* folder = model.root()->child(0);
  tree.selectionChanged({folder}, true);
  EXPECT_FALSE(page.printEnabled);
  EXPECT_TRUE(page.shown.empty());
  tree.selectionChanged({model.root()}, true);
  EXPECT_EQ(page.calls.back(), QStringLiteral("home"));
  const size_t before = page.calls.size();
  tree.selectionChanged({folder->child(0)->child(0), folder->child(0)->child(1)}, true);
  EXPECT_EQ(page.calls.size(), before + 1);  // only the situation text is forgotten
  EXPECT_TRUE(page.shown.empty());
}

}  // namespace
