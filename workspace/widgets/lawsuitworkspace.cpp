/*
 * Ties the lawsuit tree view, the HTML page viewer and LawsuitTreeController together. It creates
 * them, wires tree signals and menu actions to the controller, and passes itself to the controller
 * along with methods that load lawsuit, group, message and home pages into the viewer.
 * homeShowing_ records whether the home page is on screen: each other page loader clears it, and
 * the publication redraw timer rebuilds the home page only while it is set. Link creation keeps
 * its mode and source in linkMode_ and linkSource_ from startLink until the controller's complete
 * hook.
 */
#include "workspace/widgets/lawsuitworkspace.h"

#include "catalogue/courtnames.h"
#include "workspace/page/grouppage.h"
#include "workspace/page/highlighter.h"
#include "workspace/page/pagemenustate.h"
#include "workspace/tree/treemenustate.h"
#include "workspace/page/upcomingappointments.h"
#include "workspace/page/widgets/pagemenu.h"
#include "workspace/related/annotationedit.h"
#include "workspace/related/windows/tfrmanotacoes.h"
#include "workspace/related/windows/tfrmlinks.h"
#include "workspace/page/widgets/pagetools.h"
#include "workspace/page/widgets/pageviewer.h"
#include "workspace/tree/widgets/treemenus.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "agenda/appointmentreader.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/linkrecords.h"
#include "storage/tmoddados.h"

#include "core/config.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace workspace {

LawsuitWorkspace::LawsuitWorkspace(storage::TmodDados& dados, const catalogue::CourtNames& courts, core::Prompt& prompt,
                                   QWidget* treeParent, QWidget* pageParent, Options options, QObject* parent)
    : QObject(parent), d_(dados), courts_(courts), prompt_(prompt), options_(std::move(options))
{
  // The tree and viewer are parented to the given widgets, not to this object.
  tree_ = new TTreeNTVexmar(treeParent);
  tree_->setObjectName(QStringLiteral("trvProcessos"));
  // Court short names for the model's nodes come from courts_ through this lambda.
  model_.setCourtShortNames([this](int court) { return courts_.shortName(court); });
  tree_->setTreeModel(&model_);
  viewer_ = new PageViewer(pageParent);
  viewer_->setObjectName(QStringLiteral("HTML1"));
  viewer_->setProgramDir(d_.programDir());
  // PageTools keeps viewer_ and PageMenu keeps tools_, so these are created in this order.
  tools_ = std::make_unique<PageTools>(*viewer_);
  tools_->log = [this](const QString& line) { d_.log(line); };
  tools_->reloadShowingAll = [this] { return reloadShownPage(true); };
  menus_ = std::make_unique<TreeMenus>();
  pageMenu_ = std::make_unique<PageMenu>(*tools_);
  viewer_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The page menu is prepared for the current selection before each popup.
  connect(viewer_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    preparePageMenu();
    pageMenu_->menu()->popup(viewer_->viewport()->mapToGlobal(at));
  });
  controller_ = std::make_unique<LawsuitTreeController>(d_, model_, courts_, prompt_, *this);

  LawsuitPage::Hooks hooks;
  hooks.rebuildTree = [this] { controller_->recarregaArvore(); };
  // Reselects through the tree so the usual selection path runs; nothing happens when the
  // controller has no current node.
  hooks.reselectCurrent = [this] {
    if (controller_->currentNode())
      tree_->selectNode(controller_->currentNode());
  };
  hooks.inTree = [this](const QString& court, const QString& number) {
    return model_.localizaNoTribunal(court, number) != nullptr;
  };
  hooks.treeHasSelection = [this] { return tree_->selectedNode() != nullptr; };
  // With no historySearch callback set, no search is reported.
  hooks.historySearch = [this] { return historySearch ? historySearch() : std::nullopt; };
  page_ = std::make_unique<LawsuitPage>(d_, courts_, prompt_, std::move(hooks));

  if (options_.network) {
    // A publication client exists only when a network is given. Without one, homeData leaves
    // version and notice empty, and the home page is never redrawn by the timer.
    publication_ = std::make_unique<PublicationClient>(*options_.network, options_.publication,
                                                       [this](const QString& line) { d_.log(line); });
    // The version and the notice usually come together: one redraw for
    // both, and none when the page stays the same (laying out a home page
    // of thousands of appointments takes a while).
    homeRedraw_.setSingleShot(true);
    // A zero-interval single-shot timer merges signals: versionChecked and noticeReceived arriving
    // before control returns to the event loop restart it and lead to one timeout.
    homeRedraw_.setInterval(0);
    connect(&homeRedraw_, &QTimer::timeout, this, [this] {
      if (!homeShowing_)
        return;
      const QString html = page_->mostraPaginaInicial(homeData());
      // The rebuilt page is loaded only if it differs from what the viewer already shows.
      if (html != viewer_->builtHtml())
        viewer_->loadPage(html);
    });
    connect(publication_.get(), &PublicationClient::versionChecked, &homeRedraw_, qOverload<>(&QTimer::start));
    connect(publication_.get(), &PublicationClient::noticeReceived, &homeRedraw_, qOverload<>(&QTimer::start));
  }

  reload_ = new QAction(tr("Recarregar lista de processos"), this);
  reload_->setObjectName(QStringLiteral("itmAtualizar"));
  reload_->setShortcut(QKeySequence(Qt::Key_F5));
  connect(reload_, &QAction::triggered, this, [this] { reloadTree(); });
  home_ = new QAction(tr("Início"), this);
  home_->setObjectName(QStringLiteral("btnInicio"));
  connect(home_, &QAction::triggered, this, &LawsuitWorkspace::inicio);

  connectTree();
}

