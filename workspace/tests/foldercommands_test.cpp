// The folder commands on the fixture installation: new folder (a name the
// table refuses asks again), rename (a taken name keeps the old one and the
// tree is rebuilt), remove (the typed word, the folder's lawsuits with their
// dependants, other folders untouched, a folder missing from the table left
// alone).
#include "workspacefixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/foldercommands.h"
#include "workspace/tree/treemodel.h"

#include "storage/fieldnames.h"
#include "storage/folderrecords.h"

#include <QSignalSpy>

#include <deque>

using namespace workspace;
using workspace::test::FixtureTree;

namespace {

// Rows of a table per folder code, read straight from the table.
std::map<int, int> rowsPerFolder(storage::DataSet& ds)
{
  // Keys are folder codes taken from each row's CodPasta field; operator[] starts an unseen code
  // at 0 before the increment, so a table with four rows under code 3 yields {3: 4}.
  std::map<int, int> out;
  // Made before the tag is switched and destroyed at return, so it spans the whole scan below.
  storage::DataSet::KeepTag keep(ds);
  ds.selectTag(QString());
  // top() gives false on an empty table and skip() after the last row, so an empty table yields an
  // empty map; the eof() test stops the loop as well.
  for (bool ok = ds.top(); ok && !ds.eof(); ok = ds.skip())
    ++out[ds.integer(storage::lawsuitkey::CodPasta)];
  return out;
}

// Takes the map by value so the caller's snapshot stays intact; erasing a code that isn't there
// leaves the map as it was.
std::map<int, int> without(std::map<int, int> rows, int folder)
{
  rows.erase(folder);
  return rows;
}

// Records what a command reports instead of showing it: each setValue call is appended, so the
// number of calls can be checked, and finish calls are counted so the tests can require exactly
// one, even when nothing was deleted.
class RecordingProgress : public storage::ProgressReporter {
public:
  void setText(const QString& t) override { text = t; }
  void setMaximum(int m) override { maximum = m; }
  void setValue(int v) override { values.push_back(v); }
  void finish() override { ++finished; }
  QString text;
  int maximum = 0;
  std::vector<int> values;
  int finished = 0;
};

// One installation with its tree and the folder commands; the name dialog
// answers from `names` (nothing = "Retorna") and records what it was shown.
struct Office : FixtureTree {
  // Loads the tree here so every Office starts with folder nodes built from the fixture's folder
  // table.
  Office()
  {
    EXPECT_TRUE(fx.opened);
    tree.recarregaArvore();
  }

  // Gives nullptr when no folder node has that name; the tests use this to check that a folder was
  // dropped from the tree.
  TreeNode* folderNode(const QString& name) { return model.localizaGrupo({}, name); }

  // Answers for the name dialog, taken front first, one per showing; an empty optional stands for
  // "Retorna".
  std::deque<std::optional<QString>> names;
  QStringList dialogs;  // caption + "|" + name filled in
  // The callback records every showing before it answers, so the tests can count how many times
  // the dialog came up and with which prefilled name.
  FolderCommands commands{fx.dados(), tree, fx.inst.prompt,
                          [this](const QString& caption, const QString& name) -> std::optional<QString> {
                            dialogs << caption + u'|' + name;
                            // With the queue used up the dialog answers "Retorna", so a command
                            // that asks more often than scripted gets a cancel instead of a stale
                            // name.
                            if (names.empty())
                              return std::nullopt;
                            std::optional<QString> n = names.front();
                            names.pop_front();
                            return n;
                          }};
};

const QString kFamily = QStringLiteral("Família");  // folder 3

}  // namespace

