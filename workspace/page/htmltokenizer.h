// HtmlTokenizer: a forgiving split of an HTML fragment into text, tags and
// comments, enough for the cleaner and the highlighter. A "<" that does not
// open a tag ("a < b") and a tag left open at the end are text.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace workspace {

struct HtmlToken {
  enum class Kind { Text, Tag, Comment };
  Kind kind = Kind::Text;
  QString raw;                                   // the token as written
  QString name;                                  // tag name in lower case
  bool closing = false;                          // "</b>"
  bool selfClosing = false;                      // "<br/>"
  QList<QPair<QString, QString>> attributes;     // names in lower case, values unquoted
};

class HtmlTokenizer {
public:
  static std::vector<HtmlToken> split(const QString& html);
};

}  // namespace workspace
