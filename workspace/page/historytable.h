// HistoryTable: the lawsuit page's history - the court movements merged with
// the lawsuit's clippings, summons and appointments, newest first - and its
// HTML table (15 rows unless every row is asked for, then the "todas" icon
// when rows were left out).
//
// Merging: each clipping, summons and appointment becomes an entry whose
// date-time is its date and time joined by a blank; an entry with an empty
// text, or one identical to an entry already there, is not added; otherwise
// it goes before the first entry whose date-time is earlier, or at the end
// (so a clipping, which has a date only, follows the movements of its day).
// Date-times that cannot be read count as the earliest.
//
// Every text that comes from a table or a court is escaped or cleaned here;
// the links are made here only.
#pragma once

#include "workspace/page/pagedata.h"

#include <QStringList>

namespace workspace {

class Highlighter;

class HistoryTable {
public:
  struct Entry {
    QString when;  // "dd/mm/yyyy" or "dd/mm/yyyy hh:mm[:ss]"
    QString html;
  };

  // The merged entries, newest first.
  static std::vector<Entry> merge(const LawsuitPageData& data, const QDateTime& now);
  // The table's lines (nothing without entries).
  static QStringList lines(const std::vector<Entry>& entries, const PageOptions& options, Highlighter& highlighter);

  // The entry text of each kind of item.
  static QString clippingHtml(const ClippingItem& item);
  static QString clippingExcerpt(const QString& publication);
  static QString summonsHtml(const SummonsItem& item, const QString& number);
  static QString appointmentHtml(const AppointmentItem& item, const QDateTime& now);
  static QDateTime parseWhen(const QString& when);
};

}  // namespace workspace
