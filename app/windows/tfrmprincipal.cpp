/*
 * Builds the main window's toolbar and menus from CommandTable and nests the splitters and panels
 * that other modules later fill. It then wires Principal's signals to the splash and to itself.
 * The constructor's order matters: signals are bound before Principal::create() and settings are
 * read after it. The rest of start-up waits for the first show, when startUp() calls
 * Principal::start() and acts on its outcome. Menu enabling is recomputed from the tree selection
 * each time a menu opens. A resize that finds one pane filling its splitter gives that pane a new
 * share through fitPanel.
 */
#include "app/windows/tfrmprincipal.h"

#include "app/commandtable.h"
#include "app/panelfit.h"
#include "app/principal.h"
#include "app/windows/imagelist.h"
#include "app/windows/tfrmprogresso.h"
#include "app/windows/tfrmsplash.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QFontMetrics>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace {

// Marked with QT_TRANSLATE_NOOP so the translation tools collect them; translated() looks them up
// under the same "TfrmPrincipal" context, which must match.
const char* const kLogTitle = QT_TRANSLATE_NOOP("TfrmPrincipal", "Ocorrências da última atualização");
const char* const kLogHint =
    QT_TRANSLATE_NOOP("TfrmPrincipal", "Lista de processos com problemas na última atualização");

QString translated(const char* text) { return QCoreApplication::translate("TfrmPrincipal", text); }

// Command table captions and hints are UTF-8 byte strings, so accented text needs this conversion,
// not Latin-1.
QString utf8(const char* text) { return QString::fromUtf8(text); }

// A toolbar caption under its icon: one wider than the icon breaks into two
// lines at the space nearest its middle, so the button is as wide as its
// longest line and no caption is ever cut.
QString underIcon(const QString& caption, const QFontMetrics& metrics, int iconWidth)
{
  // The threshold is the icon width plus 16, so 64 px for the 48 px toolbar icons. In a caption
  // "ab cd ef" (size 8, middle 4), the spaces at 2 and 5 lie 2 and 1 from the middle, so the split
  // gives "ab cd\nef". On a tie the earlier space wins, because only a strictly closer one
  // replaces it.
  if (metrics.horizontalAdvance(caption) <= iconWidth + 16)
    return caption;
  const qsizetype middle = caption.size() / 2;
  qsizetype best = -1;
  for (qsizetype i = caption.indexOf(u' '); i >= 0; i = caption.indexOf(u' ', i + 1))
    if (best < 0 || qAbs(i - middle) < qAbs(best - middle))
      best = i;
  // A wide caption with no space comes back whole; the button grows instead.
  if (best < 0)
    return caption;
  return caption.left(best) + u'\n' + caption.mid(best + 1);
}

// A zero-margin, zero-spacing vertical layout lets one content widget fill the panel exactly.
// fill() depends on every panel having this layout.
QWidget* panel(const char* name, QWidget* parent)
{
  auto* w = new QWidget(parent);
  w->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return w;
}

// Replaces whatever the panel holds by `content`.
void fill(QWidget* host, QWidget* content)
{
  QLayout* layout = host->layout();
  // Every item is taken out. Old widgets are deleted through the event loop, so a widget still in
  // the current call chain is not destroyed under it. The layout items themselves are deleted at
  // once.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget())
      old->deleteLater();
    delete item;
  }
  // Reparenting hides a widget in Qt, so show() is needed after it goes into the layout.
  content->setParent(host);
  layout->addWidget(content);
  content->show();
}

}  // namespace

TfrmPrincipal::TfrmPrincipal(Principal& principal, TfrmSplash& splash, QWidget* parent)
    : QMainWindow(parent), principal_(principal), splash_(splash)
{
  setObjectName(QStringLiteral("frmPrincipal"));
  setWindowIcon(QIcon(ImageList::logo(64)));
  setMinimumSize(800, 600);
  createActions();
  createWidgets();
  // The progress window is parented to the main window, so showNow() can centre it over this
  // window.
  progress_ = new TfrmProgresso(this);
  printer_ = std::make_unique<QPrinter>();
  // Binding comes before Principal::create() so that splash text and state signals sent during
  // creation already reach the splash and this window.
  bindPrincipal();
  principal_.create();
  // This step reads visibility and titles from Principal, so it must follow create(). It also
  // looks up actions and buttons, so it must follow createActions().
  readSettings();
  connectCommands();
}