// Only the word itself is taken, in any letter case; a trailing space, a single letter, an empty
// string, another word or a cancelled box all refuse.
TEST(FolderCommands, RemovingNeedsTheWordSimInAnyCaseAndNothingElse)
{
  struct Case {
    const char* typed;  // nullptr: the input box was cancelled
    bool removes;
  } cases[] = {{"SIM", true}, {"sim", true}, {"Sim", true}, {"sim ", false},
               {"S", false},  {"", false},   {"NAO", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(cancelled)");
    // A fresh installation per case, so a removal in one case cannot change the next case's
    // starting data.
    Office s;
    const auto lawsuitsBefore = rowsPerFolder(s.fx.dados().processo());
    // Scripted in the order they are asked: Yes to the confirmation first, then the typed text for
    // the input box.
    s.fx.inst.prompt.answer(core::Prompt::Answer::Yes);
    s.fx.inst.prompt.answerText(c.typed ? std::optional<QString>(QString::fromUtf8(c.typed)) : std::nullopt);

    EXPECT_EQ(s.commands.removeFolder(s.folderNode(kFamily)), c.removes);

    const auto& asked = s.fx.inst.prompt.messages();
    // The two prompts come first in every case, including the refused ones, so the typed word is
    // always asked for after the Yes.
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Confirmação de exclusão"));
    EXPECT_EQ(asked[0].text,
              QStringLiteral("Confirma a exclusão da pasta Família e todos os processos que ela contém?"));
    EXPECT_EQ(asked[1].kind, QStringLiteral("text"));
    EXPECT_EQ(asked[1].caption, QStringLiteral("Exclusão de pasta"));
    EXPECT_EQ(asked[1].text, QStringLiteral("Digite a palavra SIM para excluir a pasta."));
    // A folder code of -1 means the table has no folder with that name.
    EXPECT_EQ(s.fx.dados().folders().folderCode(kFamily) == -1, c.removes);
    EXPECT_EQ(s.folderNode(kFamily) == nullptr, c.removes);
    // Code 3 is Família's folder code; no lawsuit row may keep it after a removal.
    EXPECT_EQ(rowsPerFolder(s.fx.dados().processo()).count(3) == 0, c.removes);
    if (!c.removes) {
      // A refusal must leave every folder's lawsuit count exactly as before.
      EXPECT_EQ(rowsPerFolder(s.fx.dados().processo()), lawsuitsBefore);
    }
  }
}

TEST(FolderCommands, RemovingAFolderTakesItsLawsuitsWithTheirDependantsAndLeavesTheOthers)
{
  Office s;
  storage::TmodDados& d = s.fx.dados();
  // Per-folder snapshots of the four tables, taken before the removal and compared afterwards.
  const auto lawsuits = rowsPerFolder(d.processo());
  const auto agenda = rowsPerFolder(d.agenda());
  const auto clients = rowsPerFolder(d.procsCliente());
  const auto accounts = rowsPerFolder(d.ccorrente());
  // Folder 3 holds 40 lawsuits in the fixture, which is the number of progress values checked
  // below.
  ASSERT_EQ(lawsuits.at(3), 40);
  ASSERT_GT(agenda.at(3), 0);
  ASSERT_GT(clients.at(3), 0);
  ASSERT_GT(accounts.at(3), 0);

  // From a lawsuit node three levels down: its grandparent is the folder.
  TreeNode* lawsuitNode = s.folderNode(kFamily)->child(0)->child(0);
  RecordingProgress progress;
  s.fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  s.fx.inst.prompt.answerText(QStringLiteral("sim"));
  // Removal starts from the lawsuit node; the command must climb up to its folder and still remove
  // the whole folder.
  ASSERT_TRUE(s.commands.removeFolder(lawsuitNode, &progress));

  EXPECT_EQ(rowsPerFolder(d.processo()), without(lawsuits, 3));
  EXPECT_EQ(rowsPerFolder(d.agenda()), without(agenda, 3));
  EXPECT_EQ(rowsPerFolder(d.procsCliente()), without(clients, 3));
  // Account entries are released to no lawsuit, not deleted.
  auto released = without(accounts, 3);
  // Entries of folder 3 are expected under code 0 afterwards; for example, 5 entries already at 0
  // plus 12 from folder 3 gives 17. operator[] creates key 0 if it is missing.
  released[0] += accounts.at(3);
  EXPECT_EQ(rowsPerFolder(d.ccorrente()), released);
  EXPECT_EQ(d.folders().folderCode(kFamily), -1);
  // Folder 2's row still has its name, showing that the other folders' rows were not touched.
  EXPECT_EQ(d.folders().folderName(2), QStringLiteral("Cível - Ações de Cobrança"));

  EXPECT_EQ(s.folderNode(kFamily), nullptr);
  // Seven top-level nodes remain, one fewer than the fixture's eight folders.
  EXPECT_EQ(s.model.root()->childCount(), 7);
  EXPECT_NE(s.folderNode(QStringLiteral("Tributário")), nullptr);

  EXPECT_EQ(progress.text, QStringLiteral("Excluindo a pasta"));
  // The bar's maximum is 100 while 40 values arrive, one per lawsuit, so the range does not follow
  // the lawsuit count.
  EXPECT_EQ(progress.maximum, 100);
  EXPECT_EQ(progress.values.size(), 40u);
  EXPECT_EQ(progress.finished, 1);
  EXPECT_TRUE(s.fx.inst.logHas(QStringLiteral("[Família] 3 (Excluir Pasta)")));
  EXPECT_TRUE(s.fx.inst.logHas(QStringLiteral("Pasta [Família] excluída!")));
  // Both scripted answers were used, so the command asked exactly the question and the typed word.
  EXPECT_TRUE(s.fx.inst.prompt.scriptExhausted());
}

TEST(FolderCommands, RemovingAFolderTheTableDoesNotHoldDeletesNothing)
{
  Office s;
  storage::TmodDados& d = s.fx.dados();
  // The node exists only in the model; the folder table has no row for it.
  TreeNode* ghost = s.model.adicionaPasta(QStringLiteral("Fantasma"));
  const auto lawsuits = rowsPerFolder(d.processo());
  RecordingProgress progress;
  s.fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  s.fx.inst.prompt.answerText(QStringLiteral("SIM"));

  // The refusal comes after both answers and leaves the node in the tree, the lawsuits in place,
  // and the progress still finished once.
  EXPECT_FALSE(s.commands.removeFolder(ghost, &progress));
  EXPECT_EQ(s.fx.inst.prompt.messages().back().text,
            QStringLiteral("A pasta Fantasma não foi encontrada no banco de dados; nada foi alterado."));
  EXPECT_EQ(s.folderNode(QStringLiteral("Fantasma")), ghost);
  EXPECT_EQ(rowsPerFolder(d.processo()), lawsuits);
  EXPECT_EQ(progress.finished, 1);

  // "No" to the question asks nothing more; the root is no folder at all.
  s.fx.inst.prompt.clear();
  s.fx.inst.prompt.answer(core::Prompt::Answer::No);
  // Only the confirmation is recorded; the input box for the word is never shown.
  EXPECT_FALSE(s.commands.removeFolder(s.folderNode(kFamily)));
  EXPECT_EQ(s.fx.inst.prompt.messages().size(), 1);
  // Given the root, the command returns false without asking anything, so the message count stays
  // at one.
  EXPECT_FALSE(s.commands.removeFolder(s.model.root()));
  EXPECT_EQ(s.fx.inst.prompt.messages().size(), 1);
  EXPECT_EQ(rowsPerFolder(d.processo()), lawsuits);
}

TEST(FolderCommands, NewFolderAsksAgainUntilTheTableTakesTheNameThenAddsAndSelectsIt)
{
  Office s;
  QSignalSpy select(&s.tree, &LawsuitTreeController::selectNodeRequested);
  // The first name is one the table refuses, so the dialog must come up a second time; the second
  // name is taken.
  s.names = {QStringLiteral("trabalhista"), QStringLiteral("Imobiliário")};

  TreeNode* node = s.commands.newFolder();

  // Both showings open with an empty name, so the refused name is not carried into the retry.
  EXPECT_EQ(s.dialogs, (QStringList{QStringLiteral("Nova Pasta|"), QStringLiteral("Nova Pasta|")}));
  EXPECT_TRUE(s.fx.inst.prompt.saw(QStringLiteral("Já existe uma pasta cadastrada com este nome")));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text, QStringLiteral("Imobiliário"));
  EXPECT_EQ(node->parent, s.model.root());
  const int code = s.fx.dados().folders().folderCode(QStringLiteral("Imobiliário"));
  // The table assigns the new folder a positive code, and the node carries that same code.
  EXPECT_GT(code, 0);
  EXPECT_EQ(node->folder, code);
  // The new folder node is asked to be selected exactly once.
  ASSERT_EQ(select.count(), 1);
  EXPECT_EQ(select.at(0).at(0).value<TreeNode*>(), node);

  // "Retorna" makes nothing.
  const int folders = s.model.root()->childCount();
  // The queue is now empty, so the dialog answers "Retorna" and no node is added.
  EXPECT_EQ(s.commands.newFolder(), nullptr);
  EXPECT_EQ(s.model.root()->childCount(), folders);
  EXPECT_EQ(select.count(), 1);
}

