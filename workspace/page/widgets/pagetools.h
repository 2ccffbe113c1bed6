// PageTools: the commands on the page viewer - print with a page range
// ("Imprime", enabled while a lawsuit page is shown), copy the selection
// ("Copiar", Ctrl+C), select all ("Selecionar tudo", Ctrl+T), copy the
// whole page ("Copiar o processo inteiro", F12), find text ("Localizar
// texto", Ctrl+F) and find the selected text again (F3). The main window
// puts the actions in its menus and tool bar.
#pragma once

#include <QObject>

#include <functional>

class QAction;
class QKeyEvent;
class QPrinter;

namespace workspace {

class PageViewer;

class PageTools : public QObject {
  Q_OBJECT

public:
  PageTools(PageViewer& viewer, QObject* parent = nullptr);

  QAction* printAction() const { return print_; }        // btnPrintScreen
  QAction* copyAction() const { return copy_; }          // popCopiar
  QAction* selectAllAction() const { return selectAll_; }  // popSelecionar
  QAction* copyAllAction() const { return copyAll_; }    // itmCopiaTudo
  QAction* findAction() const { return find_; }          // itmLocalizarTexto
  QAction* findNextAction() const { return findNext_; }  // F3

  // Builds the shown lawsuit's page again with every history row (find
  // text looks there when the text is not on the page).
  std::function<bool()> reloadShowingAll;
  // A line of the program log.
  std::function<void(const QString&)> log;

  // Finds the text (case ignored); when it is not on the page, the page is
  // built again with every history row and searched from the start.
  bool findText(const QString& text);
  // Searches the next occurrence of the selected text.
  bool findNext();
  // Copies the whole page.
  void copyWholePage();
  // Prints pages from..to (0 = all) without a dialog.
  void printRange(QPrinter& printer, int from, int to);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The page command whose shortcut the key is; null when none.
  QAction* actionFor(const QKeyEvent& key) const;
  void printWithDialog();
  void askAndFind();
  void selectionChanged();

  PageViewer& viewer_;
  QAction* print_;
  QAction* copy_;
  QAction* selectAll_;
  QAction* copyAll_;
  QAction* find_;
  QAction* findNext_;
};

}  // namespace workspace
