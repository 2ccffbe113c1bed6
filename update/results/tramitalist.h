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
// described in tramitalines.h. Texts are kept on one line: CR LF, CR and LF
// in them become "<br>".
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace update {

class TramitaList {
public:
  class Entry {
  public:
    const QString& line() const { return line_; }
    qint64 key() const { return key_; }  // TramitaLines::sortKey
    QStringView date() const { return QStringView(line_).left(dateLength_); }
    QStringView time() const { return QStringView(line_).mid(timeStart(), timeLength_); }
    QStringView text() const { return QStringView(line_).mid(timeStart() + timeLength_ + 1); }

  private:
    friend class TramitaList;
    qsizetype timeStart() const { return dateLength_ > 0 && timeLength_ > 0 ? dateLength_ + 1 : dateLength_; }

    QString line_;
    qint64 key_ = 0;
    int dateLength_ = 0;
    int timeLength_ = 0;
  };

  // Adds one entry: the three values trimmed; an empty text adds nothing; a
  // line already in the list adds nothing; otherwise the entry goes at the
  // counter's position (atFront) or at the end, and is counted.
  void incluiAndamento(QStringView date, QStringView time, bool atFront, QStringView text);

  // Clears the list and reads every entry of the memo lines, in order.
  void carregaTramita(const QStringList& lines);
  void carregaTramita(QStringView memo);
  // Clears the list and reads only the first entry of the memo (enough to
  // compare the newest entries).
  void carregaPrimeiro(QStringView memo);
  // Puts the entries of the memo lines that are not older than this list's
  // first entry in front of it, in their order (all of them when the list is
  // empty or its first entry has no readable date).
  void mesclaTramita(const QStringList& lines);
  void mesclaTramita(QStringView memo);
  // Appends, in their order, the entries of `older` whose sort key is below
  // `key` (a partial answer keeps the stored history it does not cover).
  void appendOlderThan(const TramitaList& older, qint64 key);

  // The first entry's line; empty when the list is empty.
  QString primeiroAndamento() const;
  // The memo lines of the entries: "Dt_" i, "Hr_" i (when timed), "Txt_" i,
  // i = 1, 2, ...
  QStringList textoTramita() const;
  // The same lines appended to a memo text, each ended by CR LF.
  void appendTextoTramita(QString& memo) const;

  // The lowest sort key among the entries that have a readable date;
  // TramitaLines::kNoKey when none has.
  qint64 oldestKey() const;

  int count() const { return int(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }
  const Entry& at(int i) const { return entries_[size_t(i)]; }
  // Entries added by the last operation.
  int added() const { return added_; }
  void clear();

private:
  // The entry, or false when its text is empty or its line already held
  // (the line is then taken into the hash).
  bool makeEntry(QStringView date, QStringView time, QStringView text, Entry* out);
  void insert(Entry&& entry, bool atFront);
  qint64 firstKey() const;
  template <class Source>
  void load(const Source& source, int limit);
  template <class Source>
  void mergeFront(const Source& source);

  std::vector<Entry> entries_;
  QSet<QString> lines_;
  int added_ = 0;
};

}  // namespace update