LawsuitWorkspace::~LawsuitWorkspace()
{
  // The links window is parented to the tree's window, not to this object, so it is deleted here.
  // Its connections to this object are dropped first so its closed handler cannot run during the
  // delete.
  if (links_) {
    links_->disconnect(this);
    delete links_.data();
  }
}

void LawsuitWorkspace::connectTree()
{
  LawsuitTreeController* c = controller_.get();
  connect(tree_, &TTreeNTVexmar::nodeSelectionChanged, this,
          [this, c](const std::vector<TreeNode*>& nodes, bool byUser) {
            // dragging() is passed along so the controller can tell a selection that changes while
            // a lawsuit is being dragged.
            c->selectionChanged(nodes, byUser, tree_->dragging());
          });
  connect(tree_, &TTreeNTVexmar::nodeClicked, this, [c](TreeNode* node) { c->clicked(node); });
  connect(tree_, &TTreeNTVexmar::nodeDoubleClicked, this, [this, c](TreeNode*) {
    // A double click toggles every selected node, not only the clicked one.
    c->toggleExpress(tree_->selectedNodes());
  });
  connect(tree_, &TTreeNTVexmar::contextMenuRequested, this, &LawsuitWorkspace::openMenu);
  connect(tree_, &TTreeNTVexmar::lawsuitDropped, this, [c](TreeNode* target) { c->dropLawsuit(target); });
  connect(tree_, &TTreeNTVexmar::deletePressed, this, &LawsuitWorkspace::deleteRequested);
  connect(tree_, &TTreeNTVexmar::insertPressed, this, &LawsuitWorkspace::insertRequested);
  // The controller decides which nodes accept a dropped lawsuit.
  tree_->acceptsDrop = [c](TreeNode* target) { return c->acceptsLawsuitDrop(target); };
  connect(c, &LawsuitTreeController::selectNodeRequested, tree_, &TTreeNTVexmar::selectNode);
  connect(c, &LawsuitTreeController::rebuilt, tree_, &TTreeNTVexmar::expandRoot);
  connect(viewer_, &PageViewer::linkClicked, this, &LawsuitWorkspace::linkClicked);

  pageMenu_->markAvailable(pageMenu_->notes);
  connect(pageMenu_->notes, &QAction::triggered, this, &LawsuitWorkspace::editAnnotation);
  connect(menus_->markAllSeen, &QAction::triggered, this, [c] { c->markAllSeen(c->currentNode()); });
  connect(menus_->markNotSeen, &QAction::triggered, this, [this, c] { c->markNotSeen(tree_->selectedNodes()); });
  connect(menus_->suspend, &QAction::triggered, this, [this, c] { c->toggleSuspended(tree_->selectedNodes()); });
  connect(menus_->selectExpress, &QAction::triggered, this, [this, c] { c->toggleExpress(tree_->selectedNodes()); });
  connect(menus_->properties, &QAction::triggered, this, &LawsuitWorkspace::propertiesRequested);
}

TfrmLinks* LawsuitWorkspace::linksWindow() const { return links_.data(); }

void LawsuitWorkspace::editAnnotation()
{
  const std::optional<storage::LawsuitId> shown = controller_->shownLawsuit();
  if (!shown)
    return;
  // Uses the annotationEditor callback when set; otherwise a dialog over the tree's window.
  const auto editor = annotationEditor ? annotationEditor : [this](const QString& text) {
    return TfrmAnotacoes::ask(TfrmAnotacoes::annotationCaption(), text, tree_->window());
  };
  // Only a completed edit refreshes the selection, which replays it to the controller.
  if (AnnotationEdit::run(d_, *shown, prompt_, editor))
    refreshSelection();
}

