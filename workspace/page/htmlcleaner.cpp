/*
 * Sanitizes an HTML fragment in one pass over HtmlTokenizer's tokens. A stack of open allowed
 * elements lets a closing tag close everything opened after its match, and lets the end close
 * whatever is left. A skip mode swallows dropped elements together with their content. Text is
 * re-escaped with its character references kept. Comments and the tags of any other element
 * vanish, but their text stays.
 */
#include "workspace/page/htmlcleaner.h"

#include "workspace/page/htmltext.h"
#include "workspace/page/htmltokenizer.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace workspace {

namespace {

const QSet<QString>& allowed()
{
  static const QSet<QString> s{
      QStringLiteral("b"),     QStringLiteral("i"),    QStringLiteral("u"),          QStringLiteral("em"),
      QStringLiteral("strong"), QStringLiteral("small"), QStringLiteral("big"),      QStringLiteral("sub"),
      QStringLiteral("sup"),   QStringLiteral("s"),    QStringLiteral("strike"),     QStringLiteral("tt"),
      QStringLiteral("code"),  QStringLiteral("pre"),  QStringLiteral("p"),          QStringLiteral("div"),
      QStringLiteral("span"),  QStringLiteral("font"), QStringLiteral("br"),         QStringLiteral("hr"),
      QStringLiteral("ul"),    QStringLiteral("ol"),   QStringLiteral("li"),         QStringLiteral("blockquote"),
      QStringLiteral("center"), QStringLiteral("a")};
  return s;
}

// Elements whose content goes with them.
const QSet<QString>& dropped()
{
  static const QSet<QString> s{QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("iframe"),
                               QStringLiteral("object"),   QStringLiteral("embed"),    QStringLiteral("noscript"),
                               QStringLiteral("template"), QStringLiteral("textarea"), QStringLiteral("select"),
                               QStringLiteral("title"),    QStringLiteral("head"),     QStringLiteral("frameset"),
                               QStringLiteral("applet"),   QStringLiteral("svg"),      QStringLiteral("math")};
  return s;
}

bool isVoid(const QString& name) { return name == u"br" || name == u"hr"; }

// An empty value matches, so class="" is kept.
bool plainClass(const QString& value)
{
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_\\- ]*$"));
  return re.match(value).hasMatch();
}

bool plainFontValue(const QString& value)
{
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9#+\\-, ]*$"));
  return re.match(value).hasMatch();
}

QString keptAttributes(const HtmlToken& tok)
{
  QString out;
  // Attributes keep their source order. Anything not listed below, such as an event handler or a
  // style, is dropped, and kept values are re-escaped for double quotes.
  for (const auto& [name, value] : tok.attributes) {
    bool keep = false;
    if (name == u"class" && (tok.name == u"span" || tok.name == u"div" || tok.name == u"p"))
      keep = plainClass(value);
    else if (tok.name == u"font" && (name == u"color" || name == u"size" || name == u"face"))
      keep = plainFontValue(value);
    else if (tok.name == u"a" && name == u"title")
      keep = true;
    else if (tok.name == u"a" && name == u"href")
      keep = HtmlText::isSafeLink(value);
    if (keep)
      out += u' ' + name + QStringLiteral("=\"") + HtmlText::attribute(value) + u'"';
  }
  return out;
}

// Text with its character references kept and bare "&", "<", ">" escaped.
QString cleanText(const QString& text)
{
  // The pattern is anchored at the current "&". It accepts decimal references of up to 7 digits,
  // hex references of up to 6, or a name of 2 to 32 characters starting with a letter. So "AT&T"
  // becomes "AT&amp;T", while "&amp;" stays.
  static const QRegularExpression entity(QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});"));
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'&') {
      const QRegularExpressionMatch m = entity.match(QStringView(text).mid(i));
      if (m.hasMatch()) {
        out += m.captured(0);
        // Minus one because the loop's ++i steps past the last matched character.
        i += m.capturedLength(0) - 1;
      } else {
        out += QLatin1String("&amp;");
      }
    } else if (c == u'<') {
      out += QLatin1String("&lt;");
    } else if (c == u'>') {
      out += QLatin1String("&gt;");
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

QString HtmlCleaner::clean(const QString& html)
{
  const std::vector<HtmlToken> tokens = HtmlTokenizer::split(html);
  QString out;
  out.reserve(html.size());
  QStringList open;
  QString skipping;  // name of a dropped element whose content is being skipped
  int skipDepth = 0;
  for (const HtmlToken& tok : tokens) {
    // While skipping, only tags with the dropped element's own name count. A nested opening tag
    // raises the depth and a matching closing tag lowers it, so "<svg><svg></svg></svg>" is
    // skipped whole. An element left unclosed swallows the rest of the input.
    if (!skipping.isEmpty()) {
      if (tok.kind == HtmlToken::Kind::Tag && tok.name == skipping) {
        if (tok.closing && --skipDepth == 0)
          skipping.clear();
        else if (!tok.closing && !tok.selfClosing)
          ++skipDepth;
      }
      continue;
    }
    switch (tok.kind) {
    case HtmlToken::Kind::Comment:
      break;
    case HtmlToken::Kind::Text:
      out += cleanText(tok.raw);
      break;
    case HtmlToken::Kind::Tag:
      if (dropped().contains(tok.name)) {
        // A stray closing tag of a dropped element is ignored, and a self-closing one has no
        // content to skip.
        if (!tok.closing && !tok.selfClosing) {
          skipping = tok.name;
          skipDepth = 1;
        }
        break;
      }
      if (!allowed().contains(tok.name))
        break;
      // br and hr are written bare, without attributes, and their closing tags are dropped.
      if (isVoid(tok.name)) {
        if (!tok.closing)
          out += u'<' + tok.name + u'>';
        break;
      }
      if (tok.closing) {
        // A closing tag closes every element opened after its match, so "<b><i>x</b>" gives
        // "<b><i>x</i></b>". A closing tag with no open match is dropped.
        const qsizetype at = open.lastIndexOf(tok.name);
        if (at < 0)
          break;
        while (open.size() > at)
          out += QStringLiteral("</") + open.takeLast() + u'>';
        break;
      }
      out += u'<' + tok.name + keptAttributes(tok) + u'>';
      // A self-closed non-void element such as "<span/>" becomes an empty pair.
      if (tok.selfClosing)
        out += QStringLiteral("</") + tok.name + u'>';
      else
        open.append(tok.name);
      break;
    }
  }
  while (!open.isEmpty())
    out += QStringLiteral("</") + open.takeLast() + u'>';
  return out;
}

}  // namespace workspace