TfrmPrincipal::~TfrmPrincipal()
{
  // The override cursor is a stack, so a window destroyed while busy pops the wait cursor it
  // pushed.
  if (busy_)
    QApplication::restoreOverrideCursor();
}

// ---- construction -----------------------------------------------------------------------

void TfrmPrincipal::createActions()
{
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  auto* toolBar = addToolBar(QStringLiteral("ToolBar1"));
  toolBar->setObjectName(QStringLiteral("ToolBar1"));
  toolBar->setIconSize(QSize(48, 48));
  toolBar->setMovable(false);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  // Entries are processed in table order. Every Menu, Item and Separator must come after its
  // parent, because the parent is looked up in buttons_ or menus_, which only earlier entries have
  // filled.
  for (const CommandSpec& c : CommandTable::all()) {
    const QString name = QLatin1String(c.name);
    const QString parentName = QLatin1String(c.parent);
    const QString hint = utf8(c.hint);
    switch (c.kind) {
      case CommandKind::ToolButton: {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(name);
        // Wrapped against the toolbar's 48 px icon width set above.
        b->setText(underIcon(utf8(c.caption), b->fontMetrics(), toolBar->iconSize().width()));
        b->setIcon(ImageList::command(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(72);
        b->setEnabled(c.available);
        setHint(b, hint, c.available);
        buttons_.insert(name, b);
        // The QAction that addWidget returns is kept because a widget in a QToolBar is hidden
        // through that action, not through the widget itself.
        buttonActions_.insert(name, toolBar->addWidget(b));
        break;
      }
      case CommandKind::Menu: {
        QMenu* menu = nullptr;
        // Three places for a menu. With no parent it goes on the menu bar. With a toolbar button
        // as parent it becomes the button's drop-down, where a click runs the button and the arrow
        // opens the menu. Otherwise it is a submenu of an earlier menu.
        if (parentName.isEmpty())
          menu = bar->addMenu(utf8(c.caption));
        else if (QToolButton* owner = buttons_.value(parentName)) {
          menu = new QMenu(owner);
          owner->setMenu(menu);
          owner->setPopupMode(QToolButton::MenuButtonPopup);
        } else
          menu = menus_.value(parentName)->addMenu(utf8(c.caption));
        menu->setObjectName(name);
        // The menu's own entry in its parent gets the suffixed name, distinct from the menu's
        // name.
        menu->menuAction()->setObjectName(name + QStringLiteral("Menu"));
        menus_.insert(name, menu);
        break;
      }
      case CommandKind::Item: {
        QAction* a = menus_.value(parentName)->addAction(utf8(c.caption));
        a->setObjectName(name);
        // An empty shortcut string means the item gets no shortcut.
        if (*c.shortcut)
          a->setShortcut(QKeySequence(QLatin1String(c.shortcut)));
        a->setCheckable(c.checkable);
        a->setEnabled(c.available);
        setHint(a, hint, c.available);
        actions_.insert(name, a);
        break;
      }
      case CommandKind::Separator:
        menus_.value(parentName)->addSeparator();
        break;
    }
  }
  // Some web-edition buttons open their menu only.
  for (const char* name : {"btnPlxWeb", "btnPlxWebRed"}) {
    // This overrides the MenuButtonPopup set when the menu was attached, so it must run after the
    // loop; a click on these buttons only opens the menu.
    if (QToolButton* b = buttons_.value(QLatin1String(name)))
      b->setPopupMode(QToolButton::InstantPopup);
  }
  actions_.value(QStringLiteral("itmImportarExportar"))->setVisible(false);
  // Enabling and check state for these two menus are recomputed from the tree's current selection
  // each time they open, not kept up to date in between.
  for (QMenu* menu : {menus_.value(QStringLiteral("mnuArquivo")), menus_.value(QStringLiteral("mnuEditar"))})
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { applySelectionRules(menu); });
}

void TfrmPrincipal::createWidgets()
{
  central_ = new QStackedWidget(this);
  central_->setObjectName(QStringLiteral("pnlCentral"));

  // Built as a child of the stack and added to it as its first page, so it is the workspace shown
  // by default.
  splitLog_ = new QSplitter(Qt::Vertical, central_);
  splitLog_->setObjectName(QStringLiteral("splitLog"));

  splitter1_ = new QSplitter(Qt::Horizontal, splitLog_);
  splitter1_->setObjectName(QStringLiteral("Splitter1"));
  pnlArvore_ = panel("pnlArvore", splitter1_);
  auto* panel1 = panel("Panel1", splitter1_);
  splitter1_->addWidget(pnlArvore_);
  splitter1_->addWidget(panel1);
  // Extra width goes to Panel1; the tree keeps its width when the window grows.
  splitter1_->setStretchFactor(1, 1);

  splitter2_ = new QSplitter(Qt::Vertical, panel1);
  splitter2_->setObjectName(QStringLiteral("Splitter2"));
  pnlRecorte_ = panel("pnlRecorte", splitter2_);
  pnlPagina_ = panel("pnlPagina", splitter2_);
  splitter2_->addWidget(pnlRecorte_);
  splitter2_->addWidget(pnlPagina_);
  splitter2_->setStretchFactor(1, 1);
  pnlRecorte_->hide();
  panel1->layout()->addWidget(splitter2_);
  // Until the tree and the page arrive, empty white panes stand in their
  // places.
  for (QWidget* host : {pnlArvore_, pnlPagina_}) {
    auto* blank = new QFrame(host);
    blank->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    blank->setAutoFillBackground(true);
    blank->setBackgroundRole(QPalette::Base);
    host->layout()->addWidget(blank);
  }

  pnlLog_ = panel("pnlLog", splitLog_);
  auto* logTitle = new QLabel(translated(kLogTitle), pnlLog_);
  logTitle->setContentsMargins(6, 3, 6, 3);
  listLog_ = new QListWidget(pnlLog_);
  listLog_->setObjectName(QStringLiteral("listLog"));
  listLog_->setToolTip(translated(kLogHint));
  listLog_->setStatusTip(translated(kLogHint));
  pnlLog_->layout()->addWidget(logTitle);
  pnlLog_->layout()->addWidget(listLog_);
  // Hidden until setOccurrencesShown(true).
  pnlLog_->hide();
  splitLog_->addWidget(splitter1_);
  splitLog_->addWidget(pnlLog_);
  // Extra height goes to the tree and page area; the occurrence panel keeps its height.
  splitLog_->setStretchFactor(0, 1);

  central_->addWidget(splitLog_);
  setCentralWidget(central_);
  // These filters let eventFilter see each splitter's Resize before the splitter redistributes,
  // while sizes() still holds the old split.
  splitter1_->installEventFilter(this);
  splitLog_->installEventFilter(this);

  statusBar()->setObjectName(QStringLiteral("stbStatus"));
  statusBar()->setSizeGripEnabled(true);

  // With ApplicationShortcut the key fires in any window of the application. Until setKeyHandlers
  // is called, the empty handler makes the key do nothing.
  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this, [this] {
    if (keyF7_)
      keyF7_();
  });
  f7->setObjectName(QStringLiteral("keyF7"));
  f7->setContext(Qt::ApplicationShortcut);
  auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this, [this] {
    if (keyF3_)
      keyF3_();
  });
  f3->setObjectName(QStringLiteral("keyF3"));
  f3->setContext(Qt::ApplicationShortcut);
  // Help requests open the online manual.
  auto* help = new QShortcut(QKeySequence::HelpContents, this, [this] { principal_.openManual(); });
  help->setObjectName(QStringLiteral("keyHelp"));
}

