// Highlighter: marks a search text in one piece of a page's HTML. The text
// is looked for in the text between tags only (never in tag names,
// attributes or character references), after both are folded to upper case
// without accents. At the first match, M is the matched stretch as written;
// every occurrence of M (case ignored) in that piece is wrapped in a yellow,
// bold span. The first highlight of the whole page also opens the anchor
// "destaque" the viewer scrolls to. A blank search text changes nothing.
#pragma once

#include <QString>

namespace workspace {

class Highlighter {
public:
  static const QString kAnchor;  // "destaque"

  QString apply(const QString& html, const QString& term);
  // A highlight was made on this page (the viewer scrolls to it).
  bool anchored() const { return anchored_; }

private:
  bool anchored_ = false;
};

}  // namespace workspace
