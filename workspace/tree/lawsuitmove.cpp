/*
 * Moves lawsuits between folders, in the data and in the tree. moveIntoGroup checks the target
 * court group and folder, moves the record through the lawsuit records, then re-creates the node
 * under the group and selects it. moveToFolder first makes sure the court group exists and removes
 * it again if it was made for a move that failed. run gathers the lawsuits, asks the chooser for a
 * folder and moves each lawsuit by its identity. Messages go through the Prompt and selections
 * through the controller's selectNodeRequested signal.
 */
#include "workspace/tree/lawsuitmove.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/engineerror.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace workspace {

namespace {

const char* const kCaptionAttention = QT_TRANSLATE_NOOP("LawsuitMove", "Atenção");
const char* const kCannotMove = QT_TRANSLATE_NOOP("LawsuitMove", "Não foi possível fazer a movimentação do processo");
const char* const kFolderNotFound =
    QT_TRANSLATE_NOOP("LawsuitMove", "Não foi possível localizar a pasta para a movimentação do processo");
const char* const kAlreadyThere = QT_TRANSLATE_NOOP("LawsuitMove", "Este processo já existe na pasta");
const char* const kDatabaseFailure = QT_TRANSLATE_NOOP("LawsuitMove", "Falha na mudança interna do banco, msg: %1");
const char* const kSeveral = QT_TRANSLATE_NOOP("LawsuitMove", "%1 Processos");

// A core::Error gives its message, followed by a space and its detail when it has one. Any other
// exception gives what().
QString reason(const std::exception& e)
{
  if (const auto* ce = dynamic_cast<const core::Error*>(&e))
    return ce->detail().isEmpty() ? ce->message() : ce->message() + u' ' + ce->detail();
  return QString::fromStdString(e.what());
}

// Gives the next sibling of a lawsuit node under the same court group. Gives null for a
// non-lawsuit node or for the last child.
TreeNode* followingLawsuit(const TreeNode* node)
{
  if (!node || !node->isLawsuit() || node->row + 1 >= node->parent->childCount())
    return nullptr;
  return node->parent->child(node->row + 1);
}

}  // namespace

LawsuitMove::LawsuitMove(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt)
    : d_(dados), tree_(tree), prompt_(prompt)
{
}

void LawsuitMove::failed(const QString& text) { prompt_.error(tr(kCaptionAttention), text); }

bool LawsuitMove::lawsuitExists(const storage::LawsuitId& id) const
{
  storage::DataSet& p = d_.processo();
  storage::DataSet::KeepTag keep(p);
  // The lookup uses the PRIMARYKEY tag with the folder code swapped in. So a hit means the target
  // folder already holds this court and number.
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  return p.seek(id.indexKey());
}

bool LawsuitMove::moveIntoGroup(TreeNode* group)
{
  TreeNode* lawsuit = tree_.currentNode();
  if (!lawsuit || !lawsuit->isLawsuit())
    return false;
  TreeModel::Decoded target;
  TreeModel::decompoeNo(group, target);
  // Only a level-2 node whose decoded folder name is set is accepted as a target.
  if (!group || group->level() != 2 || target.folder.isEmpty()) {
    failed(tr(kCannotMove));
    return false;
  }
  const int folderCode = d_.folders().folderCode(target.folder);
  // A code of zero or less means the folder name taken from the node is not in the folder table.
  if (folderCode <= 0) {
    failed(tr(kFolderNotFound));
    return false;
  }
  const storage::LawsuitId from = tree_.currentLawsuit();
  if (folderCode == from.folder)
    return false;
  // The lawsuit's grandparent is its folder. Its name is taken now because the hook needs it after
  // this node has been removed.
  const QString oldFolder = lawsuit->parent->parent->text;
  try {
    if (lawsuitExists({folderCode, from.court, from.key})) {
      failed(tr(kAlreadyThere));
      return false;
    }
    if (!d_.lawsuits().moveLawsuit(from, folderCode))
      return false;
  } catch (const std::exception& e) {
    // Whatever the failed move left on PROCESSO is cancelled before the user is told. A
    // duplicate-key error is reported as the lawsuit already being in that folder.
    d_.processo().cancel();
    const QString message = reason(e);
    failed(storage::isDuplicateKey(e) ? tr(kAlreadyThere) : tr(kDatabaseFailure).arg(message));
    return false;
  }
  TreeModel& model = tree_.model();
  // The new node is added before the old one is removed, because its text and picture are read
  // from the old node, which is gone after removeNode.
  TreeNode* moved = model.addNode(group, lawsuit->text, lawsuit->image, folderCode, from.court);
  model.removeNode(lawsuit);
  tree_.defineNoAtual(moved);  // positions the table on the moved record
  tree_.atualizaIconeProcesso(moved);
  emit tree_.selectNodeRequested(moved);
  // The optional hook receives the old folder name, the lawsuit number and the new folder name.
  if (const auto& hook = tree_.lawsuitMovedHook())
    hook(oldFolder, moved->text, target.folder);
  return true;
}

