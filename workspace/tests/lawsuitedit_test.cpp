// The "Alterar processo" command on the fixture installation: what a
// confirmed edit writes, a key already used in the court group, a new key
// confirmed or refused, the push unregistration of a re-keyed lawsuit, and
// a re-key made after moving to another lawsuit of the folder.
#include "workspacefixture.h"

#include "workspace/tree/expresslist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/lawsuitedit.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"

#include <QSignalSpy>

#include <set>

using namespace workspace;

namespace {

const QString kTributario = QStringLiteral("Tributário");
const QString kTjsp = QStringLiteral("Tribunal de Justiça de São Paulo");

// Express list in memory, keyed by each lawsuit's indexKey; add ignores the name and time, and
// remove reports whether the key was there.
class MemoryExpressList : public ExpressList {
public:
  bool contains(const storage::LawsuitId& l) const override { return keys.count(l.indexKey()) > 0; }
  void add(const storage::LawsuitId& l, const QString&, const QDateTime&) override { keys.insert(l.indexKey()); }
  bool remove(const storage::LawsuitId& l) override { return keys.erase(l.indexKey()) > 0; }
  std::set<QString> keys;
};

class LawsuitEditing : public ::testing::Test, protected workspace::test::FixtureTree {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    tree.recarregaArvore();
  }

  storage::TmodDados& d() { return fx.dados(); }

  // Gives nullptr when the tree has no node with these codes; several tests use this to check that
  // an old key is gone.
  TreeNode* node(int folder, int court, const QString& key) { return model.localizaPorCodigos(folder, court, key); }

  // Positions PROCESSO on the lawsuit; false when it is not there.
  bool seek(const storage::LawsuitId& id)
  {
    // Selects the PRIMARYKEY tag before seeking, since indexKey is looked up under that tag.
    storage::DataSet& p = d().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    return p.seek(id.indexKey());
  }

  // PUSHAUX rows as "court:key".
  QStringList pushAux()
  {
    QStringList rows;
    storage::DataSet& aux = d().pushAux();
    aux.selectTag(QString());
    // Rows in table order, so the tests expect a newly queued key to be appended after the earlier
    // rows.
    for (bool more = aux.top(); more && !aux.eof(); more = aux.skip())
      rows << QString::number(aux.integer(storage::pushaux::CodTrib)) + u':' + aux.text(storage::pushaux::ChaveProc);
    return rows;
  }

  // Writes EstadoPush directly through edit and post; a failing ASSERT here only leaves the
  // helper, not the calling test.
  void setPushState(const storage::LawsuitId& id, const QString& state)
  {
    ASSERT_TRUE(seek(id));
    d().processo().edit();
    d().processo().setText(storage::processo::EstadoPush, state);
    ASSERT_TRUE(d().processo().post());
  }

  // Counts the agenda rows found under the IXPROCESSO index for the lawsuit's key.
  int agendaRows(const storage::LawsuitId& id)
  {
    return int(d().agenda().recordsWithKey(QStringLiteral("IXPROCESSO"), id.indexKey()).size());
  }

  // Edits the current lawsuit: `work` runs with the window open.
  void edit(const std::function<void(LawsuitEdit&)>& work)
  {
    LawsuitEdit e(d(), tree, fx.inst.prompt);
    ASSERT_TRUE(e.run(nullptr, work));
  }

  // Types a new key (and nothing else) and confirms.
  static bool typeKey(LawsuitEdit& e, const QString& key)
  {
    LawsuitEdit::Fields f = e.fields();
    f.key = key;
    e.edited();
    return e.confirm(f);
  }
};

