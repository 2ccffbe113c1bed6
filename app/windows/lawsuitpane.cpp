/*
 * Creates the lawsuit workspace and its registration commands on first use and wires them into the
 * main window's buttons, menus and key handlers. Every public method goes through ensure(), which
 * builds the workspace once from the session's data module and configuration, then creates the
 * registration commands and connects the window (when there is one) and the page commands; later
 * calls reuse what it built. Page links and the page menu's link items run through a
 * PageCommandLink and PageCommands, and the main menu's "Vínculos" items mirror the page menu's
 * six link items.
 */
#include "app/windows/lawsuitpane.h"

#include "app/commandrules.h"
#include "app/principal.h"
#include "app/windows/pagecommandlink.h"
#include "app/windows/tfrmprincipal.h"
#include "app/windows/tfrmprogresso.h"

#include "workspace/related/windows/tfrmole.h"
#include "workspace/related/windows/tfrmpropriedades.h"
#include "workspace/tree/widgets/treemenus.h"
#include "workspace/commands/pagecommands.h"
#include "workspace/page/publicationclient.h"
#include "workspace/registration/windows/registrationcommands.h"
#include "workspace/tree/treeimages.h"
#include "workspace/widgets/lawsuitworkspace.h"
#include "workspace/page/widgets/pagemenu.h"
#include "workspace/page/widgets/pagetools.h"
#include "workspace/page/widgets/pageviewer.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/courtcataloguecheck.h"
#include "storage/fieldnames.h"
#include "storage/progressreporter.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/serviceaddresses.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace app {

LawsuitPane::LawsuitPane(const catalogue::CourtCatalogue& catalogue, storage::CourtCatalogueCheck& catalogueCheck,
                         core::Prompt& prompt, QUrl publication, QUrl suggestion,
                         std::function<Principal*()> principal, std::function<TfrmPrincipal*()> window)
    : catalogue_(catalogue), catalogueCheck_(catalogueCheck), courts_(catalogue), prompt_(prompt),
      publication_(std::move(publication)), suggestion_(std::move(suggestion)), principal_(std::move(principal)),
      window_(std::move(window))
{
}

LawsuitPane::~LawsuitPane() = default;

// Like the other public methods, this forces the workspace into existence first.
void LawsuitPane::buildLawsuitTree() { ensure().controller().recarregaArvoreMantendoProcesso(); }

void LawsuitPane::showHomePage() { ensure().mostraPaginaInicial(); }

void LawsuitPane::showMessagePage(const QString& html) { ensure().trataMostraMsgHtml(html); }

void LawsuitPane::selectLawsuit(const storage::LawsuitId& lawsuit)
{
  workspace::LawsuitWorkspace& ws = ensure();
  // The node is found by folder, court and key; when no node matches, the selection is left as it
  // is.
  if (workspace::TreeNode* node = ws.model().localizaPorCodigos(lawsuit.folder, lawsuit.court, lawsuit.key))
    ws.tree()->selectNode(node);
}

