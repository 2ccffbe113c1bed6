#include "workspace/page/widgets/pageviewer.h"

#include "workspace/page/viewermarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

namespace workspace {

namespace {
// Print margins of 2.0 (centimetres) on every side.
constexpr double kMarginMm = 20.0;
}

// Extends QTextBrowser so that link handling stays with the caller: the browser never follows
// links, and every click is reported by its raw address. loadPage keeps the built HTML and shows
// the ViewerMarkup rewrite of it, which reads theme style sheets through the search paths.
// Counting pages and printing both work on a clone laid out at screen resolution for the printer's
// page, so they see the same layout and the view is never reflowed. Hints come from the tooltip of
// the character format under the pointer.
PageViewer::PageViewer(QWidget* parent) : QTextBrowser(parent)
{
  // Links are only reported, never followed, so the caller decides what each address does.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  QFont f(QStringLiteral("Times New Roman"));
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
  // Built-in resources only, until setProgramDir puts the program folder ahead of them.
  setSearchPaths({QStringLiteral(":/")});
  setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  setMouseTracking(true);
  // Keyboard activation of a link has no pointer position to read the
  // address from.
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // Mouse clicks are reported from mouseReleaseEvent. Only activations with no button held, such
    // as from the keyboard, pass here, so a click is not reported twice.
    if (!QApplication::mouseButtons())
      emit linkClicked(url.toString());
  });
}

void PageViewer::setProgramDir(const QString& programDir)
{
  programDir_ = programDir;
  QStringList paths;
  if (!programDir.isEmpty())
    paths << programDir;
  paths << QStringLiteral(":/");
  setSearchPaths(paths);
}

QString PageViewer::styleSheet(const QString& path) const
{
  QString name = path;
  // Backslashes become slashes, and any name containing ".." gives an empty sheet. The search
  // paths are tried in order and the first file that opens wins, so the program folder's copy
  // comes before the built-in one.
  name.replace(u'\\', u'/');
  if (name.contains(QLatin1String("..")))
    return {};
  for (const QString& base : searchPaths()) {
    QFile f(base.endsWith(u'/') ? base + name : base + u'/' + name);
    if (f.open(QIODevice::ReadOnly))
      return QString::fromUtf8(f.readAll());
  }
  return {};
}

void PageViewer::loadPage(const QString& html)
{
  // Kept unadapted so that builtHtml returns what the page builders produced.
  built_ = html;
  setHtml(ViewerMarkup::adapt(html, [this](const QString& path) { return styleSheet(path); }));
}

void PageViewer::clearPage()
{
  built_.clear();
  clear();
}

void PageViewer::scrollToNamedAnchor(const QString& name) { scrollToAnchor(name); }

bool PageViewer::findText(const QString& text, bool fromStart)
{
  if (text.isEmpty())
    return false;
  if (fromStart)
    moveCursor(QTextCursor::Start);
  return find(text);
}

void PageViewer::preparePrinter(QPrinter& printer)
{
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

std::unique_ptr<QTextDocument> PageViewer::printCopy(QPrinter& printer) const
{
  preparePrinter(printer);
  // The page size is set on a clone, so the on-screen document is not reflowed.
  std::unique_ptr<QTextDocument> copy(document()->clone());
  // Laid out as on screen, one printable area per page: the printer scales
  // screen pixels to its own resolution.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  // The page size is given in screen pixels. For example, a printable area 6.5 inches wide at 96
  // dpi becomes 624 pixels, the width the text wraps to.
  copy->setPageSize(printer.pageRect(QPrinter::Inch).size() * dpi);
  return copy;
}

int PageViewer::pageCount(QPrinter& printer) const { return printCopy(printer)->pageCount(); }

void PageViewer::printTo(QPrinter& printer) const
{
  std::unique_ptr<QTextDocument> copy = printCopy(printer);
  // Text is printed in black.
  QTextCursor all(copy.get());
  all.select(QTextCursor::Document);
  QTextCharFormat black;
  black.setForeground(Qt::black);
  // Only the clone is recoloured, so the on-screen colours stay.
  all.mergeCharFormat(black);
  copy->print(&printer);
}

void PageViewer::mousePressEvent(QMouseEvent* event)
{
  pressAt_ = event->position().toPoint();
  QTextBrowser::mousePressEvent(event);
}

void PageViewer::mouseReleaseEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  const QString href = anchorAt(at);
  // A press and release less than 4 pixels apart (Manhattan distance) with the left button counts
  // as a click. A longer drag is left to the browser as a selection.
  const bool click = (at - pressAt_).manhattanLength() < 4 && event->button() == Qt::LeftButton;
  if (click && !href.isEmpty()) {
    // An in-page anchor scrolls here; the page commands hear of it too
    // ("#anotacao" opens the annotation editor).
    if (href.startsWith(u'#'))
      scrollToAnchor(href.mid(1));
    emit linkClicked(href);
    event->accept();
    return;
  }
  QTextBrowser::mouseReleaseEvent(event);
}

bool PageViewer::event(QEvent* e)
{
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QPoint at = viewport()->mapFromGlobal(help->globalPos());
    const QTextCursor c = cursorForPosition(at);
    QString title = c.charFormat().toolTip();
    // An element titled "info" takes its hint from its link instead: the text after the first
    // colon of the href, or no hint without a colon. For example, an href "x:Prazo" shows "Prazo".
    if (title == u"info") {
      const QString href = anchorAt(at);
      const qsizetype colon = href.indexOf(u':');
      title = colon < 0 ? QString() : href.mid(colon + 1);
    }
    if (title.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), title, this);
    // Tooltip events are always consumed, so the browser's own tooltip handling never runs.
    return true;
  }
  return QTextBrowser::event(e);
}

}  // namespace workspace