TEST_F(LawsuitEditing, ConfirmedChangesAreWrittenLoggedAndThePageRefreshed)
{
  const storage::LawsuitId id{6, 7, QStringLiteral("01.4347527-17.2013.8.26.0011")};
  MemoryExpressList express;
  tree.setExpressList(&express);
  TreeNode* n = node(id.folder, id.court, id.key);
  ASSERT_NE(n, nullptr);
  // Puts the lawsuit into the express list, which shows it with the express image.
  tree.toggleExpress({n});
  ASSERT_EQ(n->image, TreeImage::kExpress);
  // Cleared so that later checks only see the page calls made by the edit.
  page.calls.clear();

  // The current node is cleared and n is passed to run; afterwards n is the current node.
  tree.defineNoAtual(nullptr);
  LawsuitEdit e(d(), tree, fx.inst.prompt);
  ASSERT_TRUE(e.run(n, [&](LawsuitEdit& w) {
    // The data module reports an edit in progress only while the window is open; afterwards it
    // reports none.
    EXPECT_TRUE(d().lawsuitEditing());
    EXPECT_EQ(w.title(), QStringLiteral("Dados do Processo - Pasta Tributário"));
    EXPECT_EQ(w.courtLabel(), kTjsp);
    EXPECT_EQ(w.fields().key, id.key);
    EXPECT_EQ(w.fields().partyACaption, QStringLiteral("Impetrante"));
    EXPECT_EQ(w.fields().lastQuery, QStringLiteral("12/01/2024"));
    EXPECT_EQ(w.fields().registered, QStringLiteral("04/07/2016"));
    LawsuitEdit::Fields f = w.fields();
    f.title = QStringLiteral("Telefônica x Fazenda (revisto)");
    // The line break in the text is stored exactly as typed.
    f.partyB = QStringLiteral("Fazenda do Estado\r\nMunicípio de São Paulo");
    f.suspended = true;
    w.edited();
    // After edited(), Confirma is enabled and moving to the next lawsuit is not.
    EXPECT_TRUE(w.navigator().confirm);
    EXPECT_FALSE(w.navigator().next);
    EXPECT_TRUE(w.confirm(f));
    EXPECT_FALSE(w.isEditing());
  }));

  // The express entry went and the node shows the record's state again.
  EXPECT_TRUE(express.keys.empty());
  EXPECT_NE(n->image, TreeImage::kExpress);
  ASSERT_TRUE(seek(id));
  storage::DataSet& p = d().processo();
  EXPECT_EQ(p.text(storage::processo::Nome), QStringLiteral("Telefônica x Fazenda (revisto)"));
  EXPECT_EQ(p.text(storage::processo::ParteB), QStringLiteral("Fazenda do Estado\r\nMunicípio de São Paulo"));
  EXPECT_EQ(p.logical(storage::processo::Suspenso), std::optional<bool>(true));
  EXPECT_EQ(p.text(storage::processo::TitParteA), QStringLiteral("Impetrante"));  // untouched
  EXPECT_TRUE(fx.inst.logHas(QStringLiteral("[T7] 6 01.4347527-17.2013.8.26.0011 (Alterou Processo)")));
  EXPECT_FALSE(d().lawsuitEditing());
  // The key did not change, so the data module does not report a re-key.
  EXPECT_FALSE(d().rekeyed());
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
  // Without a new key the page of the current lawsuit is shown again.
  ASSERT_FALSE(page.shown.empty());
  EXPECT_EQ(page.shown.back(), id);
  EXPECT_EQ(tree.currentNode(), n);
}

TEST_F(LawsuitEditing, AKeyAlreadyInTheCourtGroupIsRefusedAndNothingChanges)
{
  const storage::LawsuitId id{6, 7, QStringLiteral("01.4347527-17.2013.8.26.0011")};
  struct Case {
    const char* key;
    const char* folder;
  } cases[] = {
      {"01.4378957-16.2015.8.26.0011", "Tributário"},   // same folder
      {"tj.1453435-92.2023.8.26.0002", "_NOVOS_PUSH"},  // same court, another folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Cleared on every pass so the size check below only counts this case's message.
    fx.inst.prompt.clear();
    ASSERT_TRUE(tree.defineNoAtual(node(id.folder, id.court, id.key)));
    edit([&](LawsuitEdit& w) {
      LawsuitEdit::Fields f = w.fields();
      f.key = QString::fromLatin1(c.key);
      f.title = QStringLiteral("não gravado");
      w.edited();
      EXPECT_FALSE(w.confirm(f));
      EXPECT_FALSE(w.isEditing());
      EXPECT_EQ(w.fields().key, id.key);  // the stored values are shown again
    });
    ASSERT_EQ(fx.inst.prompt.messages().size(), 1);
    EXPECT_EQ(fx.inst.prompt.messages().at(0).text,
              QStringLiteral("Não foi possível alterar o número do processo.\r\nProcesso ") +
                  QString::fromLatin1(c.key).toUpper() + QStringLiteral(" já existe na pasta ") +
                  QString::fromUtf8(c.folder));
    ASSERT_TRUE(seek(id));
    // The title still starts as before, so "não gravado" was not written.
    EXPECT_EQ(d().processo().text(storage::processo::Nome).left(9), QStringLiteral("Telefônic"));
    EXPECT_FALSE(d().rekeyed());
  }
}

