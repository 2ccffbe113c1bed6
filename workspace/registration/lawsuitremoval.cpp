/*
 * Deletes one lawsuit chosen in the tree after a yes/no question. The record is sought by folder,
 * court and index key before anything is deleted. A database exception during the seek or the
 * delete cancels the dataset, shows the failure and stops there. Only after a successful delete
 * are the log line, the express-list entry, the tree node and, for a push-registered lawsuit, the
 * queued push removal handled, and their own failures never undo the delete.
 */
#include "workspace/registration/lawsuitremoval.h"

#include "workspace/tree/expresslist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/databasefailure.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/lawsuitrecords.h"
#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QCoreApplication>

namespace workspace {

namespace {

const char* const kCaptionConfirm = QT_TRANSLATE_NOOP("LawsuitRemoval", "Confirmação de exclusão");
const char* const kQuestion =
    QT_TRANSLATE_NOOP("LawsuitRemoval", "Confirma a exclusão do processo %1 e todos os seus andamentos?");
const char* const kRemoveLog = QT_TRANSLATE_NOOP("LawsuitRemoval", "[T%1] %2 %3 (Excluir Processo)");
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("LawsuitRemoval", "Atenção");
const char* const kNotFound = QT_TRANSLATE_NOOP(
    "LawsuitRemoval", "O processo %1 não foi encontrado no banco de dados; nada foi excluído.");
const char* const kCaptionApp = QT_TRANSLATE_NOOP("LawsuitRemoval", "Pleitor");
const char* const kPushAuxFailed = QT_TRANSLATE_NOOP("LawsuitRemoval", "Erro editando a tabela PushAux");


}  // namespace

LawsuitRemoval::LawsuitRemoval(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt)
    : d_(dados), tree_(tree), prompt_(prompt)
{
}

bool LawsuitRemoval::removeCurrent() { return remove(tree_.currentNode()); }

bool LawsuitRemoval::remove(TreeNode* lawsuit)
{
  // A null node or a folder or court node returns false without asking anything.
  if (!lawsuit || !lawsuit->isLawsuit())
    return false;
  const QString number = lawsuit->text;
  if (!prompt_.askYesNo(tr(kCaptionConfirm), tr(kQuestion).arg(number)))
    return false;

  // The busy guard lasts until the function returns, so it covers the follow-up steps as well as
  // the seek and the delete.
  storage::TmodDados::Busy busy(d_);
  const storage::LawsuitId id = tree_.lawsuitOf(lawsuit);
  storage::DataSet& p = d_.processo();
  QString pushState;
  QString storedKey;
  try {
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    // A folder or court code of zero or less, or no record under the index key, deletes nothing;
    // the warning names the node's text.
    if (id.folder <= 0 || id.court <= 0 || !p.seek(id.indexKey())) {
      prompt_.warning(tr(kCaptionAttention), tr(kNotFound).arg(number));
      return false;
    }
    // Push state and stored key are read before the delete, because the record is gone afterwards
    // and the push removal needs both.
    pushState = p.text(storage::processo::EstadoPush);
    storedKey = p.text(storage::processo::ChaveProc);
    if (!d_.lawsuits().deleteLawsuit(id))
      return false;  // refused; the user was told
  } catch (const std::exception& e) {
    p.cancel();
    DatabaseFailure::show(prompt_, e);
    return false;
  }

  d_.log(tr(kRemoveLog).arg(id.court).arg(id.folder).arg(number));
  // An express-list failure is shown but does not stop the node removal, since the lawsuit is
  // already deleted.
  if (ExpressList* express = tree_.expressList()) {
    try {
      express->remove(id);
    } catch (const std::exception& e) {
      DatabaseFailure::show(prompt_, e);
    }
  }
  tree_.model().removeNode(lawsuit);
  // The key queued is the one read from the record, which can differ from the node's text.
  if (storage::LawsuitRecords::isPushRegistered(pushState))
    queuePushRemoval(id.court, storedKey);
  return true;
}

// A queue failure is only reported as information; remove() still returns true.
void LawsuitRemoval::queuePushRemoval(int court, const QString& key)
{
  try {
    d_.lawsuits().queueForPushRemoval(court, key);
  } catch (const std::exception&) {
    prompt_.information(tr(kCaptionApp), tr(kPushAuxFailed));
  }
}

}  // namespace workspace
