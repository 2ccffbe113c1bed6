// Moving lawsuits to another folder on the fixture installation: into the
// folder they are in (nothing), into a folder without their court (the
// group is made and the dependants follow), the refusals, and the "Mover"
// command with several lawsuits and the following lawsuit selected again.
#include "workspacefixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/lawsuitmove.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/folderrecords.h"
#include "storage/memoheader.h"

#include <QSignalSpy>

using namespace workspace;

namespace {

const QString kTjsp = QStringLiteral("Tribunal de Justiça de São Paulo");
const QString kTributario = QStringLiteral("Tributário");
const QString kTrabalhista = QStringLiteral("Trabalhista");

// Every test needs the fixture installation open; SetUp stops the test at once if it is not.
// FixtureTree supplies the fx session, the tree controller and the model that the helpers use.
class LawsuitMoving : public ::testing::Test, protected workspace::test::FixtureTree {
protected:
  void SetUp() override { ASSERT_TRUE(fx.opened); }

  // The model is filled only by this reload, so tests call build before looking any node up.
  void build() { tree.recarregaArvore(); }

  storage::TmodDados& d() { return fx.dados(); }

  // Finds a lawsuit node by folder code, court code and key. A null result after a move shows the
  // lawsuit left that place in the tree.
  TreeNode* node(int folder, int court, const QString& key) { return model.localizaPorCodigos(folder, court, key); }

  // Seeks PROCESSO on its primary key. The answer therefore shows whether a row with that folder,
  // court and key exists, whatever the tree shows.
  bool inTable(const storage::LawsuitId& id)
  {
    storage::DataSet& p = d().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    return p.seek(id.indexKey());
  }

  // Counts the rows of a dependant table that its IXPROCESSO index files under the lawsuit's index
  // key.
  int rows(storage::DataSet& ds, const storage::LawsuitId& id)
  {
    return int(ds.recordsWithKey(QStringLiteral("IXPROCESSO"), id.indexKey()).size());
  }

