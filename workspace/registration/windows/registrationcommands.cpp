/*
 * Connects the registration menu actions and the tree's insert and delete keys to the registration
 * commands. The constructor builds the suggestion client, the quick and advanced registrations and
 * their windows once, and this object owns them. Each command builds a short-lived helper on
 * demand, such as FolderCommands, NewLawsuit or LawsuitEdit. Every helper shares the data module,
 * the tree controller and the prompt. Commands find their target through node(), which prefers the
 * controller's current node over the tree selection.
 */
#include "workspace/registration/windows/registrationcommands.h"

#include "workspace/registration/querytypechange.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/advancedregistration.h"
#include "workspace/registration/foldercommands.h"
#include "workspace/registration/lawsuitedit.h"
#include "workspace/tree/lawsuitmove.h"
#include "workspace/registration/lawsuitremoval.h"
#include "workspace/registration/quickregistration.h"
#include "workspace/registration/relatedregistration.h"
#include "workspace/registration/windows/tfrmalteraproc.h"
#include "workspace/registration/windows/tfrmmoveproc.h"
#include "workspace/registration/windows/tfrmnomepasta.h"
#include "workspace/tree/treemodel.h"
#include "workspace/widgets/lawsuitworkspace.h"
#include "workspace/page/widgets/pagemenu.h"
#include "workspace/tree/widgets/treemenus.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/tmoddados.h"

#include <QAction>
#include <QNetworkAccessManager>

namespace workspace {

RegistrationCommands::RegistrationCommands(storage::TmodDados& dados, LawsuitWorkspace& workspace,
                                           const catalogue::CourtCatalogue& catalogue, const catalogue::CourtNames& courts,
                                           core::Prompt& prompt, Options options, QObject* parent)
    : QObject(parent), d_(dados), ws_(workspace), courts_(courts), prompt_(prompt), options_(std::move(options))
{
  // With no network manager given, one is created as a child of this object.
  if (!options_.network)
    options_.network = new QNetworkAccessManager(this);
  // The client must exist before quick_, because sourcesFrom keeps a reference to it.
  suggestions_ = std::make_unique<SuggestionClient>(*options_.network, options_.suggestion,
                                                    [this](const QString& line) { d_.log(line); });
  quick_ = std::make_unique<QuickRegistration>(
      QuickRegistration::sourcesFrom(d_, catalogue, courts_, *suggestions_));
  quick_->setTree(&ws_.model());
  advanced_ = std::make_unique<AdvancedRegistration>(d_, d_.programDir());
  advanced_->setTree(&ws_.model());
  // The advanced registration asks for a node to be selected, and the tree widget does it.
  connect(advanced_.get(), &AdvancedRegistration::selectNodeRequested, ws_.tree(), &TTreeNTVexmar::selectNode);
  quickDialog_ = new TfrmCadastroProc(*quick_, options_.window);
  advancedWindow_ = new TfrmCadastraProc(*advanced_, options_.window);
  // Both new lawsuits and query-type changes use this modal; it returns 0 once the dialog is gone.
  quickModal_ = [this](QuickRegistration&) { return quickDialog_ ? quickDialog_->exec() : 0; };
  connectMenus();
}

RegistrationCommands::~RegistrationCommands()
{
  // The windows work on the registrations this object owns.
  delete quickDialog_.data();
  delete advancedWindow_.data();
}

TfrmCadastroProc* RegistrationCommands::quickDialog() const { return quickDialog_.data(); }

TfrmCadastraProc* RegistrationCommands::advancedWindow() const { return advancedWindow_.data(); }

void RegistrationCommands::connectMenus()
{
  TreeMenus* m = ws_.menus();
  // The three new-lawsuit actions run the same command; NewLawsuit works out the target from
  // node().
  const std::pair<QAction*, void (RegistrationCommands::*)()> items[] = {
      {m->newFolder, &RegistrationCommands::newFolder},
      {m->newLawsuitInFolder, &RegistrationCommands::newLawsuit},
      {m->newLawsuitInCourt, &RegistrationCommands::newLawsuit},
      {m->newLawsuit, &RegistrationCommands::newLawsuit},
      {m->deleteFolder, &RegistrationCommands::removeFolder},
      {m->renameFolder, &RegistrationCommands::renameFolder},
      {m->editLawsuit, &RegistrationCommands::editLawsuit},
      {m->deleteLawsuit, &RegistrationCommands::removeLawsuit},
      {m->moveLawsuit, &RegistrationCommands::moveLawsuits},
  };
  for (const auto& [action, command] : items) {
    // Every listed action is enabled as it is connected.
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, command);
  }
  PageMenu* page = ws_.pageMenu();
  page->markAvailable(page->registerRelated);
  connect(page->registerRelated, &QAction::triggered, this, &RegistrationCommands::registerRelated);
  connect(&ws_, &LawsuitWorkspace::insertRequested, this, &RegistrationCommands::insertPressed);
  connect(&ws_, &LawsuitWorkspace::deleteRequested, this, &RegistrationCommands::deletePressed);
}

