/*
 * Builds the home page's upcoming-appointments list. AppointmentReader walks the appointments, and
 * each one is filtered by date window, end time and person. Each survivor is rendered as one HTML
 * line with a PlxAgenda link, plus a court-and-key link when it is tied to a lawsuit. All lines
 * are then sorted by the date-time read back out of their own link text.
 */
#include "workspace/page/upcomingappointments.h"

#include "catalogue/courtnames.h"
#include "workspace/page/htmltext.h"

#include "agenda/appointmentreader.h"
#include "storage/tmoddados.h"

#include "core/config.h"

#include <algorithm>
#include <optional>

namespace workspace {

namespace {

QString esc(const QString& t) { return HtmlText::escape(t); }

// The end of an appointment: DTCONCLUSO with its time; an empty or "00:00"
// time reads as the end of the day.
std::optional<QDateTime> endOf(const QDate& day, QString time)
{
  if (!day.isValid())
    return std::nullopt;
  time = time.trimmed();
  if (time.isEmpty() || time == u"00:00")
    time = QStringLiteral("23:59");
  else if (time.endsWith(u':'))
    time = u'0' + time.chopped(1);
  // "hh:mm" is tried before "h:mm", so "9:30" parses too; an unreadable time also counts as 23:59.
  QTime t = QTime::fromString(time, QStringLiteral("hh:mm"));
  if (!t.isValid())
    t = QTime::fromString(time, QStringLiteral("h:mm"));
  if (!t.isValid())
    t = QTime(23, 59);
  return QDateTime(day, t);
}

QDateTime sortKey(const QString& line)
{
  // The key comes from the text between the first ">" and the next "<", which is the first link's
  // text. A full "dd/MM/yyyy hh:mm" parses as is, a date with no time falls back to the start of
  // that day, and the "Pendente" text gets the epoch, which sorts pending tasks first.
  const qsizetype gt = line.indexOf(u'>');
  const qsizetype lt = line.indexOf(u'<', gt + 1);
  const QString text = gt < 0 || lt < 0 ? QString() : line.mid(gt + 1, lt - gt - 1).trimmed();
  const QDateTime when = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm"));
  if (when.isValid())
    return when;
  const QDate day = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
  return day.isValid() ? day.startOfDay() : QDateTime::fromSecsSinceEpoch(0);
}

}  // namespace

QStringList UpcomingAppointments::lines(const QString& person, int daysAhead, const QDateTime& now)
{
  QString filter;
  if (!person.isEmpty()) {
    // The display name is looked up as a person id through the configuration; a name not found is
    // compared as given.
    filter = d_.config().findPersonId(person);
    if (filter.isEmpty())
      filter = person;
  }
  const QDate today = now.date();
  // The horizon is a calendar day, so with daysAhead 7, anything starting on the seventh day still
  // passes.
  const QDate horizon = now.addDays(daysAhead).date();
  struct Line {
    QDateTime key;
    QString html;
  };
  std::vector<Line> found;
  int overdue = 0;

  agenda::AppointmentReader(d_).forEach([&](const agenda::AppointmentRow& a) {
    const QDate start = a.date();
    const std::optional<QDateTime> end = endOf(a.endDate(), a.endTime());
    // Skipped: finished appointments that started before today, anything starting after the
    // horizon, and any whose end has passed. Unfinished ones starting before today stay and are
    // counted as overdue.
    if (start.isValid() && end && start < today)
      return;
    if (start.isValid() && start > horizon)
      return;
    if (end && *end <= now)
      return;
    if (!filter.isEmpty() && a.person().trimmed() != filter)
      return;
    const QString created = esc(a.created());
    const QString text = esc(a.text());
    const QString when = start.isValid() ? start.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + esc(a.time())
                                         : QString();
    QString html;
    // Chooses among four styles: no start and no end gives "Pendente"; unfinished and started
    // before today is overdue; unfinished or ending on another day is semAtraso; ending today is
    // concluido.
    if (!start.isValid() && !end) {
      html = QStringLiteral("<a href=\"PlxAgenda:") + created
             + QStringLiteral("\" title=\"tarefa pendente\" class=\"comAtraso\">&nbsp;&nbsp;Pendente&nbsp;&nbsp;</a> - ") + text;
    } else if (!end && start < today) {
      ++overdue;
      html = QStringLiteral("<a href=\"PlxAgenda:") + created + QStringLiteral("\" title=\"tarefa pendente\" class=\"comAtraso\">")
             + when + QStringLiteral("</a> - ") + text;
    } else if (!end || end->date() != today) {
      html = QStringLiteral("<a href=\"PlxAgenda:") + created + QStringLiteral("\" class=\"semAtraso\">") + when
             + QStringLiteral("</a> - ") + text;
    } else {
      html = QStringLiteral("<a href=\"PlxAgenda:") + created + QStringLiteral("\" class=\"concluido\">") + when
             + QStringLiteral("</a> - ") + text;
    }
    const int court = a.court();
    const QString key = a.key();
    // The lawsuit link is added only when folder and court are positive and the key is not empty.
    if (a.folder() > 0 && court > 0 && !key.isEmpty())
      html += QStringLiteral("<br>&nbsp;<a href=\"localizaChave=") + QString::number(court) + u':' + esc(key)
              + QStringLiteral("\" name=\"localizaChave\">") + esc(key) + QStringLiteral("</a> ")
              + esc(courts_.fullName(court));
    found.push_back({sortKey(html), html});
  });
  // stable_sort keeps reader order among equal keys, such as several pending tasks that all share
  // the epoch.
  std::stable_sort(found.begin(), found.end(), [](const Line& x, const Line& y) { return x.key < y.key; });
  QStringList out;
  // The warning goes above all lines and counts only overdue entries that have a start date.
  if (overdue > 30)
    out << QStringLiteral("<span style=\"background-color: #FFA6A6;\">Muitos compromissos pendentes e atrasados! (")
               + QString::number(overdue)
               + QStringLiteral(")</span><br/><a href=\"encerraPendentes:\">Clique aqui para encerrar todos os pendentes e "
                                "removê-los dessa lista</a>.<br/><small>(Continuarão aparecendo apenas na agenda)</small>");
  for (const Line& l : found)
    out << l.html;
  return out;
}

}  // namespace workspace
