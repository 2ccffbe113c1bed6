// Removing a lawsuit on the fixture installation: the push states that queue
// an unregistration (PUSHAUX) and those that do not, the express-update
// entry, the court group that goes with its last lawsuit, the dependants,
// a lawsuit that is no longer in the table and a table that fails.
#include "workspacefixture.h"

#include "workspace/tree/expresslist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/lawsuitremoval.h"
#include "workspace/tree/treemodel.h"

#include "storage/fieldnames.h"


using namespace workspace;
using workspace::test::FixtureTree;

namespace {

// Keeps the express list in a plain vector so tests can seed entries and see which ones a removal
// takes out. contains and remove compare whole LawsuitId values. remove drops only the first match
// and reports whether there was one.
class RecordingExpressList : public ExpressList {
public:
  bool contains(const storage::LawsuitId& id) const override
  {
    return std::find(entries.begin(), entries.end(), id) != entries.end();
  }
  void add(const storage::LawsuitId& id, const QString&, const QDateTime&) override { entries.push_back(id); }
  bool remove(const storage::LawsuitId& id) override
  {
    const auto it = std::find(entries.begin(), entries.end(), id);
    if (it == entries.end())
      return false;
    entries.erase(it);
    return true;
  }
  std::vector<storage::LawsuitId> entries;
};

// Base classes are built before members, so fx and tree from FixtureTree already exist when the
// removal member is made from them.
class LawsuitRemovalTest : public ::testing::Test, protected FixtureTree {
protected:
  void SetUp() override { ASSERT_TRUE(fx.opened); }

  // A lawsuit of folder 6 ("Tributário") at the TRT 2 (court 12, no other
  // lawsuit of that folder there) in a push state.
  storage::LawsuitId addPushLawsuit(const QString& key, const QString& pushState)
  {
    const storage::LawsuitId id{6, 12, key};
    fx.addLawsuit(id.folder, id.court, id.key);
    // The push state is written to the row just added, through edit and post on PROCESSO.
    storage::DataSet& p = fx.dados().processo();
    p.edit();
    p.setText(storage::processo::EstadoPush, pushState);
    EXPECT_TRUE(p.post());
    return id;
  }

  bool inTable(const storage::LawsuitId& id) { return fx.seekLawsuit(id); }

  // PUSHAUX rows as "court|key".
  QStringList pushAuxRows()
  {
    // Walks PUSHAUX in the order of the table, because the tag is empty. Callers sort the list
    // before comparing it.
    QStringList rows;
    storage::DataSet& aux = fx.dados().pushAux();
    aux.selectTag(QString());
    // The loop stops at end of file, or when top or skip reports failure.
    for (bool ok = aux.top(); ok && !aux.eof(); ok = aux.skip())
      rows << QString::number(aux.integer(storage::pushaux::CodTrib)) + u'|' + aux.text(storage::pushaux::ChaveProc);
    return rows;
  }

  int agendaRowsOf(const storage::LawsuitId& id)
  {
    return int(fx.dados().agenda().recordsWithKey(QStringLiteral("IXPROCESSO"), id.indexKey()).size());
  }

  TreeNode* node(const storage::LawsuitId& id) { return model.localizaPorCodigos(id.folder, id.court, id.key); }

  // Queues a Yes for the confirmation question, which remove asks before deleting anything.
  bool confirmAndRemove(TreeNode* n)
  {
    fx.inst.prompt.answer(core::Prompt::Answer::Yes);
    return removal.remove(n);
  }

  LawsuitRemoval removal{fx.dados(), tree, fx.inst.prompt};
};

}  // namespace