void TfrmPrincipal::readSettings()
{
  // Hides the exclusive-mode item, the fetch-since item and the push button as Principal's
  // settings decide; the button is hidden through its toolbar action.
  setWindowTitle(principal_.title());
  action(QStringLiteral("itmModoExclusivo"))->setVisible(principal_.exclusiveItemVisible());
  action(QStringLiteral("itmBuscarRecorteDesde"))->setVisible(principal_.fetchClippingsSinceVisible());
  buttonActions_.value(QStringLiteral("btnPush"))->setVisible(principal_.pushButtonVisible());
  splash_.setVersionLine(principal_.versionLine());
}

void TfrmPrincipal::bindPrincipal()
{
  Principal* p = &principal_;
  connect(p, &Principal::splashText, &splash_, &TfrmSplash::setText);
  connect(p, &Principal::splashVersionLine, &splash_, &TfrmSplash::setVersionLine);
  connect(p, &Principal::splashFinished, &splash_, &QWidget::hide);
  // Only changes pass, since each true pushes one wait cursor and each false pops one; repeated
  // signals would unbalance the stack.
  connect(p, &Principal::busyChanged, this, [this](bool on) {
    if (on == busy_)
      return;
    busy_ = on;
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  });
  connect(p, &Principal::titleChanged, this, &QWidget::setWindowTitle);
  // The icon index and hint come from Principal, but availability still comes from the command
  // table, so an unavailable command keeps the "not available" status text.
  connect(p, &Principal::consultaStateChanged, this, [this](int image, const QString& hint) {
    QToolButton* b = button(QStringLiteral("btnConsulta"));
    b->setIcon(ImageList::consulta(image));
    setHint(b, hint, CommandTable::isAvailable(QStringLiteral("btnConsulta")));
  });
  connect(p, &Principal::occurrencesShownChanged, this, &TfrmPrincipal::setOccurrencesShown);
  // Principal gets the row index of the clicked line in the list it last sent.
  connect(listLog_, &QListWidget::itemClicked, p, [this, p](QListWidgetItem* item) {
    p->occurrenceClicked(listLog_->row(item));
  });
  connect(p, &Principal::occurrencesChanged, this, [this](const QStringList& lines) {
    listLog_->clear();
    listLog_->addItems(lines);
  });
  connect(p, &Principal::exclusiveCheckedChanged, this,
          [this](bool on) { action(QStringLiteral("itmModoExclusivo"))->setChecked(on); });
  connect(p, &Principal::workspaceShown, this, &TfrmPrincipal::setWorkspaceShown);
  connect(p, &Principal::restoreRequested, this, &TfrmPrincipal::bringForward);
  // Queued, so closing or exiting happens after the emitting call in Principal has returned, not
  // in the middle of it.
  connect(p, &Principal::closeRequested, this, &QWidget::close, Qt::QueuedConnection);
  // Exits the event loop with code 1 without calling close(), so closeEvent and its shutdown do
  // not run on this path.
  connect(p, &Principal::terminateRequested, this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void TfrmPrincipal::connectCommands()
{
  // Each name must exist in actions_; the lookup gives null for an unknown name.
  const auto on = [this](const char* name, auto&& slot) {
    connect(action(QLatin1String(name)), &QAction::triggered, this, slot);
  };
  on("itmFechar", [this] { close(); });
  on("itmOcorrencias", [this] { principal_.toggleOccurrences(); });
  on("itmModoExclusivo", [this] { principal_.toggleExclusiveMode(); });
  on("itmTestarConexao", [this] { principal_.testConnection(); });
  on("itmSuporteRemoto", [this] { principal_.remoteSupport(); });
  on("itmConteudo", [this] { principal_.openManual(); });
  on("itmSobre", [this] { showAbout(); });
  on("itmReorganizar", [this] { principal_.reorganise(progress_); });
  on("itmConfigurarImpressora", [this] { setupPrinter(); });
  // Help is a plain toolbar button, not a menu item, so it is connected on the button itself.
  connect(button(QStringLiteral("btnHelp")), &QToolButton::clicked, this, [this] { principal_.openManual(); });
}

// ---- the other modules' places ------------------------------------------------------------

void TfrmPrincipal::setLawsuitTree(QWidget* tree) { fill(pnlArvore_, tree); }

void TfrmPrincipal::setPageViewer(QWidget* viewer) { fill(pnlPagina_, viewer); }

void TfrmPrincipal::setClippingsPanel(QWidget* panel) { fill(pnlRecorte_, panel); }

void TfrmPrincipal::setUpdateManagerWindow(QWidget* window)
{
  // removeWidget only takes the previous window out of the stack; it is not deleted here.
  if (updateManager_)
    central_->removeWidget(updateManager_);
  updateManager_ = window;
  central_->addWidget(window);
}

void TfrmPrincipal::setKeyHandlers(std::function<void()> f7, std::function<void()> f3)
{
  keyF7_ = std::move(f7);
  keyF3_ = std::move(f3);
}

QAction* TfrmPrincipal::action(const QString& name) const { return actions_.value(name); }

QToolButton* TfrmPrincipal::button(const QString& name) const { return buttons_.value(name); }

QMenu* TfrmPrincipal::menu(const QString& name) const { return menus_.value(name); }

// Buttons are tried before menu items, so a name in both goes to the button. A disabled command
// still counts as found: it returns true without acting.
bool TfrmPrincipal::clickCommand(const QString& name)
{
  if (QToolButton* b = button(name)) {
    if (b->isEnabled())
      b->click();
    return true;
  }
  if (QAction* a = action(name)) {
    if (a->isEnabled())
      a->trigger();
    return true;
  }
  return false;
}

// ---- events ---------------------------------------------------------------------------------

void TfrmPrincipal::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  // Once only: later shows, such as bringForward's show(), must not start the program again.
  if (startScheduled_)
    return;
  startScheduled_ = true;
  // The start-up continues once the window is on the screen.
  QTimer::singleShot(0, this, &TfrmPrincipal::startUp);
}

// This runs on the event loop after the first show, so the splitter has its real width for
// applyTreeWidth. Each outcome hides the splash. CloseWindow goes through close(), and so through
// closeEvent and shutdown. Terminate exits with code 1 directly.
void TfrmPrincipal::startUp()
{
  applyTreeWidth();
  switch (principal_.start()) {
    case Principal::StartOutcome::Running:
      splash_.hide();
      break;
    case Principal::StartOutcome::CloseWindow:
      splash_.hide();
      close();
      break;
    case Principal::StartOutcome::Terminate:
      splash_.hide();
      QCoreApplication::exit(1);
      break;
  }
}

void TfrmPrincipal::closeEvent(QCloseEvent* event)
{
  // Principal gets the tree's width as it is at closing. The event is always accepted; shutdown
  // cannot keep the window open.
  principal_.shutdown(pnlArvore_->width(), progress_);
  event->accept();
}

void TfrmPrincipal::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  // Resizes before the window is visible do not apply the saved tree width, since the splitter
  // does not yet have its final width.
  if (isVisible())
    applyTreeWidth();
  fitPanels();
}