TEST(FolderCommands, RenameToATakenNameKeepsTheOldOneAndRebuildsTheTree)
{
  Office s;
  QSignalSpy rebuilt(&s.tree, &LawsuitTreeController::rebuilt);

  s.names = {QStringLiteral("Tributário")};
  // Tributário is already taken, so the rename fails; the tree is still rebuilt once and the
  // folder keeps its code 3 with its old name.
  EXPECT_FALSE(s.commands.renameFolder(s.folderNode(kFamily)));
  EXPECT_EQ(s.dialogs, QStringList{QStringLiteral("Renomear Pasta|Família")});
  ASSERT_FALSE(s.fx.inst.prompt.messages().isEmpty());
  EXPECT_EQ(s.fx.inst.prompt.messages().back().caption, QStringLiteral("Pasta não renomeada"));
  EXPECT_EQ(s.fx.inst.prompt.messages().back().text,
            QStringLiteral("Problemas com a tabela de pastas, é possível que já exista uma pasta com este nome."));
  EXPECT_EQ(rebuilt.count(), 1);
  EXPECT_EQ(s.fx.dados().folders().folderName(3), kFamily);
  ASSERT_NE(s.folderNode(kFamily), nullptr);
  // The rebuilt Família node still holds its two child nodes.
  EXPECT_EQ(s.folderNode(kFamily)->childCount(), 2);

  // A free name is written with its origin and shows after the rebuild.
  s.names = {QStringLiteral("Família e Sucessões")};
  EXPECT_TRUE(s.commands.renameFolder(s.folderNode(kFamily)));
  EXPECT_EQ(rebuilt.count(), 2);
  EXPECT_EQ(s.fx.dados().folders().folderName(3), QStringLiteral("Família e Sucessões"));
  // After the rebuild the nodes come from the table, so the old name is no longer found.
  EXPECT_EQ(s.folderNode(kFamily), nullptr);
  ASSERT_NE(s.folderNode(QStringLiteral("Família e Sucessões")), nullptr);
  EXPECT_TRUE(s.fx.inst.logHas(QStringLiteral("Renomear Pasta Família -> Família e Sucessões")));

  // "Retorna" neither writes nor rebuilds.
  EXPECT_FALSE(s.commands.renameFolder(s.folderNode(QStringLiteral("Família e Sucessões"))));
  // With no name queued, the dialog answers "Retorna": no write, and the rebuild count stays at 2.
  EXPECT_EQ(rebuilt.count(), 2);

  // A folder the table does not hold is said so; the rebuild drops its node.
  s.names = {QStringLiteral("Outro Nome")};
  // The ghost node is added to the model only; renaming it finds no row in the table.
  EXPECT_FALSE(s.commands.renameFolder(s.model.adicionaPasta(QStringLiteral("Fantasma"))));
  EXPECT_EQ(s.fx.inst.prompt.messages().back().text,
            QStringLiteral("A pasta Fantasma não foi encontrada no banco de dados; nada foi alterado."));
  EXPECT_EQ(s.fx.dados().folders().folderCode(QStringLiteral("Outro Nome")), -1);
  // The folder count stays at eight, so nothing was inserted under the new name.
  EXPECT_EQ(s.fx.dados().folders().folderCount(), 8);
  // This third rebuild drops the ghost node, because the tree is rebuilt from the table.
  EXPECT_EQ(rebuilt.count(), 3);
  EXPECT_EQ(s.folderNode(QStringLiteral("Fantasma")), nullptr);
}