TEST_F(LawsuitEditing, ANewKeyConfirmedClearsTheConsultedDataAndRebuildsTheTree)
{
  const storage::LawsuitId old{6, 7, QStringLiteral("TJ.9673283-26.2015.8.26.0001")};
  // The old key starts with one agenda row.
  ASSERT_EQ(agendaRows(old), 1);
  ASSERT_TRUE(tree.defineNoAtual(node(old.folder, old.court, old.key)));
  QSignalSpy rebuilt(&tree, &LawsuitTreeController::rebuilt);
  QSignalSpy select(&tree, &LawsuitTreeController::selectNodeRequested);
  // Yes answers the question about erasing the consulted data.
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  edit([&](LawsuitEdit& w) { EXPECT_TRUE(typeKey(w, QStringLiteral("tj.0000001-01.2024.8.26.0001"))); });

  EXPECT_EQ(fx.inst.prompt.texts(),
            QStringList{QStringLiteral("Esta operação vai apagar os dados consultados do processo, deseja continuar?")});
  const storage::LawsuitId now{6, 7, QStringLiteral("TJ.0000001-01.2024.8.26.0001")};
  EXPECT_FALSE(seek(old));
  ASSERT_TRUE(seek(now));
  storage::DataSet& p = d().processo();
  // The parties, their captions and the last query date are consulted data, so the new key starts
  // without them.
  EXPECT_EQ(p.text(storage::processo::ParteA), QString());
  EXPECT_EQ(p.text(storage::processo::TitParteA), QString());
  EXPECT_FALSE(p.date(storage::processo::DtUltCons).isValid());
  EXPECT_EQ(p.text(storage::processo::Nome).left(4), QStringLiteral("Azul"));  // the title is not consulted data
  // No agenda rows remain under the old key.
  EXPECT_EQ(agendaRows(old), 0);
  EXPECT_TRUE(d().rekeyed());

  EXPECT_EQ(rebuilt.count(), 1);
  TreeNode* current = tree.currentNode();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text, now.key);
  // A lawsuit node sits under a court node, which sits under its folder node, so the grandparent
  // is the folder.
  EXPECT_EQ(current->parent->parent->text, kTributario);
  EXPECT_EQ(node(old.folder, old.court, old.key), nullptr);
  ASSERT_GE(select.count(), 1);
  EXPECT_EQ(select.last().at(0).value<TreeNode*>(), current);
}

TEST_F(LawsuitEditing, ANewKeyRefusedLeavesEverythingAsItWas)
{
  const storage::LawsuitId id{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")};
  QSignalSpy rebuilt(&tree, &LawsuitTreeController::rebuilt);
  ASSERT_TRUE(tree.defineNoAtual(node(id.folder, id.court, id.key)));
  const QStringList queuedBefore = pushAux();
  // No to the erasing question refuses the new key and the whole confirm.
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  edit([&](LawsuitEdit& w) {
    LawsuitEdit::Fields f = w.fields();
    f.key = QStringLiteral("TJ.OUTRO");
    f.title = QStringLiteral("não gravado");
    w.edited();
    EXPECT_FALSE(w.confirm(f));
    EXPECT_EQ(w.fields().key, id.key);
  });
  ASSERT_TRUE(seek(id));
  storage::DataSet& p = d().processo();
  // The push state, the captions, the agenda row and the PUSHAUX rows all stay as they were, and
  // the tree is not rebuilt.
  EXPECT_EQ(p.text(storage::processo::EstadoPush), QStringLiteral("5"));
  EXPECT_EQ(p.text(storage::processo::TitParteA), QStringLiteral("Impetrante"));
  EXPECT_NE(p.text(storage::processo::Nome), QStringLiteral("não gravado"));
  EXPECT_EQ(agendaRows(id), 1);
  EXPECT_EQ(pushAux(), queuedBefore);
  EXPECT_FALSE(d().rekeyed());
  EXPECT_EQ(rebuilt.count(), 0);
  EXPECT_NE(node(id.folder, id.court, id.key), nullptr);
}

TEST_F(LawsuitEditing, ARekeyedLawsuitLeavesPushOnlyWhenItWasRegistered)
{
  struct Case {
    const char* state;
    bool queued;
  } cases[] = {{"2", true}, {"3", true}, {"5", true}, {"0", false}, {"1", false}, {"", false}};
  storage::LawsuitId id{6, 7, QStringLiteral("01.4378957-16.2015.8.26.0011")};
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    setPushState(id, QString::fromLatin1(c.state));
    const QStringList before = pushAux();
    ASSERT_TRUE(tree.defineNoAtual(node(id.folder, id.court, id.key)));
    // Each pass needs its own key, "01.PUSH-1" first; id.key is updated at the end, so the next
    // pass edits the lawsuit just re-keyed.
    const QString newKey = QStringLiteral("01.PUSH-%1").arg(++step);
    fx.inst.prompt.answer(core::Prompt::Answer::Yes);
    edit([&](LawsuitEdit& w) { EXPECT_TRUE(typeKey(w, newKey)); });

    QStringList expected = before;
    if (c.queued)
      expected << QStringLiteral("7:") + id.key;
    EXPECT_EQ(pushAux(), expected);
    ASSERT_TRUE(seek({id.folder, id.court, newKey}));
    EXPECT_EQ(d().processo().text(storage::processo::EstadoPush),
              c.queued ? QStringLiteral("0") : QString::fromLatin1(c.state));
    id.key = newKey;
  }
}