TEST_F(LawsuitRemovalTest, PushStatesTwoThreeAndFiveQueueTheUnregistrationOthersDoNot)
{
  // Seven push states. Only 2, 3 and 5 add a PUSHAUX row of the form "12|key"; 0, 1, 4 and the
  // empty state add none.
  struct Case {
    const char* state;
    bool queued;
  } cases[] = {{"2", true}, {"3", true}, {"5", true}, {"0", false}, {"1", false}, {"4", false}, {"", false}};
  std::vector<storage::LawsuitId> ids;
  for (const Case& c : cases)
    ids.push_back(addPushLawsuit(QStringLiteral("RT.PUSH-%1").arg(QString::fromLatin1(c.state)), c.state));
  tree.recarregaArvore();
  // Snapshot taken before any removal. After all seven removals PUSHAUX must hold exactly three
  // more rows, one each for states 2, 3 and 5.
  const QStringList before = pushAuxRows();

  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].state);
    TreeNode* n = node(ids[i]);
    ASSERT_NE(n, nullptr);
    // Rows are compared as sorted lists, because the scan returns them in the order of the table.
    const QStringList rowsBefore = pushAuxRows();
    ASSERT_TRUE(confirmAndRemove(n));
    EXPECT_FALSE(inTable(ids[i]));
    EXPECT_EQ(node(ids[i]), nullptr);
    QStringList expected = rowsBefore;
    if (cases[i].queued)
      expected << QStringLiteral("12|") + ids[i].key;
    QStringList now = pushAuxRows();
    expected.sort();
    now.sort();
    EXPECT_EQ(now, expected);
  }
  EXPECT_EQ(pushAuxRows().size(), before.size() + 3);
  // The last of them took its court group with it.
  EXPECT_EQ(model.localizaGrupo(QStringLiteral("Tribunal Regional do Trabalho da 2ª Região"), QStringLiteral("Tributário")),
            nullptr);
  // The Tributário folder node stays, since other lawsuits still keep it.
  EXPECT_NE(model.localizaGrupo({}, QStringLiteral("Tributário")), nullptr);

  // A push queue that cannot be written: said so, the removal stands.
  const storage::LawsuitId last = addPushLawsuit(QStringLiteral("RT.PUSH-SEM-FILA"), QStringLiteral("5"));
  tree.recarregaArvore();
  // With PUSHAUX closed the queue cannot be written. The removal still returns true and takes the
  // row and the node; only the error message tells of the failure.
  fx.dados().pushAux().close();
  ASSERT_TRUE(confirmAndRemove(node(last)));
  EXPECT_EQ(fx.inst.prompt.messages().back().text, QStringLiteral("Erro editando a tabela PushAux"));
  EXPECT_FALSE(inTable(last));
  EXPECT_EQ(node(last), nullptr);
}

TEST_F(LawsuitRemovalTest, RemovesTheRecordItsDependantsItsExpressEntryAndItsNode)
{
  // The recording list is set on the tree, so the express entries the removal touches are the
  // vector's.
  RecordingExpressList express;
  tree.setExpressList(&express);
  // A lawsuit of folder 3 with appointments; folder 3 has 19 lawsuits at TJSP.
  storage::DataSet& a = fx.dados().agenda();
  // Scans the agenda in table order for the first appointment in folder 3 at court 7 and takes its
  // lawsuit.
  a.selectTag(QString());
  storage::LawsuitId id;
  for (bool ok = a.top(); ok && !a.eof(); ok = a.skip())
    if (a.integer(storage::agenda::CodPasta) == 3 && a.integer(storage::agenda::CodTrib) == 7) {
      id = a.lawsuit();
      break;
    }
  // An empty key here would mean no such appointment was found.
  ASSERT_FALSE(id.key.isEmpty());
  ASSERT_TRUE(inTable(id));
  ASSERT_GT(agendaRowsOf(id), 0);
  // The second, unrelated entry checks that only the removed lawsuit's entry goes.
  express.entries = {id, storage::LawsuitId{1, 12, QStringLiteral("PJ.OUTRO")}};
  tree.recarregaArvore();
  TreeNode* n = node(id);
  ASSERT_NE(n, nullptr);
  TreeNode* group = n->parent;
  const QString number = n->text;
  const int siblings = group->childCount();

  // Answering No makes remove return false and leaves the row and both express entries untouched.
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  EXPECT_FALSE(removal.remove(n));
  EXPECT_TRUE(inTable(id));
  EXPECT_EQ(express.entries.size(), 2u);

  // After Yes the row, its agenda rows, its express entry and its node are gone. The court group
  // loses one child but stays, because other lawsuits remain in it.
  ASSERT_TRUE(confirmAndRemove(node(id)));
  EXPECT_EQ(fx.inst.prompt.messages().back().text,
            QStringLiteral("Confirma a exclusão do processo ") + number + QStringLiteral(" e todos os seus andamentos?"));
  EXPECT_EQ(fx.inst.prompt.messages().back().caption, QStringLiteral("Confirmação de exclusão"));
  EXPECT_FALSE(inTable(id));
  EXPECT_EQ(agendaRowsOf(id), 0);
  EXPECT_EQ(express.entries, (std::vector<storage::LawsuitId>{{1, 12, QStringLiteral("PJ.OUTRO")}}));
  EXPECT_EQ(node(id), nullptr);
  EXPECT_EQ(group->childCount(), siblings - 1);
  // The log line contains the folder code 3 and the lawsuit number.
  EXPECT_TRUE(fx.inst.logHas(QStringLiteral("[T7] 3 ") + number + QStringLiteral(" (Excluir Processo)")));
}