// Everything after the early return runs only once, on the first call.
workspace::LawsuitWorkspace& LawsuitPane::ensure()
{
  if (workspace_)
    return *workspace_;
  storage::TmodDados& dados = *principal_()->dados();
  core::TConfig& config = dados.config();
  TfrmPrincipal* window = window_();
  workspace::LawsuitWorkspace::Options options;
  options.network = &network_;
  // An explicit publication address overrides the one the configuration yields.
  options.publication = publication_.isEmpty() ? workspace::PublicationClient::settingsFrom(config)
                                               : workspace::PublicationClient::settingsFrom(config, publication_);
  workspace_ = std::make_unique<workspace::LawsuitWorkspace>(dados, courts_, prompt_, nullptr, nullptr, options);
  // Unattended mode only when an automatic update is pending and the program is set to close at
  // the end.
  workspace_->controller().setUnattended(config.flags().autoUpdatePending && config.flags().closeAtEnd);

  workspace::RegistrationCommands::Options commands;
  commands.network = &network_;
  if (!suggestion_.isEmpty())
    commands.suggestion.base = suggestion_;
  commands.window = window;
  // The progress window is looked up each time the callback runs; without a main window no
  // progress source is set.
  if (window)
    commands.progress = [window]() -> storage::ProgressReporter* { return &window->progress(); };
  // The lambda captures this, so the pane must outlive the registration commands it owns.
  commands.reloadCatalogue = [this] { catalogueCheck_.checkCatalogue(); };
  registration_ = std::make_unique<workspace::RegistrationCommands>(dados, *workspace_, catalogue_, courts_, prompt_,
                                                                    std::move(commands));
  // With no main window, none of the window wiring happens, but page commands are still connected.
  if (window) {
    connectWindow(*window);
    connectRegistration(*window);
  }
  // Must come after both workspace_ and registration_ exist, since the page commands' handlers use
  // both.
  connectPageCommands();
  return *workspace_;
}

void LawsuitPane::connectPageCommands()
{
  Principal* principal = principal_();
  storage::TmodDados& dados = *principal->dados();
  const core::TConfig& config = dados.config();
  // The link gets the window getter itself rather than the pointer, so it reads the window when it
  // needs it.
  pageLink_ = std::make_unique<PageCommandLink>(window_, *workspace_, dados, courts_, principal->desktop(),
                                                core::ServiceAddresses::read(config).updateDomain);
  pageCommands_ = std::make_unique<workspace::PageCommands>(*pageLink_, prompt_);
  pageLink_->setDocumentsWindow(
      [this](const QString& number, const QString& subfolder) { openDocuments(number, subfolder); });
  pageLink_->setQueryTypeChange([this](const QString& folder, const QString& court, const QString& number) {
    return registration_->changeQueryType(folder, court, number);
  });
  // Using the workspace as context drops the connection when the workspace is destroyed.
  QObject::connect(workspace_.get(), &workspace::LawsuitWorkspace::linkClicked, workspace_.get(),
                   [this](const QString& address) { pageCommands_->dispatch(address); });

  // The page menu's link items (popuplinksClick): their tag and the shown
  // lawsuit's number.
  workspace::PageMenu* menu = workspace_->pageMenu();
  // Tags 0 to 5 tell linkMenu which of the six link commands was chosen.
  const std::pair<QAction*, int> links[] = {{menu->showOriginating, 0}, {menu->linkOriginating, 1},
                                            {menu->showDerived, 2},     {menu->linkDerived, 3},
                                            {menu->unlinkOriginating, 4}, {menu->unlinkDerived, 5}};
  const auto linkMenu = [this](int tag) {
    // Nothing happens when no lawsuit is shown.
    if (const std::optional<workspace::PageCommandHost::Lawsuit> shown = pageLink_->shownLawsuit())
      pageCommands_->linkMenu(tag, shown->key);
  };
  for (const auto& [action, tag] : links) {
    menu->markAvailable(action);
    // tag is copied into the lambda because a structured binding cannot be captured by name in
    // C++17.
    QObject::connect(action, &QAction::triggered, workspace_.get(), [linkMenu, tag = tag] { linkMenu(tag); });
  }

  // The main menu "Vínculos": the same six commands, enabled as the page
  // menu's items are for the selected lawsuit.
  TfrmPrincipal* window = window_();
  QMenu* vinculos = window ? window->menu(QStringLiteral("mnuVinculos")) : nullptr;
  // Without the "Vínculos" menu, none of the main menu's link items are wired.
  if (!vinculos)
    return;
  const std::pair<const char*, QAction*> items[] = {
      {"itmProcessoOriginario", menu->showOriginating},     {"itmVincularOriginario", menu->linkOriginating},
      {"itmProcessoDerivado", menu->showDerived},           {"itmVincularDerivado", menu->linkDerived},
      {"itmDesvincularOriginario", menu->unlinkOriginating}, {"itmDesvincularDerivado", menu->unlinkDerived}};
  // The items table is copied into the lambda. The page menu is prepared first; then each main
  // item is enabled only if its page item is both visible and enabled.
  QObject::connect(vinculos, &QMenu::aboutToShow, workspace_.get(), [this, window, items] {
    workspace_->preparePageMenu();
    for (const auto& [name, pageItem] : items)
      if (QAction* item = window->action(QLatin1String(name)))
        item->setEnabled(pageItem->isVisible() && pageItem->isEnabled());
  });
  // Triggering a main item triggers its page item, so both paths run the same linkMenu handler.
  for (const auto& [name, pageItem] : items)
    if (QAction* item = window->action(QLatin1String(name)))
      QObject::connect(item, &QAction::triggered, pageItem, &QAction::trigger);
}