void LawsuitWorkspace::startLink(LinkCreation::Mode mode, const storage::LawsuitId& source)
{
  if (mode == LinkCreation::Mode::None)
    return;
  // The links window and its hooks are created once, on first use, and reused afterwards.
  if (!links_) {
    links_ = new TfrmLinks(tree_->window());
    // Closing the window (Cancela, the user, or the link made) ends link
    // mode and gives the tree its cursor back.
    connect(links_, &TfrmLinks::closed, this, [this] {
      linkMode_ = LinkCreation::Mode::None;
      controller_->setLinkMode(0, QString(), QString(), QString());
      tree_->viewport()->unsetCursor();
    });
    LawsuitTreeController::LinkHooks hooks;
    hooks.windowVisible = [this] { return links_ && links_->isVisible(); };
    hooks.complete = [this](const storage::LawsuitId& chosen) {
      // Mode and source are read at completion time, so a later startLink before the choice
      // replaces them.
      LinkCreation(d_, prompt_).criaLink(linkMode_, linkSource_, chosen);
      // The choice is over either way; the window goes once the tree has
      // gone back to the source lawsuit.
      QMetaObject::invokeMethod(links_, &QWidget::close, Qt::QueuedConnection);
    };
    controller_->setLinkHooks(std::move(hooks));
  }
  linkMode_ = mode;
  linkSource_ = source;
  // The mode is passed as its int value, with the source's court full name, folder name and key
  // for display.
  controller_->setLinkMode(int(mode), courts_.fullName(source.court),
                           storage::FolderRecords(d_).folderName(source.folder), source.key);
  tree_->viewport()->setCursor(Qt::PointingHandCursor);
  // At the left edge of the window's content, 15 pixels below its top.
  const QWidget* window = tree_->window();
  // The x is the tree's left edge on screen; the y is 15 pixels below the top of the window frame.
  const QPoint at(tree_->mapToGlobal(QPoint(0, 0)).x(), window->frameGeometry().top() + 15);
  links_->start(mode, source.key, at);
}

void LawsuitWorkspace::openMenu(TreeNode* node, const QPoint& globalPos)
{
  // The node is made current in the controller before the menu state is gathered.
  controller_->defineNoAtual(node);
  const bool open = d_.processo().isOpen();
  const bool suspended = controller_->currentSuspended();
  // Push state is read only for a lawsuit and only while the processo table is open; otherwise it
  // stays empty.
  const QString push = node->isLawsuit() && open ? d_.processo().text(storage::processo::EstadoPush) : QString();
  const TreeMenuState state =
      TreeMenuState::of(node, int(tree_->selectedNodes().size()), open, suspended, push);
  menus_->prepare(state);
  // Express selection needs both the state's permission and an express list from the controller.
  menus_->selectExpress->setEnabled(state.selectEnabled && controller_->expressList());
  menus_->menuFor(node->level())->popup(globalPos);
}

void LawsuitWorkspace::preparePageMenu()
{
  TreeNode* node = tree_->selectedNode();
  const bool lawsuit = node && node->isLawsuit();
  bool derived = false, originating = false, related = false;
  if (lawsuit) {
    const storage::LawsuitId id = controller_->lawsuitOf(node);
    // A failure while reading links or the processo table is logged; flags already set stay set
    // and the rest stay false.
    try {
      derived = d_.linkRecords().derivedOf(id).has_value();
      originating = d_.linkRecords().originatingOf(id).has_value();
      storage::DataSet& p = d_.processo();
      p.selectTag(QStringLiteral("PRIMARYKEY"));
      // related is true when the lawsuit's record is found by primary key and its Outros memo
      // contains _CHAVE in any letter case.
      related = p.seek(id.indexKey()) && p.memo(storage::processo::Outros).toUpper().contains(QLatin1String("_CHAVE"));
    } catch (const std::exception& e) {
      d_.log(QString::fromUtf8(e.what()));
    }
  }
  pageMenu_->prepare(
      PageMenuState::of(lawsuit, viewer_->textCursor().hasSelection(), derived, originating, related));
}

void LawsuitWorkspace::reloadTree(storage::ProgressReporter* progress)
{
  controller_->recarregaArvore(progress);
  mostraPaginaInicial();
}

void LawsuitWorkspace::inicio()
{
  TreeNode* root = model_.root();
  // With no root, or the root already selected, selecting it again would change nothing, so the
  // home page is drawn directly. Otherwise the root is selected through the tree, so the usual
  // selection handling runs.
  if (!root || tree_->selectedNode() == root)
    mostraPaginaInicial();
  else
    tree_->selectNode(root);
}

void LawsuitWorkspace::refreshSelection()
{
  // Replays the current selection with byUser false, as a program selection.
  controller_->selectionChanged(tree_->selectedNodes(), false);
}

// ---- page host -----------------------------------------------------------------

void LawsuitWorkspace::forgetSituation() { page_->forgetSituation(); }

void LawsuitWorkspace::showHomePage() { mostraPaginaInicial(); }