void TfrmPrincipal::applyTreeWidth()
{
  // Once, as soon as the splitter has its real width.
  if (treeWidthApplied_ || splitter1_->width() <= 0)
    return;
  treeWidthApplied_ = true;
  const int width = principal_.initialTreeWidth();
  splitter1_->setSizes({width, std::max(0, splitter1_->width() - splitter1_->handleWidth() - width)});
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event)
{
  // Before a splitter shares out its new size: does one pane hold all of
  // it (its neighbour squeezed to nothing)?
  if (event->type() == QEvent::Resize) {
    if (watched == splitter1_)
      treeFull_ = pnlArvore_->isVisible() && splitter1_->sizes().value(1) == 0;
    else if (watched == splitLog_)
      logFull_ = pnlLog_->isVisible() && splitLog_->sizes().value(0) == 0;
  }
  return QMainWindow::eventFilter(watched, event);
}

// This runs after the base resize, using the flags eventFilter set just before the splitters
// shared out the new size. Each flag is cleared once used, so one full pane is refitted once per
// resize.
void TfrmPrincipal::fitPanels()
{
  // A pane that held the whole room before the resize gets two thirds of
  // the new room (the room is the splitter less its handle).
  if (treeFull_) {
    treeFull_ = false;
    // Example: a 905 px splitter with a 5 px handle gives room 900. The tree takes fitPanel's
    // result and the page takes the rest.
    const int room = splitter1_->width() - splitter1_->handleWidth();
    const int tree = fitPanel(room, room);
    splitter1_->setSizes({tree, room - tree});
  }
  if (logFull_) {
    logFull_ = false;
    const int room = splitLog_->height() - splitLog_->handleWidth();
    const int log = fitPanel(room, room);
    // The log is the bottom pane, so its share goes second and the tree area gets the rest.
    splitLog_->setSizes({room - log, log});
  }
}