bool LawsuitMove::moveToFolder(int folderCode, const QString& folderName)
{
  TreeNode* lawsuit = tree_.currentNode();
  if (!lawsuit || !lawsuit->isLawsuit())
    return false;
  const storage::LawsuitId id = tree_.currentLawsuit();
  const QString courtName = lawsuit->parent->text;
  TreeModel& model = tree_.model();
  // Remembered so that a group made only for this move can be removed again if the move fails.
  const bool groupWasThere = model.localizaGrupo(courtName, folderName) != nullptr;
  model.garanteGrupo(courtName, folderName, nullptr, folderCode, id.court);
  TreeNode* group = model.localizaGrupo(courtName, folderName);
  // If the group still cannot be found, only the record is moved and the whole tree is rebuilt.
  if (!group)
    return moveRecordAlone(id, folderCode);
  const bool moved = moveIntoGroup(group);
  // A court group made for a move that did not happen goes again.
  if (!moved && !groupWasThere && group->childCount() == 0)
    model.removeNode(group);
  return moved;
}

bool LawsuitMove::moveRecordAlone(const storage::LawsuitId& id, int folderCode)
{
  // Returns false for the same folder or a failed record move. The rebuild replaces every node, so
  // callers must not keep node pointers across it.
  if (id.folder == folderCode || !d_.lawsuits().moveLawsuit(id, folderCode))
    return false;
  tree_.recarregaArvore();
  return true;
}

std::vector<TreeNode*> LawsuitMove::lawsuitsToMove(const std::vector<TreeNode*>& selected) const
{
  std::vector<TreeNode*> lawsuits;
  for (TreeNode* n : selected)
    if (n && n->isLawsuit())
      lawsuits.push_back(n);
  // When no lawsuit is selected, the current node is used if it is a lawsuit. Otherwise the list
  // stays empty and run does nothing.
  if (lawsuits.empty() && tree_.currentNode() && tree_.currentNode()->isLawsuit())
    lawsuits.push_back(tree_.currentNode());
  return lawsuits;
}

MoveChoice LawsuitMove::choiceFor(const std::vector<TreeNode*>& lawsuits) const
{
  MoveChoice choice;
  // One lawsuit shows its number, and three show "3 Processos". An empty list leaves the label
  // empty.
  if (lawsuits.size() == 1)
    choice.lawsuitLabel = lawsuits.front()->text;
  else if (lawsuits.size() > 1)
    choice.lawsuitLabel = tr(kSeveral).arg(lawsuits.size());
  const auto& shown = tree_.shownLawsuit();
  // The lawsuit shown on the page takes precedence over the current node for the folder drawn as
  // current.
  choice.currentFolder = shown ? shown->folder : tree_.currentLawsuit().folder;
  storage::DataSet& pasta = d_.pasta();
  // Reads the folder table from the top on each call, in table order.
  for (bool more = pasta.top(); more && !pasta.eof(); more = pasta.skip())
    choice.folders.emplace_back(pasta.integer(storage::pasta::CodPasta), pasta.text(storage::pasta::Nome));
  return choice;
}

void LawsuitMove::run(const std::vector<TreeNode*>& selected, const FolderChooser& chooseFolder)
{
  const std::vector<TreeNode*> lawsuits = lawsuitsToMove(selected);
  if (lawsuits.empty() || !chooseFolder)
    return;
  const TreeNode* current = tree_.currentNode();
  QString followingNumber, courtName, folderName;
  // The following lawsuit's number and its court and folder names are kept as text, because the
  // moves may re-create or rebuild its node.
  if (const TreeNode* next = followingLawsuit(current)) {
    followingNumber = next->text;
    courtName = current->parent->text;
    folderName = current->parent->parent->text;
  }
  const MoveChoice choice = choiceFor(lawsuits);
  const std::optional<int> destination = chooseFolder(choice);
  if (!destination)
    return;
  QString destinationName;
  // The chosen code must be one of the offered folders; otherwise nothing moves.
  for (const auto& [code, name] : choice.folders)
    if (code == *destination)
      destinationName = name;
  if (destinationName.isEmpty())
    return;

  // Nodes may be re-created or rebuilt by each move: keep identities.
  std::vector<storage::LawsuitId> ids;
  for (TreeNode* n : lawsuits)
    ids.push_back(tree_.lawsuitOf(n));
  for (const storage::LawsuitId& id : ids) {
    // Each lawsuit is found again by its codes, since earlier moves may have rebuilt the tree. A
    // lawsuit whose node is gone, or whose record cannot be positioned, is skipped.
    TreeNode* node = tree_.model().localizaPorCodigos(id.folder, id.court, id.key);
    if (!node || !tree_.defineNoAtual(node))
      continue;
    moveToFolder(*destination, destinationName);
  }
  if (followingNumber.isEmpty())
    return;
  // The following lawsuit did not move, so it is looked up again under its old court and folder
  // names and reselected.
  if (TreeNode* next = tree_.model().localizaProcesso(courtName, folderName, followingNumber)) {
    tree_.defineNoAtual(next);
    emit tree_.selectNodeRequested(next);
  }
}

}  // namespace workspace
