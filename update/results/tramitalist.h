// TramitaList: a lawsuit's procedural history as a list of entries, newest
// first. Each entry is written as a line
//
//   date [" " time] "=" text        date "dd/mm/yyyy", time "hh:mm"
//
// and no line is held twice (a hash of the lines makes the check constant
// time, so reading or merging a history is linear in its length). A counter
// tells how many entries the last operation added; entries put "at the
// front" go in at that position, so a run of them keeps its order.
//
// The memo lines it reads and writes, and the order entries compare in, are
// described in tramitalines.h.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace update {

class TramitaList {
public:
  struct Entry {
    QString date;  // "dd/mm/yyyy"; empty for a text without a date
    QString time;  // "hh:mm" or empty
    QString text;
    QString line;  // date [" " time] "=" text
    QString key;   // TramitaLines::sortKey
  };

  // Adds one entry: the three values trimmed; an empty text adds nothing; a
  // line already in the list adds nothing; otherwise the entry goes at the
  // counter's position (atFront) or at the end, and is counted.
  void incluiAndamento(const QString& date, const QString& time, bool atFront, const QString& text);

  // Clears the list and reads every entry of the memo lines, in order.
  void carregaTramita(const QStringList& lines);
  // Puts the entries of the memo lines that are not older than this list's
  // first entry in front of it, in their order (all of them when the list is
  // empty or its first entry has no readable date).
  void mesclaTramita(const QStringList& lines);
  // Appends, in their order, the entries of `older` whose sort key is below
  // `key` (a partial answer keeps the stored history it does not cover).
  void appendOlderThan(const TramitaList& older, const QString& key);

  // The first entry's line; empty when the list is empty.
  QString primeiroAndamento() const;
  // The memo lines of the entries: "Dt_" i, "Hr_" i (when timed), "Txt_" i,
  // i = 1, 2, ...
  QStringList textoTramita() const;

  // The lowest sort key among the entries that have a readable date; empty
  // when none has.
  QString oldestKey() const;
  // Same entries in the same order.
  bool sameEntries(const TramitaList& other) const;

  int count() const { return int(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  const Entry& at(int i) const { return entries_[size_t(i)]; }
  // Entries added by the last operation.
  int added() const { return added_; }
  void clear();

private:
  // The entry, or nothing when its text is empty or its line already held.
  bool makeEntry(const QString& date, const QString& time, const QString& text, Entry* out) const;
  void insert(Entry&& entry, bool atFront);

  std::vector<Entry> entries_;
  QSet<QString> lines_;
  int added_ = 0;
};

}  // namespace update
