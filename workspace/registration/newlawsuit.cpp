/*
 * Runs the new-lawsuit command: presets the quick registration dialog from a tree node, shows it
 * through the injected window function and acts on its result. On OK, the dialog's key is inserted
 * under the codes of its court and folder, and the lawsuit gets a tree node. On Advanced, the
 * folder, court, type and typed number go to the advanced window, which registers on its own. A
 * replaced court catalogue is reloaded and the tree rebuilt before the dialog is prepared.
 */
#include "workspace/registration/newlawsuit.h"

#include "catalogue/courtnames.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/databasefailure.h"
#include "workspace/registration/quickregistration.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/prompt.h"
#include "core/textutil.h"

#include <QCoreApplication>

namespace workspace {

namespace {

//: Caption of the plain messages of the new-lawsuit command.
const char* const kCaptionApp = QT_TRANSLATE_NOOP("NewLawsuit", "Pleitor");
//: New lawsuit registered through the quick dialog: key.
const char* const kRegistered = QT_TRANSLATE_NOOP("NewLawsuit", "Processo %1 cadastrado.");
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("NewLawsuit", "Atenção");
//: The dialog's court is not in the catalogue (any more): court.
const char* const kUnknownCourt = QT_TRANSLATE_NOOP("NewLawsuit", "O órgão %1 não consta da tabela de órgãos");
//: The dialog's folder is not in the folder table (any more): folder.
const char* const kUnknownFolder =
    QT_TRANSLATE_NOOP("NewLawsuit", "A pasta %1 não foi encontrada no banco de dados; o processo não foi cadastrado.");

}  // namespace

NewLawsuit::NewLawsuit(storage::TmodDados& dados, LawsuitTreeController& tree, const catalogue::CourtNames& courts,
                       core::Prompt& prompt, QuickRegistration& quick, Windows windows)
    : d_(dados), tree_(tree), courts_(courts), prompt_(prompt), quick_(quick), windows_(std::move(windows))
{
}

NewLawsuit::Preset NewLawsuit::presetFrom(const TreeNode* node)
{
  Preset p;
  // A null node gives an all-empty preset, the same as level 0 or any level above 3.
  if (!node)
    return p;
  switch (node->level()) {
  case 1:
    p.folder = node->text;
    break;
  case 2:
    p.folder = node->parent->text;
    p.court = node->text;
    break;
  case 3:
    p.folder = node->parent->parent->text;
    p.court = node->parent->text;
    // Level 3 takes the part of the node's text before "." as the query type.
    p.type = core::textBefore(node->text, QStringLiteral("."));
    break;
  default:
    break;
  }
  return p;
}

int NewLawsuit::run() { return runFrom(tree_.currentNode()); }

int NewLawsuit::runFrom(const TreeNode* node)
{
  // Cleared first, so registeredKey() is empty whenever this run registers nothing.
  registered_.clear();
  const Preset preset = presetFrom(node);
  if (d_.config().catalogueReplaced())
    reloadReplacedCatalogue();
  // The preset holds a court's full name but the dialog lists short names, so it goes full name,
  // then code, then short name; a name not in the list leaves selectCourt with no court selected.
  const QString shortName = courts_.shortName(courts_.code(preset.court));

  quick_.prepareNew();
  quick_.setTree(&tree_.model());
  quick_.selectCourt(shortName);
  quick_.selectFolder(preset.folder);
  // Without a quick window the run counts as cancelled and nothing is registered.
  const int result = windows_.quick ? windows_.quick(quick_) : QuickRegistration::kResultCancel;
  if (result == QuickRegistration::kResultAdvanced) {
    // An Advanced result with no advanced window does nothing, though the result is still
    // returned.
    if (windows_.advanced)
      windows_.advanced(preset.folder, preset.court, preset.type, quick_.number().trimmed());
  } else if (result == QuickRegistration::kResultOk) {
    registerQuick();
  }
  return result;
}

void NewLawsuit::reloadReplacedCatalogue()
{
  // The flag is cleared, then the catalogue is reloaded when a reload function is given, and the
  // tree is rebuilt.
  d_.config().setCatalogueReplaced(false);
  if (windows_.reloadCatalogue)
    windows_.reloadCatalogue();
  tree_.recarregaArvore();
}

bool NewLawsuit::registerQuick()
{
  const QString courtText = quick_.courtText();
  const QString folder = quick_.folderText();
  const QString key = quick_.key();
  // The dialog refuses an unknown court; the catalogue may have changed
  // under it, and a lawsuit is never saved under no court.
  const int courtCode = courts_.code(courtText);
  if (courtCode <= 0) {
    prompt_.warning(tr(kCaptionAttention), tr(kUnknownCourt).arg(courtText));
    return false;
  }
  try {
    // The folder is looked up by name at save time; a name with no code (zero or less) stops the
    // save with a warning.
    const int folderCode = d_.folders().folderCode(folder);
    if (folderCode <= 0) {
      prompt_.warning(tr(kCaptionAttention), tr(kUnknownFolder).arg(folder));
      return false;
    }
    // A refused insert returns false with no message here.
    if (!d_.lawsuits().insertLawsuit(folderCode, courtCode, key))
      return false;  // refused; the user was told
    // The node gets the never-queried picture for both of its images, and only when
    // garanteProcesso returns one.
    if (TreeNode* node = tree_.model().garanteProcesso(key, folder, courts_.fullName(courtCode), folderCode, courtCode))
      tree_.model().setImage(node, TreeImage::kNeverQueried, TreeImage::kNeverQueried);
  } catch (const std::exception& e) {
    // On an exception the lawsuit dataset's pending change is cancelled and registered_ stays
    // empty.
    d_.processo().cancel();
    DatabaseFailure::show(prompt_, e);
    return false;
  }
  // Set only after the insert went through.
  registered_ = key;
  prompt_.information(tr(kCaptionApp), tr(kRegistered).arg(key));
  return true;
}

}  // namespace workspace