TEST_F(LawsuitRemovalTest, ALawsuitNotFoundOrATableFailingChangesNothing)
{
  RecordingExpressList express;
  tree.setExpressList(&express);
  // State 3 would queue an unregistration, so a PUSHAUX left unchanged shows the removal stopped
  // before that step.
  const storage::LawsuitId id = addPushLawsuit(QStringLiteral("RT.SUMIU"), QStringLiteral("3"));
  express.entries = {id};
  tree.recarregaArvore();
  TreeNode* n = node(id);
  ASSERT_NE(n, nullptr);
  {
    // Deleted by another session after the tree was built.
    storage::DataSet& p = fx.dados().processo();
    ASSERT_TRUE(inTable(id));
    // inTable leaves PROCESSO positioned on the lawsuit, and remove deletes that row. The tree
    // built earlier still shows the node.
    ASSERT_TRUE(p.remove());
  }
  const QStringList pushBefore = pushAuxRows();

  // remove returns false and explains why. The node, the express entry and PUSHAUX all stay as
  // they were.
  EXPECT_FALSE(confirmAndRemove(n));
  EXPECT_EQ(fx.inst.prompt.messages().back().text,
            QStringLiteral("O processo RT.SUMIU não foi encontrado no banco de dados; nada foi excluído."));
  EXPECT_EQ(node(id), n);
  EXPECT_EQ(express.entries.size(), 1u);
  EXPECT_EQ(pushAuxRows(), pushBefore);

  // A table that fails under the command: the failure is shown, nothing
  // else changes.
  const storage::LawsuitId failing = addPushLawsuit(QStringLiteral("RT.FALHA"), QStringLiteral("3"));
  tree.recarregaArvore();
  ASSERT_NE(node(failing), nullptr);
  // With PROCESSO closed the command's table access fails. The message is the database failure
  // text followed by the storage message, and the node stays.
  fx.dados().processo().close();
  EXPECT_FALSE(confirmAndRemove(node(failing)));
  const auto& last = fx.inst.prompt.messages().back();
  EXPECT_EQ(last.kind, QStringLiteral("error"));
  EXPECT_EQ(last.caption, QStringLiteral("Atenção"));
  EXPECT_TRUE(last.text.startsWith(QStringLiteral("Falha no acesso ao banco de dados, MSG "))) << last.text.toStdString();
  EXPECT_NE(node(failing), nullptr);
  EXPECT_EQ(pushAuxRows(), pushBefore);

  // Only lawsuit nodes are removed.
  fx.inst.prompt.clear();
  // A court group node is refused without any confirmation question, so the prompt stays empty.
  EXPECT_FALSE(removal.remove(node(failing)->parent));
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
}