void LawsuitWorkspace::clearPage()
{
  homeShowing_ = false;
  viewer_->clearPage();
}

void LawsuitWorkspace::setPrintEnabled(bool enabled)
{
  tools_->printAction()->setEnabled(enabled);
  tools_->copyAllAction()->setEnabled(enabled);
}

bool LawsuitWorkspace::highlightWanted() const { return historySearch && historySearch().has_value(); }

void LawsuitWorkspace::showLawsuitPage(const storage::LawsuitId& lawsuit, bool highlight)
{
  homeShowing_ = false;
  // The wait cursor covers building and loading the page.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  page_->montaPaginaProcesso(lawsuit, false, highlight);
  viewer_->loadPage(page_->html());
  // Scrolls to the highlight anchor only when highlighting was asked for and the page actually has
  // a highlight.
  if (highlight && page_->highlighted())
    viewer_->scrollToNamedAnchor(Highlighter::kAnchor);
  QApplication::restoreOverrideCursor();
}

void LawsuitWorkspace::showGroupPage(int folder, int court, const QString& title, const QString& folderName)
{
  homeShowing_ = false;
  try {
    const GroupPage::Counts counts = GroupPage::count(d_, folder, court);
    viewer_->loadPage(GroupPage::build(title, folderName, counts).join(u'\n'));
  } catch (const std::exception& e) {
    // The counts are a courtesy: a table that cannot be read leaves the
    // viewer empty, as before.
    d_.log(QStringLiteral("Página do grupo ") + title + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

bool LawsuitWorkspace::reloadShownPage(bool showAll)
{
  const std::optional<storage::LawsuitId>& shown = controller_->shownLawsuit();
  if (!shown)
    return false;
  // Returns false, leaving the viewer as it was, when no lawsuit is shown or the page cannot be
  // built.
  if (!page_->montaPaginaProcesso(*shown, showAll, false))
    return false;
  viewer_->loadPage(page_->html());
  return true;
}

void LawsuitWorkspace::trataMostraMsgHtml(const QString& html)
{
  homeShowing_ = false;
  viewer_->loadPage(page_->trataMostraMsgHtml(html));
}

// ---- home page -------------------------------------------------------------------

int LawsuitWorkspace::unlinkedClippings()
{
  int n = 0;
  xbase::Table& t = d_.recorte().table();
  const size_t folder = t.field(storage::recorte::CodPasta), trash = t.field(storage::recorte::DtLixeira);
  // Counts clippings with a blank or zero folder code and an empty trash date. Starting at top,
  // skip(1) advances until it fails or eof is reached.
  for (bool more = t.top(); more && !t.eof(); more = t.skip(1))
    if ((t.isBlank(folder) || t.number(folder) == 0) && t.date(trash).empty())
      ++n;
  return n;
}

HomePageData LawsuitWorkspace::homeData()
{
  core::TConfig& config = d_.config();
  HomePageData h;
  // Insecure only when the callback is set and returns true.
  h.insecure = options_.insecure && options_.insecure();
  h.certificateHelpUrl = options_.certificateHelpUrl;
  h.contactUrl = options_.contactUrl;
  if (publication_) {
    h.newVersionUrl = publication_->newVersion();
    h.notice = publication_->notice();
  }
  const QDateTime now = d_.now();
  try {
    // Clippings are counted only with a clippings user configured and the table open; a read
    // failure reports -1.
    if (!config.clippingsUser().isEmpty() && d_.recorte().isOpen())
      h.unlinkedClippings = unlinkedClippings();
  } catch (const std::exception&) {
    h.unlinkedClippings = -1;
  }
  const QDateTime lastSummons = config.lastSummonsFetch();
  // Overdue when the last fetch is valid and older than 8 days. On day 20, a fetch on day 11 is
  // overdue; a fetch never made (invalid) is not.
  h.summonsOverdue = lastSummons.isValid() && lastSummons < now.addDays(-8);
  h.person = config.myPerson();
  h.daysAhead = config.agendaDaysAhead();
  try {
    // Appointments are listed only when the agenda can be opened; errors are logged and leave the
    // list empty.
    if (agenda::AppointmentReader(d_).isOpen())
      h.appointments = UpcomingAppointments(d_, courts_).lines(h.person, h.daysAhead, now);
  } catch (const std::exception& e) {
    d_.log(QString::fromUtf8(e.what()));
  }
  return h;
}

void LawsuitWorkspace::mostraPaginaInicial()
{
  viewer_->clearPage();
  viewer_->loadPage(page_->mostraPaginaInicial(homeData()));
  // Set after loading, so a pending redraw from the timer applies only from here on.
  homeShowing_ = true;
  controller_->homeShown();
  setPrintEnabled(false);
  emit homeShown();
  if (publication_)
    publication_->refresh();
}

}  // namespace workspace