void LawsuitPane::openDocuments(const QString& number, const QString& subfolder)
{
  // Blank or whitespace-only numbers open nothing; the number is passed trimmed.
  if (number.trimmed().isEmpty())
    return;
  const QString programDir = principal_()->dados()->config().programDir();
  Desktop& desktop = principal_()->desktop();
  const auto opener = [&desktop](const QUrl& url) { return desktop.openUrl(url); };
  // The subfolder overload is used only when a subfolder is given.
  if (subfolder.isEmpty())
    workspace::TfrmOle::run(programDir, number.trimmed(), prompt_, opener, window_());
  else
    workspace::TfrmOle::run(programDir, number.trimmed(), subfolder, prompt_, opener, window_());
  // After the documents window returns, the workspace refreshes its selection.
  workspace_->refreshSelection();
}

void LawsuitPane::connectWindow(TfrmPrincipal& window)
{
  workspace::LawsuitWorkspace* ws = workspace_.get();
  window.setLawsuitTree(ws->tree());
  window.setPageViewer(ws->viewer());
  workspace::PageTools* tools = ws->tools();

  if (QToolButton* home = window.button(QStringLiteral("btnInicio")))
    QObject::connect(home, &QToolButton::clicked, ws, [ws] { ws->inicio(); });
  if (QToolButton* print = window.button(QStringLiteral("btnPrintScreen"))) {
    // The print button follows the print action's enabled state, now and on every change.
    print->setEnabled(tools->printAction()->isEnabled());
    QObject::connect(print, &QToolButton::clicked, tools->printAction(), &QAction::trigger);
    QObject::connect(tools->printAction(), &QAction::changed, print,
                     [print, tools] { print->setEnabled(tools->printAction()->isEnabled()); });
  }
  if (QAction* copyAll = window.action(QStringLiteral("itmCopiaTudo")))
    QObject::connect(copyAll, &QAction::triggered, ws, [tools] { tools->copyWholePage(); });
  // "Propriedades" (menu "Arquivo" and the root's menu): the summary window.
  const auto properties = [this, &window] {
    workspace::TfrmPropriedades::showModal(*principal_()->dados(), courts_, prompt_, window.printer(), &window);
  };
  // The properties lambda holds a reference to the window, so it relies on the window outliving
  // these connections; they drop with the workspace.
  QObject::connect(ws, &workspace::LawsuitWorkspace::propertiesRequested, ws, properties);
  if (QAction* item = window.action(QStringLiteral("itmPropriedades")))
    QObject::connect(item, &QAction::triggered, ws, properties);
  // "Documentos associados" (main menu and the lawsuit's tree menu): the
  // current lawsuit's documents.
  const auto documents = [this, ws] {
    // Acts only when the current node is a lawsuit; its key is passed as the number, with no
    // subfolder.
    workspace::TreeNode* node = ws->controller().currentNode();
    if (node && node->isLawsuit())
      openDocuments(ws->controller().currentLawsuit().key, QString());
  };
  // The tree menu's documents item is enabled unconditionally; openDocuments ignores a node that
  // is not a lawsuit.
  ws->menus()->documents->setEnabled(true);
  QObject::connect(ws->menus()->documents, &QAction::triggered, ws, documents);
  if (QAction* item = window.action(QStringLiteral("itmDocumentos")))
    QObject::connect(item, &QAction::triggered, ws, documents);
  if (QAction* notes = window.action(QStringLiteral("itmAnotacoes")))
    QObject::connect(notes, &QAction::triggered, ws, [ws] { ws->editAnnotation(); });
  if (QAction* find = window.action(QStringLiteral("itmLocalizarTexto")))
    QObject::connect(find, &QAction::triggered, tools->findAction(), &QAction::trigger);
  if (QAction* reload = window.action(QStringLiteral("itmAtualizar")))
    QObject::connect(reload, &QAction::triggered, ws, [ws, &window] {
      // The reload shows the progress window with a text and a maximum of 100, and finish() closes
      // the report after the tree is rebuilt.
      TfrmProgresso& progress = window.progress();
      progress.setText(QObject::tr("Atualizando a árvore de processos"));
      progress.setMaximum(100);
      ws->reloadTree(&progress);
      progress.finish();
    });
  // The first key handler is left empty; the second runs the page tools' find-next.
  window.setKeyHandlers({}, [tools] { tools->findNext(); });
  storage::TmodDados& dados = *principal_()->dados();
  // With nothing selected the default TreeSelection is returned. Otherwise the level and express
  // flag come from the node. The express count covers every lawsuit node in the tree: three
  // lawsuits marked express give 3, each true adding one. The Outros memo is read only when the
  // node is a lawsuit and defineNoAtual accepts it.
  window.setSelectionSource([ws, &dados] {
    TreeSelection s;
    workspace::TreeNode* node = ws->tree()->selectedNode();
    if (!node)
      return s;
    s.level = node->level();
    s.markedForExpress = node->image == workspace::TreeImage::kExpress;
    for (workspace::TreeNode* n : ws->model().nodesInOrder())
      s.expressCount += n->isLawsuit() && n->image == workspace::TreeImage::kExpress;
    if (node->isLawsuit() && ws->controller().defineNoAtual(node))
      s.outros = dados.processo().memo(storage::processo::Outros);
    return s;
  });
}

