#include "update/results/tramitalist.h"

#include "update/results/courttext.h"
#include "update/results/tramitalines.h"

#include <iterator>

namespace update {

bool TramitaList::makeEntry(QStringView date, QStringView time, QStringView text, Entry* out)
{
  const QStringView d = date.trimmed();
  const QStringView t = time.trimmed();
  QStringView x = text.trimmed();
  if (x.isEmpty())
    return false;
  QString oneLine;
  if (x.contains(u'\r') || x.contains(u'\n')) {
    oneLine = CourtText::oneLine(x.toString());
    x = oneLine;
  }
  QString& line = out->line_;
  line.reserve(d.size() + t.size() + x.size() + 2);
  line.append(d);
  if (!d.isEmpty() && !t.isEmpty())
    line.append(u' ');
  line.append(t);
  line.append(u'=');
  line.append(x);
  const qsizetype before = lines_.size();
  lines_.insert(line);
  if (lines_.size() == before)
    return false;
  out->dateLength_ = int(d.size());
  out->timeLength_ = int(t.size());
  out->key_ = TramitaLines::sortKey(d, t);
  return true;
}

void TramitaList::insert(Entry&& entry, bool atFront)
{
  if (atFront)
    entries_.insert(entries_.begin() + added_, std::move(entry));
  else
    entries_.push_back(std::move(entry));
  ++added_;
}

void TramitaList::incluiAndamento(QStringView date, QStringView time, bool atFront, QStringView text)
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

qint64 TramitaList::firstKey() const { return entries_.empty() ? TramitaLines::kNoKey : entries_.front().key_; }

template <class Source>
void TramitaList::load(const Source& source)
{
  clear();
  entries_.reserve(256);
  lines_.reserve(256);
  TramitaLines::read(source, TramitaLines::kNoKey, [this](QStringView date, QStringView time, QStringView text) {
    incluiAndamento(date, time, false, text);
  });
}

template <class Source>
void TramitaList::mergeFront(const Source& source)
{
  // Collected first and put in front at once: the same order as inserting
  // each at the counter's position, without moving the list once per entry.
  std::vector<Entry> front;
  TramitaLines::read(source, firstKey(), [&](QStringView date, QStringView time, QStringView text) {
    Entry e;
    if (makeEntry(date, time, text, &e))
      front.push_back(std::move(e));
  });
  added_ = int(front.size());
  entries_.insert(entries_.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
}

void TramitaList::carregaTramita(const QStringList& lines) { load(lines); }

void TramitaList::carregaTramita(QStringView memo) { load(memo); }

void TramitaList::mesclaTramita(const QStringList& lines) { mergeFront(lines); }

void TramitaList::mesclaTramita(QStringView memo) { mergeFront(memo); }

void TramitaList::appendOlderThan(const TramitaList& older, qint64 key)
{
  added_ = 0;
  if (key == TramitaLines::kNoKey)
    return;
  for (const Entry& e : older.entries_) {
    if (e.key_ == TramitaLines::kNoKey || e.key_ >= key)
      continue;
    const qsizetype before = lines_.size();
    lines_.insert(e.line_);
    if (lines_.size() == before)
      continue;
    Entry copy = e;
    insert(std::move(copy), false);
  }
}

QString TramitaList::primeiroAndamento() const { return entries_.empty() ? QString() : entries_.front().line_; }

QStringList TramitaList::textoTramita() const
{
  QString memo;
  appendTextoTramita(memo);
  return TramitaLines::split(memo);
}

void TramitaList::appendTextoTramita(QString& memo) const
{
  qsizetype size = memo.size();
  for (const Entry& e : entries_)
    size += e.line_.size() + 32;
  memo.reserve(size);
  int i = 0;
  char16_t digits[12];
  for (const Entry& e : entries_) {
    // The entry's number, written without a temporary string.
    qsizetype first = 12;
    for (int v = ++i; v > 0; v /= 10)
      digits[--first] = char16_t(u'0' + v % 10);
    const QStringView n(digits + first, 12 - first);
    memo.append(u"Dt_").append(n).append(u'=').append(e.date()).append(u"\r\n");
    if (e.timeLength_ > 0)
      memo.append(u"Hr_").append(n).append(u'=').append(e.time()).append(u"\r\n");
    memo.append(u"Txt_").append(n).append(u'=').append(e.text()).append(u"\r\n");
  }
}

qint64 TramitaList::oldestKey() const
{
  qint64 oldest = TramitaLines::kNoKey;
  for (const Entry& e : entries_)
    if (e.key_ != TramitaLines::kNoKey && (oldest == TramitaLines::kNoKey || e.key_ < oldest))
      oldest = e.key_;
  return oldest;
}

bool TramitaList::sameEntries(const TramitaList& other) const
{
  if (entries_.size() != other.entries_.size())
    return false;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].line_ != other.entries_[i].line_)
      return false;
  return true;
}

}  // namespace update
