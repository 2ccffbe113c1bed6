// HtmlCleaner: court HTML (movement texts, other information, notices from
// the publication server) made safe to put into a page. Only formatting
// elements survive (b, i, u, em, strong, small, big, sub, sup, s, strike,
// tt, code, pre, p, div, span, font, br, hr, ul, ol, li, blockquote,
// center, a); script, style and the like go with their content; any other
// element loses its tags but keeps its text. Attributes kept: "class" on
// span, div and p (letters, digits, "-", "_" and blanks only), "color",
// "size" and "face" on font, "title" on a, and "href" on a only for http,
// https and mailto addresses - so no stored text can make one of the page's
// command links or run a script. Elements left open are closed at the end;
// stray closing tags are dropped; bare "&", "<" and ">" are escaped.
#pragma once

#include <QString>

namespace workspace {

class HtmlCleaner {
public:
  static QString clean(const QString& html);
};

}  // namespace workspace
