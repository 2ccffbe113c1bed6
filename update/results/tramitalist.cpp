#include "update/results/tramitalist.h"

#include "update/results/courttext.h"
#include "update/results/tramitalines.h"

#include <iterator>

namespace update {

bool TramitaList::makeEntry(const QString& date, const QString& time, const QString& text, Entry* out) const
{
  const QString t = CourtText::oneLine(text.trimmed());
  if (t.isEmpty())
    return false;
  out->date = date.trimmed();
  out->time = time.trimmed();
  out->text = t;
  out->line = (out->date + u' ' + out->time).trimmed() + u'=' + t;
  if (lines_.contains(out->line))
    return false;
  out->key = TramitaLines::sortKey(out->date, out->time);
  return true;
}

void TramitaList::insert(Entry&& entry, bool atFront)
{
  lines_.insert(entry.line);
  if (atFront)
    entries_.insert(entries_.begin() + added_, std::move(entry));
  else
    entries_.push_back(std::move(entry));
  ++added_;
}

void TramitaList::incluiAndamento(const QString& date, const QString& time, bool atFront, const QString& text)
{
  Entry e;
  if (makeEntry(date, time, text, &e))
    insert(std::move(e), atFront);
}

void TramitaList::clear()
{
  entries_.clear();
  lines_.clear();
  added_ = 0;
}

void TramitaList::carregaTramita(const QStringList& lines)
{
  clear();
  entries_.reserve(size_t(lines.size() / 3 + 1));
  lines_.reserve(lines.size() / 3 + 1);
  TramitaLines::read(lines, QString(), [this](const QString& date, const QString& time, const QString& text) {
    incluiAndamento(date, time, false, text);
  });
}

void TramitaList::mesclaTramita(const QStringList& lines)
{
  added_ = 0;
  const QString reference = entries_.empty() ? QString() : entries_.front().key;
  // Collected first and put in front at once: the same order as inserting
  // each at the counter's position, without moving the list once per entry.
  std::vector<Entry> front;
  TramitaLines::read(lines, reference, [&](const QString& date, const QString& time, const QString& text) {
    Entry e;
    if (makeEntry(date, time, text, &e)) {
      lines_.insert(e.line);
      front.push_back(std::move(e));
    }
  });
  added_ = int(front.size());
  entries_.insert(entries_.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
}

void TramitaList::appendOlderThan(const TramitaList& older, const QString& key)
{
  added_ = 0;
  if (key.isEmpty())
    return;
  for (const Entry& e : older.entries_) {
    if (e.key.isEmpty() || e.key >= key || lines_.contains(e.line))
      continue;
    Entry copy = e;
    insert(std::move(copy), false);
  }
}

QString TramitaList::primeiroAndamento() const { return entries_.empty() ? QString() : entries_.front().line; }

QStringList TramitaList::textoTramita() const
{
  QStringList out;
  out.reserve(qsizetype(entries_.size()) * 3);
  int i = 0;
  for (const Entry& e : entries_) {
    const QString n = QString::number(++i);
    out.append(QLatin1String("Dt_") + n + u'=' + e.date);
    if (!e.time.isEmpty())
      out.append(QLatin1String("Hr_") + n + u'=' + e.time);
    out.append(QLatin1String("Txt_") + n + u'=' + e.text);
  }
  return out;
}

QString TramitaList::oldestKey() const
{
  QString oldest;
  for (const Entry& e : entries_)
    if (!e.key.isEmpty() && (oldest.isEmpty() || e.key < oldest))
      oldest = e.key;
  return oldest;
}

bool TramitaList::sameEntries(const TramitaList& other) const
{
  if (entries_.size() != other.entries_.size())
    return false;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].line != other.entries_[i].line)
      return false;
  return true;
}

}  // namespace update
