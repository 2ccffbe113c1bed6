/*
 * Writes and reads occurrence lines: each lawsuit line is a padded primary key, "=", and a
 * one-line message. Notes are kept free of "=" so that displayText and entry can tell them apart.
 */
#include "update/run/occurrencelist.h"

#include "core/keys.h"

namespace update {

namespace {
constexpr int kPrimaryKeyLength = 108;
}

void OccurrenceList::add(const QString& primaryKey, const QString& message)
{
  // Newlines become spaces and carriage returns are dropped, so one message never spans two lines.
  lines_.append(primaryKey + u'=' + QString(message).replace(u'\n', u' ').remove(u'\r'));
}

void OccurrenceList::add(int folder, int court, const QString& key, const QString& message)
{
  add(core::lawsuitIndexKey(folder, court, key), message);
}

void OccurrenceList::addNote(const QString& text)
{
  // With no "=" left, displayText shows the note unchanged.
  lines_.append(QString(text).replace(u'=', u'-'));
}

OccurrenceList::Entry OccurrenceList::entry(int i) const
{
  const QString& line = lines_.at(i);
  // The key is padded to 100 characters, so the name ends at 108 (longer
  // keys push the "=" further).
  const int equals = line.indexOf(u'=', qMin<int>(kPrimaryKeyLength, line.size()) - 1);
  const QString name = equals < 0 ? line : line.left(equals);
  Entry e;
  // Characters 0-3 hold the folder, 4-7 the court and the rest the key, all trimmed.
  e.folder = name.left(4).trimmed().toInt();
  e.court = name.mid(4, 4).trimmed().toInt();
  e.key = name.mid(8).trimmed();
  e.message = equals < 0 ? QString() : line.mid(equals + 1);
  return e;
}

QString OccurrenceList::displayText(int i) const
{
  if (!lines_.at(i).contains(u'='))
    return lines_.at(i);  // a note
  const Entry e = entry(i);
  return e.key + QStringLiteral(" - ") + e.message;
}

}  // namespace update