// ---- commands and states --------------------------------------------------------------------

void TfrmPrincipal::applySelectionRules(QMenu* menu)
{
  // With no selection source set, a default TreeSelection is used.
  const TreeSelection selection = selection_ ? selection_() : TreeSelection{};
  // findChildren searches recursively, so the items of submenus created by addMenu are updated
  // too.
  const QList<QAction*> items = menu->findChildren<QAction*>();
  for (QAction* a : items) {
    const QString name = a->objectName();
    if (!CommandTable::find(name))
      continue;
    // An item is enabled only when the table marks it available and the rule allows it for the
    // current selection.
    a->setEnabled(CommandTable::isAvailable(name) && CommandRules::allows(name, selection));
    // Of the checkable items, only itmSelecionarProcesso has its check state follow the selection.
    if (a->isCheckable() && name == QLatin1String("itmSelecionarProcesso"))
      a->setChecked(CommandRules::checked(name, selection));
  }
  // The itmRemover submenu's entry is enabled by its own rule, and only when the File menu opens.
  if (QMenu* remove = menus_.value(QStringLiteral("itmRemover")); remove && menu == menus_.value(QStringLiteral("mnuArquivo")))
    remove->menuAction()->setEnabled(CommandRules::allows(QStringLiteral("itmRemover"), selection));
}

