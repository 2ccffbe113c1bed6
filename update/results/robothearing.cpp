/*
 * Decides the lawsuit's next hearing from the stored one and the robot's optional "audiencia", and
 * what to send to the agenda. A readable reported hearing less than a day old replaces the stored
 * one. Otherwise the stored hearing may be sent as unconfirmed and cleared. Finally, a kept
 * hearing is cleared when it is over a day past or when hearings are to be cleared.
 */
#include "update/results/robothearing.h"

#include "update/results/courttext.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace update {

namespace {

const char* const kUnconfirmed = QT_TRANSLATE_NOOP("RobotHearing", "NÃO CONFIRMADA (!)");

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QDateTime moment(const HearingFields& h)
{
  const QString t = CourtText::shortTime(h.time);
  // An empty time reads as 00:00, so an untimed hearing is measured from the start of its day.
  return QDateTime(h.date, t.isEmpty() ? QTime(0, 0) : QTime::fromString(t, QStringLiteral("HH:mm")));
}

}  // namespace

// The date as dd/MM/yyyy directly followed by the time, with no separator; an invalid date
// contributes nothing.
QString HearingFields::text() const
{
  return (date.isValid() ? dateText(date) : QString()) + time;
}

RobotHearing RobotHearing::decide(const HearingFields& stored, const std::optional<QJsonObject>& audiencia,
                                  const QDateTime& now, bool clearHearings)
{
  RobotHearing out;
  out.fields = stored;
  const QDateTime dayAgo = now.addDays(-1);
  // A stored hearing reported to the agenda with `text`, then cleared.
  const auto reportStored = [&](const QString& text, bool clearIt) {
    out.agendaDate = dateText(stored.date);
    out.agendaTime = stored.time;
    out.text = text;
    if (clearIt)
      out.fields = HearingFields{};
  };

  if (audiencia) {
    const QString data = audiencia->value(QStringLiteral("data")).toString().trimmed();
    const QDate day = QDate::fromString(data.left(10), QStringLiteral("yyyy-MM-dd"));
    const qsizetype t = data.indexOf(u'T');
    const QString time = CourtText::shortTime(t < 0 ? QString() : data.mid(t + 1, 5));
    // A report whose data is present but unreadable, or not later than a day ago, leaves the
    // stored hearing and the agenda fields untouched.
    if (!data.isEmpty() && day.isValid()) {
      const HearingFields reported{day, time};
      if (moment(reported) > dayAgo) {
        out.fields = reported;
        const QString place = audiencia->value(QStringLiteral("local")).toString().trimmed();
        const QString what = audiencia->value(QStringLiteral("descricao")).toString().trimmed();
        out.text = what.isEmpty() ? place : (place + u' ' + what).trimmed();
        if (out.text.isEmpty())
          out.note = QStringLiteral("Audiencia sem texto. ") +
                     QString::fromUtf8(QJsonDocument(*audiencia).toJson(QJsonDocument::Compact));
        out.agendaDate = dateText(day);
        out.agendaTime = time;
      }
    } else if (data.isEmpty() && stored.date.isValid()) {
      reportStored(tr(kUnconfirmed), true);
    }
  } else if (stored.date.isValid()) {
    const QDate today = now.date();
    // With no audiencia, a future stored hearing is sent as unconfirmed and kept. One dated today
    // is sent with empty text and kept. A past one is sent with empty text and cleared.
    reportStored(stored.date > today ? tr(kUnconfirmed) : QString(), stored.date < today);
  }

  if (out.fields.date.isValid() && (clearHearings || moment(out.fields) < dayAgo))
    out.fields = HearingFields{};
  return out;
}

}  // namespace update
