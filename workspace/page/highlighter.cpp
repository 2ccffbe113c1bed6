/*
 * Marks a search term in an HTML page. The page is split into tokens, only text tokens are
 * searched, and within them only the plain stretches between character references, so tags,
 * attributes and entities are left as they are. A first pass finds the first occurrence to learn
 * how the page spells it. A second pass wraps every case-insensitive occurrence in a yellow bold
 * span, and the very first span also opens the "destaque" anchor.
 */
#include "workspace/page/highlighter.h"

#include "workspace/page/htmltokenizer.h"

#include "core/textutil.h"

#include <QRegularExpression>

#include <vector>

namespace workspace {

const QString Highlighter::kAnchor = QStringLiteral("destaque");

namespace {

const QString kSpanOpen = QStringLiteral("<span style=\"background-color: yellow; font-weight: bold;\">");
const QString kFirstOpen = QStringLiteral("<a name=\"destaque\">") + kSpanOpen;
const QString kSpanClose = QStringLiteral("</span>");

// A stretch of plain text inside a text token (character references split
// text into stretches).
struct Piece {
  QString text;
  bool plain;  // false for a character reference
};

std::vector<Piece> piecesOf(const QString& text)
{
  // Decimal, hexadecimal and named references each become a separate piece, so a term can never
  // match inside or across one.
  static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z][A-Za-z0-9]*);"));
  std::vector<Piece> out;
  qsizetype at = 0;
  auto it = entity.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() > at)
      out.push_back({text.mid(at, m.capturedStart() - at), true});
    out.push_back({m.captured(), false});
    at = m.capturedEnd();
  }
  if (at < text.size())
    out.push_back({text.mid(at), true});
  return out;
}

}  // namespace

QString Highlighter::apply(const QString& html, const QString& term)
{
  // A blank term, or a term that is not found, returns the page unchanged.
  if (term.trimmed().isEmpty())
    return html;
  std::vector<HtmlToken> tokens = HtmlTokenizer::split(html);

  // The first match, as written.
  const QString wanted = core::foldUpper(term);
  QString match;
  for (const HtmlToken& tok : tokens) {
    if (tok.kind != HtmlToken::Kind::Text)
      continue;
    for (const Piece& p : piecesOf(tok.raw)) {
      if (!p.plain)
        continue;
      // foldUpper is applied to both sides for the search. The match is then cut from the original
      // text, so the second pass looks for the page's own spelling of the term.
      const qsizetype at = core::foldUpper(p.text).indexOf(wanted);
      if (at >= 0) {
        match = p.text.mid(at, term.size());
        break;
      }
    }
    if (!match.isEmpty())
      break;
  }
  if (match.isEmpty())
    return html;

  QString out;
  out.reserve(html.size() + 128);
  for (const HtmlToken& tok : tokens) {
    if (tok.kind != HtmlToken::Kind::Text) {
      out += tok.raw;
      continue;
    }
    for (const Piece& p : piecesOf(tok.raw)) {
      if (!p.plain) {
        out += p.text;
        continue;
      }
      qsizetype from = 0;
      for (;;) {
        const qsizetype at = p.text.indexOf(match, from, Qt::CaseInsensitive);
        if (at < 0)
          break;
        out += p.text.mid(from, at - from);
        // anchored_ is a member that apply never resets, so on one Highlighter only the first
        // occurrence marked across all its calls opens the anchor.
        out += anchored_ ? kSpanOpen : kFirstOpen;
        anchored_ = true;
        out += p.text.mid(at, match.size());
        out += kSpanClose;
        // Searching resumes after each match, so marked occurrences never overlap: "aa" in "aaaa"
        // is marked twice.
        from = at + match.size();
      }
      out += p.text.mid(from);
    }
  }
  return out;
}

}  // namespace workspace
