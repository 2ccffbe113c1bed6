// The memo lines of a lawsuit's procedural history (memo TRAMITA) and the
// order its entries are compared in.
//
// Layout of the memo, one line per item, lines ended by CR LF:
//
//   chave= <lawsuit index key>&Tramita     header (storage/memoheader.h)
//   Dt_1=dd/mm/yyyy                        entry 1 (the newest) ...
//   Hr_1=hh:mm                             ... its time, only when it has one
//   Txt_1=text                             ... its text (HTML; no line breaks)
//   Dt_2=...                               entry 2, and so on
//   dtAlteracao=...                        when the last answer changed it
//
// A "Dt_" line with an empty value opens no entry: the "Txt" lines after it
// continue the entry before it (appended after "<br/>"), and "Hr_" lines
// after it are ignored (a continuation has no time of its own). A "Txt"
// line before any date opens an entry without a date. Any other line (the
// header, "dtAlteracao", the plug-ins' "checagem") is skipped.
//
// Entries compare by their sort key, the number yyyymmddhhmm of their date
// and time ("00:00" when the entry has none or its time cannot be read). An
// entry whose date is missing or cannot be read ("dd/mm/yyyy", month 1-12,
// day 1-31) gets kNoKey, lower than any other.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace update {

class TramitaLines {
public:
  static constexpr qint64 kNoKey = -1;

  // What the reader hands over for each entry it finds (views valid during
  // the call only); false ends the read.
  using Sink = std::function<bool(QStringView date, QStringView time, QStringView text)>;

  static qint64 sortKey(QStringView date, QStringView time);

  // Walks the lines in order and hands over each entry whose sort key is not
  // below `referenceKey`; stops at the first entry whose key is below it
  // (kNoKey reads every entry).
  static void read(const QStringList& lines, qint64 referenceKey, const Sink& add);
  // The same over a memo's text, without splitting it first.
  static void read(QStringView memo, qint64 referenceKey, const Sink& add);

  // The lines of a memo text (split at CR LF, a lone LF also ends a line).
  static QStringList split(const QString& memo);
  // The memo text of lines: each line ended by CR LF.
  static QString join(const QStringList& lines);
};

}  // namespace update
