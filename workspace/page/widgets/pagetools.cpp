#include "workspace/page/widgets/pagetools.h"

#include "workspace/page/widgets/pageviewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>

namespace workspace {

// Creates the viewer's six commands as children of this object, connects each one to the viewer,
// and filters the viewer's keys so that the page's shortcuts beat the window's. Copy, copy-all and
// find act on the viewer's selection and cursor. When the text is not on the page, findText can
// ask the reloadShowingAll callback to rebuild the page with every history row. Printing lays the
// viewer out for the printer to learn the page count, offers that count as the dialog's range, and
// prints whatever range the dialog returns.
PageTools::PageTools(PageViewer& viewer, QObject* parent) : QObject(parent), viewer_(viewer)
{
  print_ = new QAction(tr("Imprime"), this);
  print_->setObjectName(QStringLiteral("btnPrintScreen"));
  // Print and copy start disabled. Copy then follows the viewer's copyAvailable signal; print is
  // left for the owner to enable.
  print_->setEnabled(false);
  copy_ = new QAction(tr("Copiar"), this);
  copy_->setObjectName(QStringLiteral("popCopiar"));
  copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  copy_->setEnabled(false);
  selectAll_ = new QAction(tr("Selecionar tudo"), this);
  selectAll_->setObjectName(QStringLiteral("popSelecionar"));
  selectAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  copyAll_ = new QAction(tr("Copiar o processo inteiro"), this);
  copyAll_->setObjectName(QStringLiteral("itmCopiaTudo"));
  copyAll_->setShortcut(QKeySequence(Qt::Key_F12));
  find_ = new QAction(tr("Localizar texto"), this);
  find_->setObjectName(QStringLiteral("itmLocalizarTexto"));
  find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  findNext_ = new QAction(tr("Localizar próxima"), this);
  findNext_->setObjectName(QStringLiteral("itmLocalizarProxima"));
  findNext_->setShortcut(QKeySequence(Qt::Key_F3));

  connect(print_, &QAction::triggered, this, &PageTools::printWithDialog);
  connect(copy_, &QAction::triggered, this, [this] {
    // Copies only when something is selected, so an empty selection leaves the clipboard as it
    // was.
    if (!viewer_.textCursor().selectedText().isEmpty())
      viewer_.copy();
    QCoreApplication::processEvents();
  });
  connect(selectAll_, &QAction::triggered, this, [this] {
    viewer_.selectAll();
    // Copy is enabled at once after selecting everything, without waiting for the viewer's signal.
    copy_->setEnabled(true);
  });
  connect(copyAll_, &QAction::triggered, this, &PageTools::copyWholePage);
  connect(find_, &QAction::triggered, this, &PageTools::askAndFind);
  connect(findNext_, &QAction::triggered, this, &PageTools::findNext);
  connect(&viewer_, &QTextEdit::copyAvailable, copy_, &QAction::setEnabled);
  // The main window's menus hold these actions beside its own commands, and
  // "Selecionar tudo" (Ctrl+T) shares its keys with "Atualização de
  // processos": while the page has the focus its own commands win.
  viewer_.installEventFilter(this);
}

QAction* PageTools::actionFor(const QKeyEvent& key) const
{
  const QKeySequence pressed(key.keyCombination());
  // Only enabled commands are checked, and print and find-next are not in the list, so their keys
  // take the usual shortcut route.
  for (QAction* a : {copy_, selectAll_, copyAll_, find_})
    if (a->isEnabled() && a->shortcut() == pressed)
      return a;
  return nullptr;
}

bool PageTools::eventFilter(QObject* watched, QEvent* event)
{
  // The key is claimed both at ShortcutOverride and at KeyPress, but the command runs only on the
  // press, so one key runs it once.
  if (watched == &viewer_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    if (QAction* a = actionFor(*static_cast<QKeyEvent*>(event))) {
      // Taking the override makes the key reach the page instead of the
      // window's shortcut; the key press then runs the page's command.
      event->accept();
      if (event->type() == QEvent::KeyPress)
        a->trigger();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void PageTools::copyWholePage()
{
  viewer_.selectAll();
  viewer_.copy();
}

bool PageTools::findText(const QString& text)
{
  if (text.isEmpty())
    return false;
  // Searches forward from the caret first. If that fails, and a reload callback exists and
  // succeeds, it searches the rebuilt page from its start. Otherwise it wraps by searching the
  // same page from its start. For example, text found only in a hidden history row is found after
  // the reload.
  if (viewer_.findText(text))
    return true;
  if (reloadShowingAll && reloadShowingAll()) {
    viewer_.moveCursor(QTextCursor::Start);
    return viewer_.findText(text);
  }
  return viewer_.findText(text, true);
}

bool PageTools::findNext()
{
  const QString selected = viewer_.textCursor().selectedText();
  // Searching for the selection itself continues past it, because find leaves each match selected.
  // Nothing is searched when nothing is selected.
  return !selected.isEmpty() && viewer_.findText(selected);
}

void PageTools::askAndFind()
{
  bool ok = false;
  // The dialog is prefilled with the current selection. On cancel nothing is searched.
  const QString text = QInputDialog::getText(&viewer_, tr("Localizar texto"), tr("Digite o texto que deseja localizar:"),
                                             QLineEdit::Normal, viewer_.textCursor().selectedText(), &ok);
  if (ok)
    findText(text);
}

void PageTools::printRange(QPrinter& printer, int from, int to)
{
  printer.setFromTo(from, to);
  // A start of 0 keeps the printer's full range; any positive start limits printing to from..to.
  if (from > 0)
    printer.setPrintRange(QPrinter::PageRange);
  viewer_.printTo(printer);
}

void PageTools::printWithDialog()
{
  QPrinter printer(QPrinter::HighResolution);
  // The count needs a printer-sized layout, so it is taken before the dialog opens. The minimum of
  // 1 keeps the dialog's range valid for an empty page.
  const int pages = std::max(1, viewer_.pageCount(printer));
  QPrintDialog dialog(&printer, &viewer_);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, pages);
  // Presets 1..pages; the dialog may narrow this before printTo reads it back.
  printer.setFromTo(1, pages);
  if (log)
    log(tr("Imprimir Página"));
  if (dialog.exec() != QDialog::Accepted)
    return;
  viewer_.printTo(printer);
}

}  // namespace workspace