TreeNode* RegistrationCommands::node() const
{
  // The controller's current node takes precedence; the tree selection is used only when there is
  // none.
  if (TreeNode* current = ws_.controller().currentNode())
    return current;
  return ws_.tree()->selectedNode();
}

void RegistrationCommands::newFolder()
{
  FolderCommands(d_, ws_.controller(), prompt_, [this](const QString& caption, const QString& name) {
    return TfrmNomePasta::ask(prompt_, options_.window, caption, name);
  }).newFolder();
}

void RegistrationCommands::renameFolder()
{
  TreeNode* folder = node();
  // Only level 1 nodes are renamed; the root, court groups and lawsuits are ignored.
  if (!folder || folder->level() != 1)
    return;
  FolderCommands(d_, ws_.controller(), prompt_, [this](const QString& caption, const QString& name) {
    return TfrmNomePasta::ask(prompt_, options_.window, caption, name);
  }).renameFolder(folder);
}

void RegistrationCommands::removeFolder()
{
  // The progress hook is optional, so removeFolder may get a null reporter.
  storage::ProgressReporter* progress = options_.progress ? options_.progress() : nullptr;
  FolderCommands(d_, ws_.controller(), prompt_, {}).removeFolder(node(), progress);
}

void RegistrationCommands::newLawsuit()
{
  NewLawsuit::Windows windows;
  windows.quick = quickModal_;
  windows.advanced = [this](const QString& folder, const QString& court, const QString& type,
                            const QString& number) {
    // -1 is returned when the advanced window has been deleted.
    return advancedWindow_ ? advancedWindow_->runNewLawsuit(folder, court, type, number) : -1;
  };
  // The program's own reload runs first, then the advanced registration reloads its copy.
  windows.reloadCatalogue = [this] {
    if (options_.reloadCatalogue)
      options_.reloadCatalogue();
    advanced_->reloadCatalogue();
  };
  NewLawsuit(d_, ws_.controller(), courts_, prompt_, *quick_, std::move(windows)).runFrom(node());
}

void RegistrationCommands::editLawsuit()
{
  LawsuitEdit(d_, ws_.controller(), prompt_).run(ws_.tree()->selectedNode(), TfrmAlteraProc::modal(options_.window));
}

void RegistrationCommands::removeLawsuit()
{
  // Only when the tree's selection is a lawsuit.
  const TreeNode* selected = ws_.tree()->selectedNode();
  // node() may return the controller's current node, which can differ from the selection, so both
  // must be lawsuits.
  TreeNode* lawsuit = node();
  if (!selected || !selected->isLawsuit() || !lawsuit || !lawsuit->isLawsuit())
    return;
  LawsuitRemoval(d_, ws_.controller(), prompt_).remove(lawsuit);
}

void RegistrationCommands::moveLawsuits()
{
  // All selected nodes are passed, so several lawsuits can be moved at once.
  LawsuitMove(d_, ws_.controller(), prompt_).run(ws_.tree()->selectedNodes(), TfrmMoveProc::modal(options_.window));
}

void RegistrationCommands::registerRelated()
{
  // After registering, the selected node's page is shown again so it lists the new lawsuits.
  RelatedRegistration(d_, ws_.controller(), courts_, prompt_, [this] { ws_.refreshSelection(); })
      .registerRelatedOfCurrent();
}

std::optional<QString> RegistrationCommands::changeQueryType(const QString& folder, const QString& courtShortName,
                                                             const QString& storedNumber)
{
  // The same quick_ state is used as for new lawsuits, so this call prepares it again before
  // showing the dialog.
  return QueryTypeChange(*quick_, prompt_, quickModal_).ask(folder, courtShortName, storedNumber);
}

void RegistrationCommands::insertPressed(TreeNode* pressed)
{
  if (!pressed)
    return;
  // Levels: 0 root, 1 folder, 3 lawsuit; level 2 is a court group.
  switch (pressed->level()) {
  case 0:
  case 1:
    newFolder();
    break;
  case 3:
    // pressed is passed to defineNoAtual before the command, since the command finds its target
    // through node(), which asks currentNode() first.
    ws_.controller().defineNoAtual(pressed);
    newLawsuit();
    break;
  default:
    break;  // court groups ignore the key
  }
}

void RegistrationCommands::deletePressed(TreeNode* pressed)
{
  if (!pressed)
    return;
  switch (pressed->level()) {
  case 1:
    // As with insert, pressed goes to defineNoAtual first so removeFolder, through node(), acts on
    // the pressed folder.
    ws_.controller().defineNoAtual(pressed);
    removeFolder();
    break;
  case 3:
    ws_.controller().defineNoAtual(pressed);
    removeLawsuit();
    break;
  default:
    break;  // the root and court groups ignore the key
  }
}

}  // namespace workspace
