// Text helpers: delimiters, padding, HTML to plain text, accent foldings.
#include "core/textutil.h"

#include <algorithm>

#include <QList>

namespace core {

namespace {

// Base letter (upper case) of the Latin-1 characters 192..252; a blank for
// the signs and letters that have no base letter.
constexpr char kFoldUpper192[] =
    "AAAAAAACEEEEIIII"  // 192..207  ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ
    "DNOOOOO  UUUUY  "  // 208..223  ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß
    "AAAAAAACEEEEIIII"  // 224..239  àáâãäåæçèéêëìíîï
    " NOOOOO  UUUU";    // 240..252  ðñòóôõö÷øùúûü
static_assert(sizeof(kFoldUpper192) == 252 - 192 + 2);

const QString kAccented = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
const QString kPlain = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");

// Look-alikes the US-ASCII conversion gives to characters that do not
// decompose into an ASCII letter.
struct AsciiLookAlike {
  char16_t from;
  char to;
};
constexpr AsciiLookAlike kAsciiLookAlikes[] = {
    {0x00A0, ' '}, {0x00A1, '!'}, {0x00A2, 'c'}, {0x00A5, 'Y'},  {0x00A6, '|'},
    {0x00A9, 'c'}, {0x00AB, '<'}, {0x00AD, '-'}, {0x00AE, 'r'},  {0x00B7, '.'},
    {0x00B8, ','}, {0x00BB, '>'}, {0x00C6, 'A'}, {0x00D0, 'D'},
    {0x00D8, 'O'}, {0x00E6, 'a'}, {0x00F0, 'd'}, {0x00F8, 'o'},  {0x0110, 'D'},
    {0x0111, 'd'}, {0x0141, 'L'}, {0x0142, 'l'}, {0x2002, ' '},  {0x2003, ' '},
    {0x2010, '-'}, {0x2011, '-'}, {0x2013, '-'}, {0x2014, '-'},  {0x2018, '\''},
    {0x2019, '\''}, {0x201A, ','}, {0x201C, '"'}, {0x201D, '"'}, {0x201E, '"'},
    {0x2022, '.'}, {0x2039, '<'}, {0x203A, '>'},
};

char asciiOf(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  for (const AsciiLookAlike& m : kAsciiLookAlikes)
    if (m.from == codePoint) return m.to;
  // A letter with diacritics (or a compatibility form such as "²") whose
  // decomposition is one ASCII character followed only by combining marks.
  const QString decomposed =
      QString::fromUcs4(&codePoint, 1).normalized(QString::NormalizationForm_KD);
  if (decomposed.isEmpty() || decomposed.at(0).unicode() >= 0x80) return '?';
  for (qsizetype i = 1; i < decomposed.size(); ++i)
    if (decomposed.at(i).category() != QChar::Mark_NonSpacing) return '?';
  return static_cast<char>(decomposed.at(0).unicode());
}

}  // namespace

QString textAfterUntrimmed(const QString& text, const QString& delimiter) {
  if (text.isEmpty() || delimiter.isEmpty()) return {};
  const qsizetype at = text.indexOf(delimiter);
  if (at < 0) return {};
  return text.mid(at + delimiter.size());  // empty when it ends the text
}

QString textAfter(const QString& text, const QString& delimiter) {
  return textAfterUntrimmed(text, delimiter).trimmed();
}

QString textBefore(const QString& text, const QString& delimiter) {
  const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
  if (at <= 0) return {};
  return text.left(at).trimmed();
}

QString leftPadZeros(const QString& text, int width) {
  return text.rightJustified(width, QLatin1Char('0'));
}

QString removeAll(const QString& text, const QString& part) {
  if (part.isEmpty()) return text;
  QString result = text;
  return result.remove(part);
}

QString htmlToText(const QString& html) {
  QString out;
  out.reserve(html.size());
  bool inTag = false;
  bool pendingBlank = false;  // white space seen since the last character kept
  for (const QChar c : html) {
    if (inTag) {
      if (c == QLatin1Char('>')) inTag = false;
      continue;
    }
    if (c == QLatin1Char('<')) {
      inTag = true;
      continue;
    }
    if (c.isSpace() || c.category() == QChar::Other_Control) {
      pendingBlank = !out.isEmpty();
      continue;
    }
    if (pendingBlank) out += QLatin1Char(' ');
    pendingBlank = false;
    out += c;
  }
  return out;
}

QString foldUpper(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
      c = QChar(u - ('a' - 'A'));
    else if (u >= 192 && u <= 252)
      c = QLatin1Char(kFoldUpper192[u - 192]);
  }
  return result;
}

QString removeAccents(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    const qsizetype at = kAccented.indexOf(c);
    if (at >= 0) c = kPlain.at(at);
  }
  return result;
}

bool containsIgnoringAccents(const QString& text, const QString& part) {
  if (part.isEmpty()) return false;
  return removeAccents(text).toUpper().contains(removeAccents(part).toUpper());
}

QString asciiFold(const QString& text) {
  // The code page conversion works with the system's default flags, so the
  // best-fit mapping applies ("ação" gives "acao", not "a??o"); a character
  // without a best fit becomes "?" and a surrogate pair counts as one.
  QString result;
  result.reserve(text.size());
  for (const char32_t codePoint : text.toUcs4())
    result += QLatin1Char(asciiOf(codePoint));
  return result.toLower();
}

QString withoutControls(const QString& text) {
  const auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
  if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return isControl(c.unicode()); }))
    return text;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\t')
      out += QLatin1Char(' ');
    else if (u == u'\r' || u == u'\n' || !isControl(u))
      out += c;
  }
  return out;
}

}  // namespace core
