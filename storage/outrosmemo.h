// The content of a lawsuit's OUTROS memo: after its header, lines of the
// form key=value (keys compared without regard to case). Known keys:
//   "MsgErro"          last message about the lawsuit's query:
//                      "MsgErro=" + dd/mm/yyyy hh:nn:ss + " --" + message
//   "_Chave_n", "_Relac_n" (n = 1..11)
//                      related lawsuits found by the court query: key
//                      (optionally "CCCC:" + key, CCCC a court's short
//                      name) and relation text
//   "_NumeroInternet"  the number the court's web site uses
// Lines end with CR LF.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace storage {

class OutrosMemo {
public:
  // The court code (as text) of a court's short name; empty when unknown.
  using CourtCodeOf = std::function<QString(const QString& shortName)>;

  // Value of the first line "key=..." (any case); empty when none.
  static QString value(const QString& memo, const QString& key);

  // The memo with its "MsgErro" line replaced by "MsgErro=" + when + " --" +
  // text (an empty line when text is empty), or that line appended when
  // there is none.
  static QString withQueryMessage(const QString& memo, const QDateTime& when, const QString& text);

  // The related-lawsuit list: for n = 1.. while "_Chave_n" or "_Relac_n"
  // has a value and n <= 11, one line relation + "=" + key, where a key
  // "CCCC:number" gets the court code of CCCC in place of CCCC, a key
  // without ":" gets ownCourt + ":" in front, and "=" in the relation
  // becomes "::".
  static QStringList relatedLawsuits(const QString& memo, int ownCourt, const CourtCodeOf& courtCodeOf);

  // One value of that list taken apart. `court` is the number before ":"
  // (0 when that part is not a number and names no court known to
  // `courtCodeOf`; the court query writes -1 for a court it could not
  // name), or ownCourt for a value without ":"; `number` is the rest.
  struct RelatedKey {
    int court = 0;
    QString number;
    // Names a lawsuit that can be looked up or registered: a known court
    // and a number other than "-1".
    bool usable() const { return court > 0 && !number.isEmpty() && number != QLatin1String("-1"); }
  };
  static RelatedKey relatedKey(const QString& value, int ownCourt, const CourtCodeOf& courtCodeOf = {});
};

}  // namespace storage
