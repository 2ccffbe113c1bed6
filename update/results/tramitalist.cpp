/*
 * Keeps a lawsuit's history as a vector of entries plus a hash of their lines, so a line offered
 * twice is refused with one lookup. Entries built from values go through makeEntry, which trims,
 * flattens and checks the line against the hash; insert then places each at the counter's position
 * or at the end. Loading and merging hand TramitaLines::read a sink, and in a merge the list's
 * first key is the reference at which the read stops. appendTextoTramita writes the entries back
 * as memo lines, using each entry's stored date and time lengths.
 */
#include "update/results/tramitalist.h"

#include "update/results/courttext.h"
#include "update/results/tramitalines.h"

#include <algorithm>
#include <climits>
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
  // Only texts holding a break are copied and flattened; oneLine keeps that copy alive while x
  // views it.
  if (x.contains(u'\r') || x.contains(u'\n')) {
    oneLine = CourtText::oneLine(x.toString());
    x = oneLine;
  }
  // The line is built in the caller's entry even when it is then refused; callers drop the entry
  // in that case.
  QString& line = out->line_;
  line.reserve(d.size() + t.size() + x.size() + 2);
  line.append(d);
  // The space goes in only when both parts exist, matching Entry::timeStart, so a time without a
  // date starts the line.
  if (!d.isEmpty() && !t.isEmpty())
    line.append(u' ');
  line.append(t);
  line.append(u'=');
  line.append(x);
  // A set that does not grow already held the line, so the duplicate check and the insertion take
  // one lookup.
  const qsizetype before = lines_.size();
  lines_.insert(line);
  if (lines_.size() == before)
    return false;
  // The lengths let date(), time() and text() slice the line without copies: for "10/01/2024
  // 14:05=x", date 10 and time 5, so the text starts at 10 + 1 + 5 + 1 = 17.
  out->dateLength_ = int(d.size());
  out->timeLength_ = int(t.size());
  out->key_ = TramitaLines::sortKey(d, t);
  return true;
}

void TramitaList::insert(Entry&& entry, bool atFront)
{
  // Front entries go after those this operation already put in front, so a run of them keeps its
  // order.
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
void TramitaList::load(const Source& source, int limit)
{
  clear();
  TramitaLines::read(source, TramitaLines::kNoKey, [&](QStringView date, QStringView time, QStringView text) {
    incluiAndamento(date, time, false, text);
    // Ends the read once the limit is reached; refused lines are not counted, so carregaPrimeiro
    // reads on past them to the first accepted entry.
    return count() < limit;
  });
}

template <class Source>
void TramitaList::mergeFront(const Source& source)
{
  // Collected first and put in front at once: the same order as inserting
  // each at the counter's position, without moving the list once per entry.
  std::vector<Entry> front;
  // The reference is this list's first key; kNoKey, for an empty list or an unreadable first date,
  // lets every entry through.
  TramitaLines::read(source, firstKey(), [&](QStringView date, QStringView time, QStringView text) {
    Entry e;
    if (makeEntry(date, time, text, &e))
      front.push_back(std::move(e));
    return true;
  });
  // Only accepted entries are counted; lines the hash already holds are refused by makeEntry.
  added_ = int(front.size());
  entries_.insert(entries_.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
}

void TramitaList::carregaTramita(const QStringList& lines) { load(lines, INT_MAX); }

void TramitaList::carregaTramita(QStringView memo) { load(memo, INT_MAX); }

void TramitaList::carregaPrimeiro(QStringView memo) { load(memo, 1); }

void TramitaList::mesclaTramita(const QStringList& lines) { mergeFront(lines); }

void TramitaList::mesclaTramita(QStringView memo) { mergeFront(memo); }

void TramitaList::appendOlderThan(const TramitaList& older, qint64 key)
{
  added_ = 0;
  // Without a readable key nothing can be older, so nothing is appended and the counter stays 0.
  if (key == TramitaLines::kNoKey)
    return;
  for (const Entry& e : older.entries_) {
    // Undated entries are left out, as are those at or after key.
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
  // split drops the empty piece after the final CR LF.
  return TramitaLines::split(memo);
}

namespace {

// Writes pieces of text one after the other into a buffer sized for them.
class MemoWriter {
public:
  explicit MemoWriter(QChar* at) : at_(at) {}
  MemoWriter& operator<<(QStringView s)
  {
    std::copy(s.begin(), s.end(), at_);
    at_ += s.size();
    return *this;
  }
  QChar* end() const { return at_; }

private:
  QChar* at_;
};

// The number of digits of a positive int: 12 gives 2.
int decimalDigits(int v)
{
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

void TramitaList::appendTextoTramita(QString& memo) const
{
  // "Dt_" n "=" date CR LF, ["Hr_" n "=" time CR LF], "Txt_" n "=" text CR LF
  qsizetype size = 0;
  int i = 0;
  for (const Entry& e : entries_) {
    const int n = decimalDigits(++i);
    // 3 for "Dt_" and 1 for "=", then the number, the date and CR LF; entry 12 with a 10-character
    // date takes 4 + 2 + 10 + 2 = 18.
    size += 4 + n + e.dateLength_ + 2;
    if (e.timeLength_ > 0)
      size += 4 + n + e.timeLength_ + 2;
    // 5 for "Txt_" and "=".
    size += 5 + n + e.text().size() + 2;
  }
  const qsizetype start = memo.size();
  // The memo is grown once; the writer then fills exactly that space, which the Q_ASSERT below
  // checks.
  memo.resize(start + size);
  MemoWriter out(memo.data() + start);
  const QStringView lineEnd = u"\r\n";
  i = 0;
  char16_t digits[12];
  for (const Entry& e : entries_) {
    qsizetype first = 12;
    // Digits are written from the end of the buffer backwards; 12 places hold any int.
    for (int v = ++i; v > 0; v /= 10)
      digits[--first] = char16_t(u'0' + v % 10);
    const QStringView n(digits + first, 12 - first);
    out << u"Dt_" << n << u"=" << e.date() << lineEnd;
    if (e.timeLength_ > 0)
      out << u"Hr_" << n << u"=" << e.time() << lineEnd;
    out << u"Txt_" << n << u"=" << e.text() << lineEnd;
  }
  Q_ASSERT(out.end() == memo.data() + memo.size());
}

qint64 TramitaList::oldestKey() const
{
  qint64 oldest = TramitaLines::kNoKey;
  for (const Entry& e : entries_)
    if (e.key_ != TramitaLines::kNoKey && (oldest == TramitaLines::kNoKey || e.key_ < oldest))
      oldest = e.key_;
  return oldest;
}

}  // namespace update
