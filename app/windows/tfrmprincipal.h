// TfrmPrincipal: the main window. A thin layer over Principal: it builds
// the toolbar and menus from the command table, lays out the panes, shows
// what Principal says and hands every command to its owner.
//
// Layout (control names as objectName):
//   MainMenu1                         menus "Arquivo" .. "Ajuda"
//   ToolBar1                          48x48 buttons btnInicio .. btnPlxWebRed
//   pnlCentral (stack)                the workspace, or the update manager's
//                                     window filling the client area during a run
//     splitLog (vertical)
//       Splitter1 (horizontal)
//         pnlArvore                   the lawsuit tree goes here (setLawsuitTree)
//         Panel1
//           Splitter2 (vertical)
//             pnlRecorte              clippings list, hidden until used
//             pnlPagina               the lawsuit page goes here (setPageViewer)
//       pnlLog                        listLog, shown by "Ocorrências"
//   stbStatus                         the long hint of what the mouse is over
#pragma once

#include "app/commandrules.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QPrinter;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace core {
class Prompt;
}

namespace app {

class Principal;
class TfrmProgresso;
class TfrmSplash;

class TfrmPrincipal : public QMainWindow {
  Q_OBJECT

public:
  TfrmPrincipal(Principal& principal, TfrmSplash& splash, QWidget* parent = nullptr);
  ~TfrmPrincipal() override;

  // ---- places for the other modules' widgets --------------------------------
  // Puts the lawsuit tree into pnlArvore, the page viewer into pnlPagina,
  // the clippings list into pnlRecorte; the window takes ownership.
  void setLawsuitTree(QWidget* tree);
  void setPageViewer(QWidget* viewer);
  void setClippingsPanel(QWidget* panel);
  // The update manager's window, shown instead of the workspace during a run.
  void setUpdateManagerWindow(QWidget* window);
  // Where the menus learn what the tree has selected.
  void setSelectionSource(std::function<TreeSelection()> source) { selection_ = std::move(source); }
  // F7 (search) and F3 (repeat the page's text search), handled before any
  // control sees them.
  void setKeyHandlers(std::function<void()> f7, std::function<void()> f3);

  // ---- commands ---------------------------------------------------------------
  QAction* action(const QString& name) const;       // menu items
  QToolButton* button(const QString& name) const;  // toolbar buttons
  QMenu* menu(const QString& name) const;           // menus of the menu bar
  // Clicks the toolbar button or triggers the menu item of that name when it
  // is enabled (the page's "btn..." links); false when there is none.
  bool clickCommand(const QString& name);

  TfrmProgresso& progress() { return *progress_; }
  // The printer "Configurar impressora" sets up, for everything that prints.
  QPrinter& printer() { return *printer_; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void createActions();
  void createWidgets();
  void readSettings();
  void bindPrincipal();
  void connectCommands();
  void startUp();
  void applySelectionRules(QMenu* menu);
  void setHint(QObject* control, const QString& hint, bool available);
  void setOccurrencesShown(bool shown);
  void setWorkspaceShown(bool shown);
  void fitPanels();
  void applyTreeWidth();
  void showAbout();
  void setupPrinter();
  void bringForward();

  Principal& principal_;
  TfrmSplash& splash_;
  TfrmProgresso* progress_;
  std::unique_ptr<QPrinter> printer_;
  QHash<QString, QAction*> actions_;
  QHash<QString, QToolButton*> buttons_;
  QHash<QString, QAction*> buttonActions_;  // the toolbar's slot of each button (visibility)
  QHash<QString, QMenu*> menus_;
  QStackedWidget* central_ = nullptr;
  QSplitter* splitLog_ = nullptr;
  QSplitter* splitter1_ = nullptr;
  QSplitter* splitter2_ = nullptr;
  QWidget* pnlArvore_ = nullptr;
  QWidget* pnlRecorte_ = nullptr;
  QWidget* pnlPagina_ = nullptr;
  QWidget* pnlLog_ = nullptr;
  QListWidget* listLog_ = nullptr;
  QWidget* updateManager_ = nullptr;
  std::function<TreeSelection()> selection_;
  std::function<void()> keyF7_;
  std::function<void()> keyF3_;
  bool startScheduled_ = false;
  bool treeWidthApplied_ = false;
  bool treeFull_ = false;  // the tree held all of Splitter1 before its last resize
  bool logFull_ = false;   // the occurrence panel held all of splitLog
  bool busy_ = false;
};

}  // namespace app
