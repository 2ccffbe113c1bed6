#include "storage/storedtext.h"

#include "xbase/codepage.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace storage {

namespace {

bool fitsChar(char16_t c) { return c < 0x80 || (!QChar::isSurrogate(c) && xbase::CodePage::toCp850(c) >= 0); }

// Characters whose closest text is not what their decomposition gives
// (typographic punctuation, spaces, the euro sign, letters with a stroke),
// sorted by code.
struct Substitute {
  char16_t c;
  const char16_t* text;
};
constexpr Substitute kSubstitutes[] = {
    {0x0110, u"D"},   {0x0111, u"d"},   {0x0141, u"L"},   {0x0142, u"l"},   {0x02BC, u"'"},
    {0x02C6, u"^"},   {0x02DC, u"~"},   {0x2002, u" "},   {0x2003, u" "},   {0x2009, u" "},
    {0x200B, u""},    {0x2010, u"-"},   {0x2011, u"-"},   {0x2012, u"-"},   {0x2013, u"-"},
    {0x2014, u"-"},   {0x2015, u"-"},   {0x2018, u"'"},   {0x2019, u"'"},   {0x201A, u"'"},
    {0x201B, u"'"},   {0x201C, u"\""},  {0x201D, u"\""},  {0x201E, u"\""},  {0x201F, u"\""},
    {0x2022, u"\u00B7"}, {0x2026, u"..."}, {0x2032, u"'"}, {0x2033, u"\""}, {0x2039, u"<"},
    {0x203A, u">"},   {0x20AC, u"EUR"}, {0x2122, u"TM"},  {0x2212, u"-"},   {0xFEFF, u""},
};

const Substitute* substituteFor(char16_t c)
{
  const auto it = std::lower_bound(std::begin(kSubstitutes), std::end(kSubstitutes), c,
                                   [](const Substitute& s, char16_t v) { return s.c < v; });
  return it != std::end(kSubstitutes) && it->c == c ? it : nullptr;
}

// The closest code page 850 text of one character that has no byte there
// (may be empty: a zero-width space goes); nothing when nothing is close.
std::optional<QString> closest(QStringView character)
{
  if (character.size() == 1) {
    if (const Substitute* s = substituteFor(character.front().unicode()))
      return QString::fromUtf16(s->text);
  }
  // The compatibility decomposition: a base letter and its marks ("ő" ->
  // "o" + U+030B), a ligature's letters, a styled letter's plain one. A base
  // with one mark that composes into a code page 850 letter keeps it
  // ("ǘ" -> "ü"); other marks go.
  const QString parts = character.toString().normalized(QString::NormalizationForm_KD);
  if (parts == character)
    return std::nullopt;
  QString out;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QChar c = parts.at(i);
    if (c.isMark())
      continue;
    if (i + 1 < parts.size() && parts.at(i + 1).isMark()) {
      const QString composed = (QString(c) + parts.at(i + 1)).normalized(QString::NormalizationForm_C);
      if (composed.size() == 1 && fitsChar(composed.front().unicode())) {
        out += composed;
        continue;
      }
    }
    if (fitsChar(c.unicode()))
      out += c;
  }
  if (out.isEmpty())
    return std::nullopt;
  return out;
}

}  // namespace

bool StoredText::fits(const QString& text)
{
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return fitsChar(c.unicode()); });
}

QString StoredText::bestFit(const QString& text)
{
  if (fits(text))
    return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (fitsChar(c.unicode())) {
      out += c;
      continue;
    }
    qsizetype length = 1;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      length = 2;
    out += closest(QStringView(text).mid(i, length)).value_or(QStringLiteral("?"));
    i += length - 1;
  }
  return out;
}

QString StoredText::htmlForm(const QString& text)
{
  if (fits(text))
    return text;
  QString out;
  out.reserve(text.size() + 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (fitsChar(c.unicode())) {
      out += c;
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
      ++i;
    } else if (c.isSurrogate()) {
      out += u'?';
    } else {
      out += QStringLiteral("&#%1;").arg(c.unicode());
    }
  }
  return out;
}

}  // namespace storage
