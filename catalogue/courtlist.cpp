/*
 * Keeps court names in two lists indexed by court number, where entry 0 is always present and
 * empty, and keeps page addresses in a hash keyed by short name + "." + option. setCourt grows
 * both lists as far as a number needs. The lookups follow the catalogue's rules: a number outside
 * the lists gives decimal text or the empty text, and an unknown name gives -1.
 */
#include "catalogue/courtlist.h"

namespace catalogue {

CourtList::CourtList(QStringList fullNames, QStringList shortNames, QHash<QString, QString> urls)
    : full_(std::move(fullNames)), short_(std::move(shortNames)), urls_(std::move(urls))
{
  // Puts back the empty entry 0 when a list is passed in empty.
  if (full_.isEmpty())
    full_.append(QString());
  if (short_.isEmpty())
    short_.append(QString());
}

void CourtList::setCourt(int code, const QString& fullName, const QString& shortName)
{
  // Pads both lists with empty entries until index `code` exists; code 5 on a one-entry list adds
  // five entries.
  while (full_.size() <= code)
    full_.append(QString());
  while (short_.size() <= code)
    short_.append(QString());
  full_[code] = fullName;
  short_[code] = shortName;
}

void CourtList::setUrl(const QString& shortName, const QString& option, const QString& address)
{
  urls_.insert(shortName + u'.' + option, address);
}

QString CourtList::fullName(int code) const
{
  if (code < 0 || code >= full_.size())
    return QString::number(code);
  return full_.at(code);
}

QString CourtList::shortName(int code) const
{
  if (code < 0 || code >= short_.size())
    return {};
  return short_.at(code);
}

int CourtList::code(const QString& name) const
{
  // Unlike the catalogue, an empty name gives -1, and index 0 is never returned (the > 0 tests),
  // so a name found only at entry 0 counts as unknown.
  if (name.isEmpty())
    return -1;
  const qsizetype full = full_.indexOf(name);
  if (full > 0)
    return int(full);
  const qsizetype brief = short_.indexOf(name);
  return brief > 0 ? int(brief) : -1;
}

QString CourtList::url(const QString& shortName, const QString& option) const
{
  // A missing key gives the empty text.
  return urls_.value(shortName + u'.' + option);
}

}  // namespace catalogue
