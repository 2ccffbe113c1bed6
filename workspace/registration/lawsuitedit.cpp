/*
 * Runs the lawsuit edit command: it settles the tree's current lawsuit, takes it off the express
 * list, and opens every PROCESSO record of the same folder and court positioned on that lawsuit.
 * The window callback then browses this list with first/prior/next/last and saves through
 * confirm(), which checks a changed key against the tree and the table and writes only the fields
 * the user changed. close() cancels any open edit, logs the change and clears the data module's
 * lawsuit-editing flag. afterWindow() then either refreshes the page or, when the key changed,
 * rebuilds the tree and re-selects the lawsuit under its new key.
 */
#include "workspace/registration/lawsuitedit.h"

#include "workspace/tree/expresslist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/lawsuitrecords.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace workspace {

namespace {

const char* const kAppTitle = QT_TRANSLATE_NOOP("LawsuitEdit", "Pleitor");
const char* const kTitle = QT_TRANSLATE_NOOP("LawsuitEdit", "Dados do Processo - Pasta %1");
const char* const kKeyTaken = QT_TRANSLATE_NOOP(
    "LawsuitEdit", "Não foi possível alterar o número do processo.\r\nProcesso %1 já existe na pasta %2");
const char* const kPushAuxFailed = QT_TRANSLATE_NOOP("LawsuitEdit", "Erro editando a tabela PushAux");
const char* const kCloseLog = QT_TRANSLATE_NOOP("LawsuitEdit", "[T%1] %2 %3 (Alterou Processo)");
const char* const kOrigin = QT_TRANSLATE_NOOP("LawsuitEdit", "Processo Alterado");
const char* const kWriteFailed = QT_TRANSLATE_NOOP("LawsuitEdit", "Erro gravando o processo: %1");
const char* const kEditCaption = QT_TRANSLATE_NOOP("LawsuitEdit", "Edição de Processo");
const char* const kSaveChanges = QT_TRANSLATE_NOOP("LawsuitEdit", "Deseja salvar as alterações?");

// An invalid (empty) date gives an empty string rather than Qt's text for an invalid date.
QString dayText(const QDate& day) { return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

LawsuitEdit::LawsuitEdit(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt)
    : d_(dados), tree_(tree), prompt_(prompt)
{
}

// Ensures the lawsuit-editing flag is cleared even if the window path did not close; close() does
// nothing a second time.
LawsuitEdit::~LawsuitEdit() { close(); }

// ---- the command -----------------------------------------------------------------

bool LawsuitEdit::run(TreeNode* selected, const Window& window)
{
  // The tree's current node wins; the selected node is used only when there is none.
  if (!tree_.currentNode())
    tree_.defineNoAtual(selected);
  TreeNode* node = tree_.currentNode();
  if (!node || !node->isLawsuit())
    return false;
  TreeModel::Decoded names;
  TreeModel::decompoeNo(node, names);
  const storage::LawsuitId lawsuit = tree_.currentLawsuit();
  // The express list and icon are updated only when the removal succeeds and the node becomes
  // current again.
  if (node->image == TreeImage::kExpress && tree_.expressList() && tree_.expressList()->remove(lawsuit) &&
      tree_.defineNoAtual(node))
    tree_.atualizaIconeProcesso(node);

  // Reset so that afterWindow can tell whether a key change happened while the window was open.
  d_.setRekeyed(false);
  open(lawsuit, names.court, names.folder);
  if (window)
    window(*this);
  close();
  afterWindow();
  return true;
}

void LawsuitEdit::afterWindow()
{
  if (!d_.rekeyed()) {
    if (pageRefresh_)
      pageRefresh_();
    else if (TreeNode* current = tree_.currentNode())
      tree_.selectionChanged({current}, false);
    return;
  }
  // Rebuilding the tree replaces its nodes, so the lawsuit is found again by court, folder and
  // fields_.key, which load() refreshed to the stored key after a save.
  const bool hadCurrent = tree_.currentNode() != nullptr;
  tree_.recarregaArvore();
  if (hadCurrent)
    tree_.defineNoAtual(tree_.model().localizaProcesso(courtName_, folderName_, fields_.key));
  if (TreeNode* current = tree_.currentNode())
    emit tree_.selectNodeRequested(current);
}

// ---- the window's side -----------------------------------------------------------

QString LawsuitEdit::title() const { return tr(kTitle).arg(folderName_); }

LawsuitEdit::Navigator LawsuitEdit::navigator() const
{
  Navigator n;
  if (records_.empty())
    return n;
  if (editing_) {
    n.confirm = n.cancel = true;
    return n;
  }
  // With three records at position 0, first and prior are off and next and last are on.
  n.first = n.prior = position_ > 0;
  n.next = n.last = position_ + 1 < int(records_.size());
  return n;
}

void LawsuitEdit::open(const storage::LawsuitId& lawsuit, const QString& courtName, const QString& folderName)
{
  opening_ = lawsuit;
  courtName_ = courtName;
  folderName_ = folderName;
  d_.setLawsuitEditing(true);
  opened_ = true;
  editing_ = false;

  storage::DataSet& p = d_.processo();
  // Folder and court are each right-aligned in four characters, so folder 12 and court 5 give "
  // 12   5", the PRIMARYKEY prefix of that folder and court.
  const QString prefix = QStringLiteral("%1%2").arg(lawsuit.folder, 4).arg(lawsuit.court, 4);
  records_ = p.recordsWithKey(QStringLiteral("PRIMARYKEY"), prefix);
  // Falls back to the first record when the lawsuit's key is not among those found.
  position_ = records_.empty() ? -1 : 0;
  for (size_t i = 0; i < records_.size(); ++i)
    if (p.go(records_[i]) && p.text(storage::processo::ChaveProc) == lawsuit.key) {
      position_ = int(i);
      break;
    }
  load();
}

void LawsuitEdit::close()
{
  if (!opened_)
    return;
  opened_ = false;
  editing_ = false;
  storage::DataSet& p = d_.processo();
  // Only a dataset left in edit or insert state is cancelled; browsing needs nothing.
  if (p.isOpen() && p.state() != xbase::Table::State::Browse)
    p.cancel();
  d_.log(tr(kCloseLog).arg(opening_.court).arg(opening_.folder).arg(opening_.key));
  d_.changeLog().setOrigin(tr(kOrigin));
  d_.setLawsuitEditing(false);
}

bool LawsuitEdit::load()
{
  editing_ = false;
  // Cleared first, so a failed load leaves empty fields rather than the previous record's.
  fields_ = {};
  storage::DataSet& p = d_.processo();
  if (position_ < 0 || !p.go(records_[size_t(position_)]))
    return false;
  fields_.title = p.text(storage::processo::Nome);
  fields_.key = p.text(storage::processo::ChaveProc);
  fields_.partyACaption = p.text(storage::processo::TitParteA);
  fields_.partyA = p.text(storage::processo::ParteA);
  fields_.partyBCaption = p.text(storage::processo::TitParteB);
  fields_.partyB = p.text(storage::processo::ParteB);
  // Date and time joined and trimmed: no date and "14:00" give "14:00"; neither gives an empty
  // string.
  fields_.hearing =
      (dayText(p.date(storage::processo::DtProxAud)) + u' ' + p.text(storage::processo::HrProxAud)).trimmed();
  fields_.registered = dayText(p.date(storage::processo::InicioCob));
  fields_.lastQuery = dayText(p.date(storage::processo::DtUltCons));
  fields_.suspended = p.logical(storage::processo::Suspenso).value_or(false);
  return true;
}

bool LawsuitEdit::moveTo(int position)
{
  // Navigation is refused while an edit is pending and for any position outside the list.
  if (editing_ || records_.empty() || position < 0 || position >= int(records_.size()))
    return false;
  position_ = position;
  if (!load())
    return false;
  if (TreeNode* node = tree_.model().localizaPorCodigos(opening_.folder, opening_.court, fields_.key))
    emit tree_.selectNodeRequested(node);
  return true;
}

bool LawsuitEdit::first() { return moveTo(0); }
// At position 0 this asks for -1, which moveTo refuses.
bool LawsuitEdit::prior() { return moveTo(position_ - 1); }
bool LawsuitEdit::next() { return moveTo(position_ + 1); }
bool LawsuitEdit::last() { return moveTo(int(records_.size()) - 1); }

void LawsuitEdit::cancel()
{
  storage::DataSet& p = d_.processo();
  if (p.state() != xbase::Table::State::Browse)
    p.cancel();
  load();
}

bool LawsuitEdit::leave(const Fields& typed)
{
  if (!editing_)
    return true;
  // Yes saves, No discards and lets the window go, and Cancel keeps the window open with the edit.
  switch (prompt_.askYesNoCancel(tr(kEditCaption), tr(kSaveChanges))) {
  case core::Prompt::Answer::Yes:
    // A change that could not be written leaves the window open on the
    // stored values.
    return confirm(typed);
  case core::Prompt::Answer::No:
    cancel();
    return true;
  case core::Prompt::Answer::Cancel:
    break;
  }
  return false;
}

bool LawsuitEdit::confirm(const Fields& typed)
{
  storage::DataSet& p = d_.processo();
  if (position_ < 0 || !p.go(records_[size_t(position_)])) {  // also remembers the stored key
    load();
    return false;
  }
  const QString storedKey = p.text(storage::processo::ChaveProc);
  // The typed key is compared trimmed and upper-cased, so a change in case or spacing alone is not
  // a re-key.
  const QString newKey = typed.key.trimmed().toUpper();
  const bool rekey = newKey != storedKey;
  if (rekey) {
    QString folderOfOther;
    TreeModel::Decoded other;
    // The new key is looked up in the court's tree first; failing that, the table is searched
    // under the same folder and court.
    if (TreeModel::decompoeNo(tree_.model().localizaNoTribunal(courtName_, newKey), other))
      folderOfOther = other.folder;
    else if (!p.recordsWithKey(QStringLiteral("PRIMARYKEY"),
                               storage::LawsuitId{opening_.folder, opening_.court, newKey}.indexKey())
                  .empty())
      folderOfOther = folderName_;  // in the table though not in the tree
    if (!folderOfOther.isEmpty()) {
      prompt_.information(tr(kAppTitle), tr(kKeyTaken).arg(newKey, folderOfOther));
      cancel();
      return false;
    }
  }

  QString pushState;
  try {
    // Goes to the record again just before edit(), because the lookups above ran on the same
    // dataset.
    if (!p.go(records_[size_t(position_)])) {
      cancel();
      return false;
    }
    p.edit();
    if (rekey) {
      // Read before the key changes, since the key-change rules may alter the record.
      pushState = p.text(storage::processo::EstadoPush);
      p.setText(storage::processo::ChaveProc, newKey);  // the key-change rules run here
      if (p.state() != xbase::Table::State::Edit || p.text(storage::processo::ChaveProc) != newKey) {
        cancel();  // the user kept the old key, or the rules failed
        return false;
      }
      // A push-registered lawsuit is reset to "0"; once the post succeeds, the old key is queued
      // for push removal.
      if (storage::LawsuitRecords::isPushRegistered(pushState))
        p.setText(storage::processo::EstadoPush, QStringLiteral("0"));
    }
    // Only what the user changed is written: the key change may have
    // cleared the parties, and an untouched editor must not put them back.
    if (typed.title != fields_.title)
      p.setText(storage::processo::Nome, typed.title);
    if (typed.partyA != fields_.partyA)
      p.setText(storage::processo::ParteA, typed.partyA);
    if (typed.partyB != fields_.partyB)
      p.setText(storage::processo::ParteB, typed.partyB);
    if (typed.suspended != fields_.suspended)
      p.setLogical(storage::processo::Suspenso, typed.suspended);
    if (!p.postInteractive(prompt_)) {
      cancel();
      return false;
    }
  } catch (const std::exception& e) {
    const QString reason = core::errorMessage(e);
    d_.log(tr(kWriteFailed).arg(reason));
    prompt_.error(tr(kAppTitle), reason);
    cancel();
    return false;
  }
  if (rekey) {
    if (storage::LawsuitRecords::isPushRegistered(pushState))
      queuePushRemoval(storedKey);
    // Renames the existing node in place instead of rebuilding the tree.
    if (TreeNode* node = tree_.model().localizaPorCodigos(opening_.folder, opening_.court, storedKey))
      tree_.model().setText(node, newKey);
  }
  // Reloads from the table, so the fields show what was actually stored.
  load();
  return true;
}

void LawsuitEdit::queuePushRemoval(const QString& key)
{
  try {
    d_.lawsuits().queueForPushRemoval(opening_.court, key);
  } catch (const std::exception&) {
    prompt_.information(tr(kAppTitle), tr(kPushAuxFailed));
  }
}

}  // namespace workspace
