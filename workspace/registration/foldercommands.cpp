/*
 * Runs the folder commands of the main window and tree against the PASTA and PROCESSO tables,
 * asking names through the injected dialog function and questions through the Prompt. Renaming and
 * removal both find the folder record by its upper-cased name on the IXNOME tag, and the tree is
 * changed only after the table has been. Removal goes in order: a yes/no question, the typed
 * confirmation word, the folder code, each lawsuit with that code, then the folder record, and
 * finally the tree node. A failure part-way cancels both datasets and rebuilds the tree when some
 * lawsuits were already deleted.
 */
#include "workspace/registration/foldercommands.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/databasefailure.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/editscope.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/progressreporter.h"
#include "storage/tmoddados.h"

#include "core/keys.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace workspace {

namespace {

// Marked for translation only; each text is translated where it is used, through tr().
const char* const kCaptionNew = QT_TRANSLATE_NOOP("FolderCommands", "Nova Pasta");
const char* const kCaptionRename = QT_TRANSLATE_NOOP("FolderCommands", "Renomear Pasta");
const char* const kRenameOrigin = QT_TRANSLATE_NOOP("FolderCommands", "Renomear Pasta %1 -> %2");
const char* const kCaptionNotRenamed = QT_TRANSLATE_NOOP("FolderCommands", "Pasta não renomeada");
const char* const kRenameFailed = QT_TRANSLATE_NOOP(
    "FolderCommands", "Problemas com a tabela de pastas, é possível que já exista uma pasta com este nome.");
const char* const kNameTooLong = QT_TRANSLATE_NOOP(
    "FolderCommands", "O nome da pasta pode ter no máximo %1 caracteres. Informe um nome mais curto.");
const char* const kCaptionConfirm = QT_TRANSLATE_NOOP("FolderCommands", "Confirmação de exclusão");
const char* const kRemoveQuestion =
    QT_TRANSLATE_NOOP("FolderCommands", "Confirma a exclusão da pasta %1 e todos os processos que ela contém?");
const char* const kCaptionWord = QT_TRANSLATE_NOOP("FolderCommands", "Exclusão de pasta");
const char* const kWordPrompt = QT_TRANSLATE_NOOP("FolderCommands", "Digite a palavra SIM para excluir a pasta.");
// Left untranslated, because it is compared with what the user types after upper-casing.
const char* const kWord = "SIM";
const char* const kRemoving = QT_TRANSLATE_NOOP("FolderCommands", "Excluindo a pasta");
const char* const kRemoveLog = QT_TRANSLATE_NOOP("FolderCommands", "[%1] %2 (Excluir Pasta)");
const char* const kRemovedLog = QT_TRANSLATE_NOOP("FolderCommands", "Pasta [%1] excluída!");
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("FolderCommands", "Atenção");
const char* const kNotFound =
    QT_TRANSLATE_NOOP("FolderCommands", "A pasta %1 não foi encontrada no banco de dados; nada foi alterado.");
const char* const kLawsuitsLeft = QT_TRANSLATE_NOOP(
    "FolderCommands", "Nem todos os processos da pasta %1 puderam ser excluídos; a pasta não foi excluída.");
const char* const kNameRequired = QT_TRANSLATE_NOOP("FolderCommands", "O nome da pasta deve ser informado");

// The folder a node belongs to: itself, its parent or its grandparent.
TreeNode* folderOf(TreeNode* node)
{
  // Climbs by level, so a lawsuit node (level 3) reaches its folder in two steps. The root, at
  // level 0, gives null.
  while (node && node->level() > 1)
    node = node->parent;
  return node && node->level() == 1 ? node : nullptr;
}

// The progress window of a removal, closed whatever happens.
class Progress {
public:
  // The reporter may be null; every call is guarded, so a removal can run without a progress
  // window.
  explicit Progress(storage::ProgressReporter* p) : p_(p)
  {
    if (p_) {
      p_->setText(FolderCommands::tr(kRemoving));
      p_->setMaximum(100);
    }
  }
  // finish() runs on every exit from removeFolder once the object exists, including early returns
  // and exceptions.
  ~Progress()
  {
    if (p_)
      p_->finish();
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  storage::ProgressReporter* reporter() const { return p_; }

private:
  storage::ProgressReporter* p_;
};

}  // namespace

FolderCommands::FolderCommands(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt,
                               AskFolderName askName)
    : d_(dados), tree_(tree), prompt_(prompt), askName_(std::move(askName))
{
}

bool FolderCommands::acceptName(const QString& name, core::Prompt& prompt)
{
  // Whitespace-only names are refused, but an accepted name is not trimmed here.
  if (!name.trimmed().isEmpty())
    return true;
  prompt.warning(tr(kCaptionAttention), tr(kNameRequired));
  return false;
}

// ---- new folder ----------------------------------------------------------------

TreeNode* FolderCommands::newFolder()
{
  // Keeps asking until a name is inserted or the dialog is cancelled; a refused insert asks again
  // with an empty name.
  for (;;) {
    const std::optional<QString> name = askName_(tr(kCaptionNew), QString());
    if (!name)
      return nullptr;
    // A code of zero or less means the table refused the name; insertFolder has already told the
    // user why.
    const int code = d_.folders().insertFolder(*name);  // tells the user why not
    if (code <= 0)
      continue;
    TreeNode* node = tree_.model().adicionaPasta(*name, code);
    // The node can be null, and then nothing is selected, yet null is returned as if no folder had
    // been made even though the record exists.
    if (node)
      emit tree_.selectNodeRequested(node);
    return node;
  }
}

// ---- rename --------------------------------------------------------------------

bool FolderCommands::renameFolder(TreeNode* folder)
{
  if (!folder || folder->level() != 1)
    return false;
  const QString oldName = folder->text;
  const std::optional<QString> newName = askName_(tr(kCaptionRename), oldName);
  if (!newName)
    return false;

  bool renamed = false;
  // Too long a name is refused before the table is touched; the tree is still rebuilt below.
  if (newName->size() > storage::FolderRecords::kMaxNameLength) {
    prompt_.information(tr(kCaptionNotRenamed), tr(kNameTooLong).arg(storage::FolderRecords::kMaxNameLength));
  } else {
    storage::DataSet& pasta = d_.pasta();
    // Restores the PASTA tag on scope exit, so the IXNOME selection below does not leak out to
    // other users of the dataset.
    storage::DataSet::KeepTag keep(pasta);
    try {
      pasta.selectTag(QStringLiteral("IXNOME"));
      if (!pasta.seek(core::indexUpper(oldName))) {
        prompt_.warning(tr(kCaptionAttention), tr(kNotFound).arg(oldName));
      } else {
        storage::EditScope edit(pasta, tr(kRenameOrigin).arg(oldName, *newName));
        pasta.setText(storage::pasta::Nome, *newName);
        renamed = edit.post();
        // Turns a refused post into the same path as a thrown failure, so both cases show the same
        // "Pasta não renomeada" message.
        if (!renamed)
          throw core::Error(tr(kRenameFailed));
      }
    } catch (const std::exception&) {
      prompt_.information(tr(kCaptionNotRenamed), tr(kRenameFailed));
    }
  }
  // Rebuilds the tree whatever the outcome, so it always reflects what the table holds.
  tree_.recarregaArvore();
  return renamed;
}

// ---- remove --------------------------------------------------------------------

bool FolderCommands::removeFolder(TreeNode* node, storage::ProgressReporter* progressReporter)
{
  TreeNode* folder = folderOf(node);
  if (!folder)
    return false;
  const QString name = folder->text;
  if (!prompt_.askYesNo(tr(kCaptionConfirm), tr(kRemoveQuestion).arg(name)))
    return false;
  const std::optional<QString> word = prompt_.askText(tr(kCaptionWord), tr(kWordPrompt), QString());
  // Upper-casing lets "sim" through; an empty or cancelled input stops the removal.
  if (!word || word->toUpper() != QLatin1String(kWord))
    return false;

  // Declared before Busy, so Busy is destroyed first and the progress window finishes last.
  Progress progress(progressReporter);
  storage::TmodDados::Busy busy(d_);
  const int code = d_.folders().folderCode(name);
  if (code <= 0) {
    prompt_.warning(tr(kCaptionAttention), tr(kNotFound).arg(name));
    return false;
  }
  d_.log(tr(kRemoveLog).arg(name).arg(code));

  bool deletedAny = false;
  bool removed = false;
  try {
    if (!deleteLawsuitsOf(code, progress.reporter(), deletedAny))
      prompt_.warning(tr(kCaptionAttention), tr(kLawsuitsLeft).arg(name));
    else if (!deleteFolderRecord(name))
      prompt_.warning(tr(kCaptionAttention), tr(kNotFound).arg(name));
    else
      removed = true;
  } catch (const std::exception& e) {
    // Drops any pending edit left on either dataset by the failed step before the error is shown.
    d_.processo().cancel();
    d_.pasta().cancel();
    DatabaseFailure::show(prompt_, e);
  }
  if (removed) {
    tree_.model().removeNode(folder);
    d_.log(tr(kRemovedLog).arg(name));
  } else if (deletedAny) {
    tree_.recarregaArvore();  // show the lawsuits that are gone
  }
  return removed;
}

bool FolderCommands::deleteLawsuitsOf(int folderCode, storage::ProgressReporter* reporter, bool& deletedAny)
{
  storage::DataSet& p = d_.processo();
  storage::DataSet::KeepTag keep(p);
  const std::vector<uint32_t> records =
      p.recordsWithKey(QStringLiteral("PRIMARYKEY"), QStringLiteral("%1").arg(folderCode, 4));
  bool all = true;
  for (size_t i = 0; i < records.size(); ++i) {
    // Value for the record about to be handled: with 4 records, index 3 gives 75, so 100 is never
    // reached inside the loop.
    if (reporter)
      reporter->setValue(int(i * 100 / records.size()));
    // Records that cannot be reached, or whose folder code differs from the prefix match, are
    // skipped without counting as failures.
    if (!p.go(records[i]) || p.integer(storage::processo::CodPasta) != folderCode)
      continue;
    if (d_.lawsuits().deleteLawsuit(p.lawsuit()))
      deletedAny = true;
    else
      all = false;  // its dependants refused; the lawsuit stays and so does the folder
  }
  return all;
}

bool FolderCommands::deleteFolderRecord(const QString& name)
{
  storage::DataSet& pasta = d_.pasta();
  storage::DataSet::KeepTag keep(pasta);
  pasta.selectTag(QStringLiteral("IXNOME"));
  // False when the name is not in the index; removeFolder then reports the folder as not found.
  if (!pasta.seek(core::indexUpper(name)))
    return false;
  return pasta.remove();
}

}  // namespace workspace
