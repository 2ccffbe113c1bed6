#include "httplib/entities.h"

#include <array>
#include <string_view>

namespace httplib {

namespace {

struct Entity {
  std::string_view name;
  char16_t code;
};

// HTML 4's Latin-1 set (codes 160 to 255, in code order) and the four
// markup characters.
constexpr std::array<std::string_view, 96> kLatin1{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
constexpr std::array<Entity, 4> kMarkup{{{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}}};

// Whether the text at `at` continues with `name`.
bool startsWith(const QString& text, qsizetype at, std::string_view name)
{
  if (text.size() - at < qsizetype(name.size()))
    return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (text.at(at + qsizetype(i)) != QLatin1Char(name[i]))
      return false;
  return true;
}

// The longest name the text continues with at `at`: its length and
// character; length 0 when none.
Entity longestName(const QString& text, qsizetype at)
{
  Entity best{{}, 0};
  for (size_t i = 0; i < kLatin1.size(); ++i)
    if (kLatin1[i].size() > best.name.size() && startsWith(text, at, kLatin1[i]))
      best = {kLatin1[i], char16_t(160 + i)};
  for (const Entity& e : kMarkup)
    if (e.name.size() > best.name.size() && startsWith(text, at, e.name))
      best = e;
  return best;
}

}  // namespace

QString decodeEntities(const QString& text)
{
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text.at(i);
    if (c != u'&') {
      out += c;
      ++i;
      continue;
    }
    qsizetype next = i + 1;
    if (next < text.size() && text.at(next) == u'#') {
      qsizetype end = next + 1;
      while (end < text.size() && end - next <= 7 && text.at(end).isDigit())
        ++end;
      const QString digits = text.mid(next + 1, end - next - 1);
      bool ok = false;
      const uint code = digits.toUInt(&ok);
      if (digits.isEmpty() || !ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        out += c;  // not a reference: the "&" and what follows stay
        ++i;
        continue;
      }
      out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
      i = end < text.size() && text.at(end) == u';' ? end + 1 : end;
      continue;
    }
    const Entity e = longestName(text, next);
    if (e.name.empty()) {
      out += c;
      ++i;
      continue;
    }
    out += QChar(e.code);
    i = next + qsizetype(e.name.size());
    if (i < text.size() && text.at(i) == u';')
      ++i;
  }
  return out;
}

}  // namespace httplib