  // Each call makes a fresh LawsuitMove on the same data, tree and recording prompt, so any
  // message it shows appears in fx.inst.prompt.
  LawsuitMove mover() { return LawsuitMove(d(), tree, fx.inst.prompt); }
};

TEST_F(LawsuitMoving, IntoItsOwnFolderNothingHappens)
{
  build();
  const storage::LawsuitId id{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")};
  TreeNode* n = node(id.folder, id.court, id.key);
  ASSERT_TRUE(tree.defineNoAtual(n));
  const int groups = n->parent->parent->childCount();
  // Folder 6 already holds the lawsuit. moveToFolder returns false, and run with a chooser
  // answering 6 must leave the node, the group count and the row as they were, without any
  // message.
  EXPECT_FALSE(mover().moveToFolder(6, kTributario));
  mover().run({n}, [](const MoveChoice&) { return std::optional<int>(6); });
  EXPECT_EQ(node(id.folder, id.court, id.key), n);
  EXPECT_EQ(n->parent->parent->childCount(), groups);
  EXPECT_TRUE(inTable(id));
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
}

TEST_F(LawsuitMoving, IntoAFolderWithoutItsCourtMakesTheGroupAndTakesTheDependants)
{
  build();
  const storage::LawsuitId from{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")};
  // The target keeps the court and key; only the folder code changes, from 6 to 1.
  const storage::LawsuitId to{1, 7, from.key};
  ASSERT_EQ(rows(d().agenda(), from), 1);
  ASSERT_EQ(rows(d().procsCliente(), from), 1);
  // Precondition: Trabalhista has no TJSP group yet, so the move has to create one.
  ASSERT_EQ(model.localizaGrupo(kTjsp, kTrabalhista), nullptr);
  QStringList moves;
  // Each move is recorded as old folder name, lawsuit number and new folder name, joined by bars.
  tree.setLawsuitMovedHook([&](const QString& oldFolder, const QString& number, const QString& newFolder) {
    moves << oldFolder + u'|' + number + u'|' + newFolder;
  });
  QSignalSpy select(&tree, &LawsuitTreeController::selectNodeRequested);
  ASSERT_TRUE(tree.defineNoAtual(node(from.folder, from.court, from.key)));

  // moveToFolder acts on the current node set just above and names the target folder by code and
  // by name.
  EXPECT_TRUE(mover().moveToFolder(1, kTrabalhista));

  EXPECT_FALSE(inTable(from));
  ASSERT_TRUE(inTable(to));
  // Every memo field of the moved row must carry a header that is valid for the new index key.
  for (storage::MemoKind kind : storage::MemoHeader::kAll)
    EXPECT_TRUE(storage::MemoHeader::isValid(d().processo().memo(storage::MemoHeader::fieldName(kind)), kind,
                                             to.indexKey()));
  // The lawsuit's one agenda row and its one client row are now filed under the new key, and none
  // remain under the old one.
  EXPECT_EQ(rows(d().agenda(), from), 0);
  EXPECT_EQ(rows(d().agenda(), to), 1);
  EXPECT_EQ(rows(d().procsCliente(), to), 1);

  // The new group holds only the moved lawsuit. That node becomes current and is asked to be
  // selected exactly once.
  TreeNode* group = model.localizaGrupo(kTjsp, kTrabalhista);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 1);
  TreeNode* moved = group->child(0);
  EXPECT_EQ(moved->text, from.key);
  EXPECT_EQ(node(from.folder, from.court, from.key), nullptr);
  EXPECT_EQ(node(to.folder, to.court, to.key), moved);
  EXPECT_EQ(tree.currentNode(), moved);
  ASSERT_EQ(select.count(), 1);
  EXPECT_EQ(select.last().at(0).value<TreeNode*>(), moved);
  EXPECT_EQ(moves, QStringList{QStringLiteral("Tributário|TJ.5134700-44.2014.8.26.0224|Trabalhista")});
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
  EXPECT_TRUE(d().integrityCheck().passed);
}

TEST_F(LawsuitMoving, RefusalsSayWhyAndChangeNothing)
{
  const storage::LawsuitId id{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")};
  // The same court and key are put in folder 1 before the tree is built, so the duplicate case
  // finds the lawsuit already in Trabalhista.
  fx.addLawsuit(1, 7, id.key);  // already in Trabalhista
  build();
  TreeNode* n = node(id.folder, id.court, id.key);
  // This folder node is added to the model only, with a TJSP group under it. It serves the case
  // where the target group's folder has no record.
  TreeNode* stray = model.adicionaPasta(QStringLiteral("Sem registro"));
  TreeNode* strayGroup = model.addNode(stray, kTjsp, 0);
  // Each case must return false, show exactly one error titled Atenção with the given text, and
  // leave the row and the node where they were.
  struct Case {
    const char* name;
    std::function<bool()> move;
    const char* message;
  } cases[] = {
      {"duplicate", [&] { return mover().moveToFolder(1, kTrabalhista); }, "Este processo já existe na pasta"},
      {"not a group", [&] { return mover().moveIntoGroup(model.root()); },
       "Não foi possível fazer a movimentação do processo"},
      {"folder without record", [&] { return mover().moveIntoGroup(strayGroup); },
       "Não foi possível localizar a pasta para a movimentação do processo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the prompt keeps the previous case's message out of the count of one.
    fx.inst.prompt.clear();
    // Each case starts with the same lawsuit as the current node.
    ASSERT_TRUE(tree.defineNoAtual(n));
    EXPECT_FALSE(c.move());
    ASSERT_EQ(fx.inst.prompt.messages().size(), 1);
    EXPECT_EQ(fx.inst.prompt.messages().at(0).kind, QStringLiteral("error"));
    EXPECT_EQ(fx.inst.prompt.messages().at(0).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(fx.inst.prompt.messages().at(0).text, QString::fromUtf8(c.message));
    EXPECT_TRUE(inTable(id));
    EXPECT_EQ(node(id.folder, id.court, id.key), n);
  }
}

TEST_F(LawsuitMoving, TheCommandMovesEverySelectedLawsuitAndSelectsTheFollowingOne)
{
  build();
  TreeNode* group = model.localizaGrupo(kTjsp, kTributario);
  ASSERT_NE(group, nullptr);
  // The first three lawsuits of the group are read below. The group must hold at least four.
  ASSERT_GE(group->childCount(), 4);
  const QString firstKey = group->child(0)->text;
  const QString followingKey = group->child(1)->text;
  const QString thirdKey = group->child(2)->text;
  ASSERT_TRUE(tree.defineNoAtual(group->child(0)));
  QSignalSpy select(&tree, &LawsuitTreeController::selectNodeRequested);

  MoveChoice shown;
  // The list mixes two lawsuits with a folder node, the group's parent. Only lawsuits count, so
  // the chooser is shown 2 Processos. It answers 5, a folder without a TJSP group.
  mover().run({group->child(0), group->parent, group->child(2)}, [&](const MoveChoice& choice) {
    shown = choice;
    return std::optional<int>(5);  // Previdenciário, which has no TJSP group
  });

  EXPECT_EQ(shown.lawsuitLabel, QStringLiteral("2 Processos"));
  // currentFolder is 6, the folder of the current lawsuit. The eight folders offered each carry
  // the name of their folder record.
  EXPECT_EQ(shown.currentFolder, 6);
  ASSERT_EQ(shown.folders.size(), 8u);
  for (const auto& [code, name] : shown.folders)
    EXPECT_EQ(d().folders().folderName(code), name);
  // Both moved lawsuits now have rows in folder 5 under a TJSP group, and no rows remain in folder
  // 6.
  for (const QString& key : {firstKey, thirdKey}) {
    EXPECT_TRUE(inTable({5, 7, key})) << key.toStdString();
    EXPECT_FALSE(inTable({6, 7, key})) << key.toStdString();
    TreeNode* moved = node(5, 7, key);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent->text, kTjsp);
  }
  // The second lawsuit, which stayed between the two that moved, becomes current and is the last
  // node asked to be selected.
  TreeNode* following = node(6, 7, followingKey);
  ASSERT_NE(following, nullptr);
  EXPECT_EQ(tree.currentNode(), following);
  ASSERT_GE(select.count(), 1);
  EXPECT_EQ(select.last().at(0).value<TreeNode*>(), following);

  // One lawsuit: the dialog names it; cancelling moves nothing.
  ASSERT_TRUE(tree.defineNoAtual(following));
  // With an empty list run uses the current lawsuit, so the label is its key. A chooser answering
  // nullopt cancels the move, and the row stays in folder 6.
  mover().run({}, [&](const MoveChoice& choice) {
    shown = choice;
    return std::nullopt;
  });
  EXPECT_EQ(shown.lawsuitLabel, followingKey);
  EXPECT_TRUE(inTable({6, 7, followingKey}));
}

}  // namespace
