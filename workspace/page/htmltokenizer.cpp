/*
 * Splits HTML in one left-to-right pass. Characters gather as text until a "<" that starts a
 * comment or a tag, and the pending text is flushed as one token before each of them. Tag ends are
 * found with quotes respected, and attributes are parsed from the rest of the tag. Raw-text
 * elements such as script take everything up to their closing tag as a single text token.
 */
#include "workspace/page/htmltokenizer.h"

namespace workspace {

namespace {

bool isRawText(const QString& name)
{
  return name == u"script" || name == u"style" || name == u"textarea" || name == u"title" || name == u"iframe"
         || name == u"noscript" || name == u"xmp";
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':'; }

// Reads name/value pairs between the tag name and attrEnd. A name stops at a blank, "=" or "/". A
// missing value is empty, and an unclosed quote runs to attrEnd.
void parseAttributes(const QString& s, qsizetype from, qsizetype to, HtmlToken& tok)
{
  qsizetype i = from;
  while (i < to) {
    while (i < to && (s.at(i).isSpace() || s.at(i) == u'/'))
      ++i;
    const qsizetype nameStart = i;
    while (i < to && !s.at(i).isSpace() && s.at(i) != u'=' && s.at(i) != u'/')
      ++i;
    // Nothing could be read as a name, as at a stray "=", so that character is skipped.
    if (i == nameStart) {
      ++i;
      continue;
    }
    const QString name = s.mid(nameStart, i - nameStart).toLower();
    while (i < to && s.at(i).isSpace())
      ++i;
    QString value;
    if (i < to && s.at(i) == u'=') {
      ++i;
      while (i < to && s.at(i).isSpace())
        ++i;
      if (i < to && (s.at(i) == u'"' || s.at(i) == u'\'')) {
        const QChar q = s.at(i++);
        const qsizetype end = s.indexOf(q, i);
        const qsizetype stop = end < 0 || end > to ? to : end;
        value = s.mid(i, stop - i);
        i = stop + 1;
      } else {
        const qsizetype valueStart = i;
        while (i < to && !s.at(i).isSpace())
          ++i;
        value = s.mid(valueStart, i - valueStart);
      }
    }
    tok.attributes.append({name, value});
  }
}

// End of the tag starting at `lt` (index of ">"), quotes respected; -1 when none.
qsizetype tagEnd(const QString& s, qsizetype lt)
{
  QChar quote;
  for (qsizetype i = lt + 1; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      // Quotes count only inside attribute values (after "=").
      qsizetype k = i - 1;
      while (k > lt && s.at(k).isSpace())
        --k;
      // This keeps the apostrophe in "<p it's>" from hiding the closing ">".
      if (s.at(k) == u'=')
        quote = c;
    } else if (c == u'>') {
      return i;
    }
  }
  return -1;
}

}  // namespace

std::vector<HtmlToken> HtmlTokenizer::split(const QString& s)
{
  std::vector<HtmlToken> out;
  QString text;
  auto flushText = [&] {
    if (!text.isEmpty()) {
      out.push_back({HtmlToken::Kind::Text, text, {}, false, false, {}});
      text.clear();
    }
  };
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s.at(i);
    // A "<" as the last character is text.
    if (c != u'<' || i + 1 >= s.size()) {
      text += c;
      ++i;
      continue;
    }
    // An unterminated comment runs to the end of the input.
    if (s.mid(i, 4) == QLatin1String("<!--")) {
      const qsizetype end = s.indexOf(QLatin1String("-->"), i + 4);
      const qsizetype stop = end < 0 ? s.size() : end + 3;
      flushText();
      out.push_back({HtmlToken::Kind::Comment, s.mid(i, stop - i), {}, false, false, {}});
      i = stop;
      continue;
    }
    const QChar next = s.at(i + 1);
    const bool closing = next == u'/';
    const qsizetype nameStart = i + (closing ? 2 : 1);
    // Only a "<" followed by a letter, a "</" followed by a letter, or "<!" opens a tag, so "a <
    // b" and "<3" stay text.
    if (nameStart >= s.size() || !(s.at(nameStart).isLetter() || (!closing && next == u'!'))) {
      text += c;
      ++i;
      continue;
    }
    const qsizetype end = tagEnd(s, i);
    // With no closing ">", the rest of the input is text.
    if (end < 0) {
      text += s.mid(i);
      break;
    }
    flushText();
    HtmlToken tok;
    tok.kind = HtmlToken::Kind::Tag;
    tok.raw = s.mid(i, end - i + 1);
    tok.closing = closing;
    qsizetype k = nameStart;
    if (next == u'!')
      ++k;
    while (k < end && isNameChar(s.at(k)))
      ++k;
    tok.name = s.mid(nameStart, k - nameStart).toLower();
    // The "!" is not a name character and is skipped while scanning, then put back, so "<!DOCTYPE
    // html>" gives the name "!doctype".
    if (next == u'!')
      tok.name = QStringLiteral("!") + s.mid(nameStart + 1, k - nameStart - 1).toLower();
    qsizetype attrEnd = end;
    // A "/" just before ">" marks the tag as self-closing and is left out of the attributes, so
    // "<a href=x/>" has href "x".
    if (end > 0 && s.at(end - 1) == u'/') {
      tok.selfClosing = true;
      --attrEnd;
    }
    if (!closing)
      parseAttributes(s, k, attrEnd, tok);
    const bool raw = !closing && !tok.selfClosing && isRawText(tok.name);
    const QString name = tok.name;
    out.push_back(std::move(tok));
    i = end + 1;
    if (raw) {
      // Script and the like hold text up to their own closing tag.
      const qsizetype close = s.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
      const qsizetype stop = close < 0 ? s.size() : close;
      if (stop > i)
        out.push_back({HtmlToken::Kind::Text, s.mid(i, stop - i), {}, false, false, {}});
      i = stop;
    }
  }
  flushText();
  return out;
}

}  // namespace workspace