TEST(FolderCommands, TheNameDialogRefusesOnlyANameThatIsEmptyOnceTrimmed)
{
  core::ScriptedPrompt prompt;
  // A name made only of spaces and a tab counts as blank and is refused with the warning.
  EXPECT_FALSE(FolderCommands::acceptName(QStringLiteral("  \t"), prompt));
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages()[0].kind, QStringLiteral("warning"));
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("Atenção"));
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("O nome da pasta deve ser informado"));
  // A name with text between spaces is accepted, and no second message is added.
  EXPECT_TRUE(FolderCommands::acceptName(QStringLiteral(" x "), prompt));
  EXPECT_EQ(prompt.messages().size(), 1);
}

TEST(FolderCommands, ADatabaseFailureIsShownAndTheFolderStays)
{
  Office s;
  // Closing the lawsuit table makes the removal's database access fail partway.
  s.fx.dados().processo().close();
  RecordingProgress progress;
  s.fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  s.fx.inst.prompt.answerText(QStringLiteral("SIM"));

  EXPECT_FALSE(s.commands.removeFolder(s.folderNode(kFamily), &progress));
  const auto& last = s.fx.inst.prompt.messages().back();
  EXPECT_EQ(last.kind, QStringLiteral("error"));
  EXPECT_EQ(last.caption, QStringLiteral("Atenção"));
  EXPECT_TRUE(last.text.startsWith(QStringLiteral("Falha no acesso ao banco de dados, MSG "))) << last.text.toStdString();
  // The prefix must be followed by a non-empty detail text from the failure.
  EXPECT_GT(last.text.size(), QStringLiteral("Falha no acesso ao banco de dados, MSG ").size());
  // Folder 3 is still in the table and the tree, and the success line was never logged.
  EXPECT_EQ(s.fx.dados().folders().folderCode(kFamily), 3);
  EXPECT_NE(s.folderNode(kFamily), nullptr);
  // The progress is finished even on the failure path.
  EXPECT_EQ(progress.finished, 1);
  EXPECT_FALSE(s.fx.inst.logHas(QStringLiteral("Pasta [Família] excluída!")));
}
