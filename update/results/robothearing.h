// The next hearing of a lawsuit after a robot answer: what DTPROXAUD and
// HRPROXAUD become and what the lawsuit's automatic agenda entry is told.
//
// With an "audiencia" object ({"data": ISO date-time, "local", "descricao"}):
//   a date later than now minus one day   is the next hearing; its text is
//                                         "local" [+ " " + "descricao"]
//   an older date                         is ignored
//   no date                               a stored hearing becomes "NÃO
//                                         CONFIRMADA (!)" and is cleared
// Without one, a stored hearing after today is "NÃO CONFIRMADA (!)" and one
// before today is cleared. In the end a hearing still set is cleared when the
// clear-hearings switch is on or it lies more than a day in the past.
//
// Whenever a stored hearing is reported to the agenda its own date and time
// go with it, so the agenda entry keeps them.
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace update {

struct HearingFields {
  QDate date;    // DTPROXAUD
  QString time;  // HRPROXAUD "hh:mm"

  QString text() const;  // DTPROXAUD + HRPROXAUD as stored ("dd/mm/yyyyhh:mm")
};

struct RobotHearing {
  Q_DECLARE_TR_FUNCTIONS(RobotHearing)
public:
  HearingFields fields;  // the new DTPROXAUD, HRPROXAUD
  QString agendaDate;    // "dd/mm/yyyy"; empty: nothing for the agenda
  QString agendaTime;
  QString text;          // the hearing's description
  QString note;          // a line for the program log, when any

  static RobotHearing decide(const HearingFields& stored, const std::optional<QJsonObject>& audiencia,
                             const QDateTime& now, bool clearHearings);
};

}  // namespace update