// Takes QObject so one helper serves both toolbar buttons (widgets) and menu items (actions). An
// unavailable command keeps its short tooltip but shows the "not available" text in the status
// bar.
void TfrmPrincipal::setHint(QObject* control, const QString& hint, bool available)
{
  const QString tip = CommandTable::shortHint(hint);
  const QString status = available ? CommandTable::longHint(hint) : CommandTable::notAvailableText();
  if (auto* w = qobject_cast<QWidget*>(control)) {
    w->setToolTip(tip);
    w->setStatusTip(status);
  } else if (auto* a = qobject_cast<QAction*>(control)) {
    a->setToolTip(tip);
    a->setStatusTip(status);
  }
}

void TfrmPrincipal::setOccurrencesShown(bool shown)
{
  QAction* item = action(QStringLiteral("itmOcorrencias"));
  item->setChecked(shown);
  // The hint is re-read from Principal on each change, so its text can follow the shown state.
  setHint(item, principal_.occurrencesHint(), true);
  pnlLog_->setVisible(shown);
}

void TfrmPrincipal::setWorkspaceShown(bool shown)
{
  if (QToolBar* bar = findChild<QToolBar*>(QStringLiteral("ToolBar1")))
    bar->setVisible(shown);
  pnlArvore_->setVisible(shown);
  // The update manager's window is shown only when the workspace is hidden and such a window has
  // been set; otherwise the workspace stays. The cast gives both branches of the conditional one
  // type.
  central_->setCurrentWidget(shown || !updateManager_ ? static_cast<QWidget*>(splitLog_) : updateManager_);
}

void TfrmPrincipal::showAbout() { splash_.showAbout(principal_.aboutVersionLine()); }

void TfrmPrincipal::setupPrinter()
{
  // The dialog edits printer_ in place. Its result is not checked here.
  QPrintDialog dialog(printer_.get(), this);
  dialog.setWindowTitle(action(QStringLiteral("itmConfigurarImpressora"))->text());
  dialog.exec();
}

void TfrmPrincipal::bringForward()
{
  // Clears only the minimized flag, so a maximized window stays maximized, then brings the window
  // up and gives it focus.
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

}  // namespace app
