/*
 * Builds the lawsuit title from the first lines of two parties. A part is dropped when it is blank
 * or when looksAbbreviated accepts it, and it is shortened when it is long. The lawyers are joined
 * into one multi-line text.
 */
#include "update/results/partynames.h"

namespace update {

namespace {

constexpr int kTitlePartLimit = 30;
constexpr int kTitlePartCut = 27;

QString titlePart(const QString& party)
{
  const QString first = party.section(u'\n', 0, 0).remove(u'\r');
  if (first.trimmed().isEmpty() || PartyNames::looksAbbreviated(first))
    return QString();
  // A 31-character line becomes 27 characters plus "...", 30 in all; a line of exactly 30 is kept
  // as it is.
  return first.size() > kTitlePartLimit ? first.left(kTitlePartCut) + QStringLiteral("...") : first;
}

}  // namespace

bool PartyNames::looksAbbreviated(const QString& text)
{
  if (text.size() <= 2)
    return false;
  const QChar first = text.at(0);
  if (first == first.toLower() && text.indexOf(QLatin1String(". ")) == 1)
    return true;
  // A space in third place equals its own upper case, so "J. Souza" passes, while "J.s" fails.
  return first == first.toUpper() && text.indexOf(u'.') == 1 && text.at(2) == text.at(2).toUpper();
}

QString PartyNames::title(const QString& partyA, const QString& partyB)
{
  QString out = titlePart(partyA);
  const QString b = titlePart(partyB);
  if (!b.isEmpty())
    out += QStringLiteral(" x ") + b;
  return out;
}

QString PartyNames::lawyers(const QList<Lawyer>& list)
{
  QString out;
  bool firstOne = true;
  for (const Lawyer& l : list) {
    const QString entry = l.oab.isEmpty() ? l.name : l.name + u' ' + l.oab;
    if (firstOne)
      out = entry;
    else
      out = out.trimmed() + QStringLiteral(", \r\n") + entry;
    firstOne = false;
  }
  return out;
}

}  // namespace update
