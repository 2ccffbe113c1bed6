// PageViewer: the viewer of the lawsuit page, the home page and the message
// pages (HTML1) - a QTextBrowser that loads a built page through the
// viewer's markup pass, finds the pictures and theme style sheets of
// "temas" in the program folder (or the built-in copies), reports link
// clicks by their address exactly as written, scrolls to named anchors,
// shows element titles as hints (a title "info" shows the text after the
// first ":" of the element's link), finds text and prints page ranges.
#pragma once

#include <QTextBrowser>

#include <memory>

class QPrinter;

namespace workspace {

class PageViewer : public QTextBrowser {
  Q_OBJECT

public:
  explicit PageViewer(QWidget* parent = nullptr);
  // A pane the window's splitters may close completely.
  QSize minimumSizeHint() const override { return {0, 0}; }

  // Where "temas/..." is looked for first.
  void setProgramDir(const QString& programDir);
  // Loads a built page (the markup pass runs here).
  void loadPage(const QString& html);
  // The page as last given to loadPage, before the markup pass.
  const QString& builtHtml() const { return built_; }
  void clearPage();
  void scrollToNamedAnchor(const QString& name);

  // Finds text (case ignored) from the caret, or from the start.
  bool findText(const QString& text, bool fromStart = false);
  // Margins of 2 cm on every side.
  static void preparePrinter(QPrinter& printer);
  // Pages of the document laid out for the printer.
  int pageCount(QPrinter& printer) const;
  // Prints the printer's page range (or everything) in black.
  void printTo(QPrinter& printer) const;

signals:
  // A link was clicked; `address` is its href as the page wrote it.
  void linkClicked(const QString& address);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

private:
  std::unique_ptr<QTextDocument> printCopy(QPrinter& printer) const;
  QString styleSheet(const QString& path) const;

  QString programDir_;
  QString built_;
  QPoint pressAt_;
};

}  // namespace workspace