TEST_F(LawsuitEditing, ARekeyAfterMovingToAnotherLawsuitQueuesThatLawsuitsKey)
{
  // Opens on a lawsuit outside push, moves to one registered for it.
  const storage::LawsuitId opening{6, 7, QStringLiteral("NJ.6953394-29.2013.8.26.0100")};
  const storage::LawsuitId other{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")};
  ASSERT_TRUE(tree.defineNoAtual(node(opening.folder, opening.court, opening.key)));
  const QStringList before = pushAux();
  QSignalSpy select(&tree, &LawsuitTreeController::selectNodeRequested);
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  edit([&](LawsuitEdit& w) {
    EXPECT_EQ(w.fields().key, opening.key);
    // Prior is enabled on opening, so the opening lawsuit is not the first one of the folder.
    EXPECT_TRUE(w.navigator().prior);
    EXPECT_TRUE(w.next());
    EXPECT_EQ(w.fields().key, other.key);
    // The tree follows the window.
    ASSERT_EQ(select.count(), 1);
    EXPECT_EQ(select.last().at(0).value<TreeNode*>(), node(other.folder, other.court, other.key));
    EXPECT_TRUE(w.navigator().next);
    // Re-keys the lawsuit the window moved to, not the one it opened on.
    EXPECT_TRUE(typeKey(w, QStringLiteral("TJ.5134700-NOVO")));
    // The selected node took the new number at once.
    EXPECT_NE(node(other.folder, other.court, QStringLiteral("TJ.5134700-NOVO")), nullptr);
    // At the last lawsuit Próximo and Último are disabled; at the first, prior() returns false and
    // moves nowhere.
    EXPECT_TRUE(w.last());
    EXPECT_FALSE(w.navigator().next);
    EXPECT_FALSE(w.navigator().last);
    EXPECT_TRUE(w.prior());
    EXPECT_TRUE(w.first());
    EXPECT_FALSE(w.navigator().first);
    EXPECT_FALSE(w.prior());
  });
  // Only the moved-to lawsuit's old key is queued; the opening lawsuit, outside push, queues
  // nothing.
  EXPECT_EQ(pushAux(), before + QStringList{QStringLiteral("7:") + other.key});
  ASSERT_TRUE(seek(opening));
  EXPECT_EQ(d().processo().text(storage::processo::EstadoPush), QStringLiteral("0"));
  ASSERT_TRUE(seek({6, 7, QStringLiteral("TJ.5134700-NOVO")}));
  EXPECT_EQ(d().processo().text(storage::processo::EstadoPush), QStringLiteral("0"));
  // The log line names the lawsuit the window was opened on.
  EXPECT_TRUE(fx.inst.logHas(QStringLiteral("[T7] 6 NJ.6953394-29.2013.8.26.0100 (Alterou Processo)")));
}

}  // namespace