void LawsuitPane::connectRegistration(TfrmPrincipal& window)
{
  workspace::RegistrationCommands* r = registration_.get();
  using Command = void (workspace::RegistrationCommands::*)();
  const std::pair<const char*, Command> buttons[] = {
      {"btnNovaPasta", &workspace::RegistrationCommands::newFolder},
      {"btnNovoProcesso", &workspace::RegistrationCommands::newLawsuit},
  };
  // Only two commands have toolbar buttons; a button the window lacks is skipped. Each
  // member-function pointer is connected with the commands object as receiver.
  for (const auto& [name, command] : buttons)
    if (QToolButton* b = window.button(QLatin1String(name)))
      QObject::connect(b, &QToolButton::clicked, r, command);
  const std::pair<const char*, Command> items[] = {
      {"itmNovaPasta", &workspace::RegistrationCommands::newFolder},
      {"itmNovoProcesso", &workspace::RegistrationCommands::newLawsuit},
      {"itmRemoverPasta", &workspace::RegistrationCommands::removeFolder},
      {"itmRemoverProcesso", &workspace::RegistrationCommands::removeLawsuit},
      {"itmAlterarProcesso", &workspace::RegistrationCommands::editLawsuit},
      {"itmRenomearPasta", &workspace::RegistrationCommands::renameFolder},
      {"itmCadProcRelacionados", &workspace::RegistrationCommands::registerRelated},
  };
  // Menu items the window does not have are skipped without error.
  for (const auto& [name, command] : items)
    if (QAction* a = window.action(QLatin1String(name)))
      QObject::connect(a, &QAction::triggered, r, command);
}

}  // namespace app
