// Texts that come from the courts, made safe and shaped for the lawsuit
// record: line breaks turned into "<br>" (a memo line never splits), LINK
// metas turned into links, and the date and time texts the answer writers
// store.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QStringView>

namespace update {

class CourtText {
public:
  // CR LF, CR and LF each become "<br>".
  static QString oneLine(const QString& text);

  // Applies the metas ({"tipoMeta", "inicio", "fim", "valor"}) of a history
  // item from the last to the first. A "LINK" (any case) whose "valor" is an
  // http or https address wraps the characters "inicio".."fim" (1-based,
  // inclusive, "fim" 0 = to the end; both clamped to the text) in
  // <a href="valor">...</a>, the address HTML-escaped. Other metas, other
  // addresses and empty ranges change nothing.
  static QString applyLinkMetas(const QString& text, const QJsonArray& metas);

  // The date of an ISO date "yyyy-mm-dd[T...]" as "dd/mm/yyyy"; empty when
  // it is not a real date.
  static QString isoDate(QStringView iso);

  // A time text "h:mm" / "hh:mm" (seconds ignored) as "hh:mm"; empty when it
  // cannot be read.
  static QString shortTime(const QString& text);

  // "dd/mm/yyyy hh:mm:ss": date and time as the system writes them.
  static QString dateTime(const QDateTime& when);
  // "yyyy-mm-dd hh:mm:ss": the moment of an answer that changed the history
  // ("dtAlteracao", as the installations' histories hold it).
  static QString changeMoment(const QDateTime& when);
};

}  // namespace update
