// UpcomingAppointments: the home page's list of appointments for the next
// days (MontaCompromissosProximos): pending tasks, overdue tasks and what
// starts before the horizon, optionally only those of one person, one HTML
// line each, ordered by their date-time (pending ones first). More than 30
// overdue entries put a warning with the "encerraPendentes:" link on top.
#pragma once

#include <QDateTime>
#include <QStringList>

namespace storage {
class TmodDados;
}

namespace catalogue {
class CourtNames;
}
namespace workspace {


class UpcomingAppointments {
public:
  UpcomingAppointments(storage::TmodDados& dados, const catalogue::CourtNames& courts) : d_(dados), courts_(courts) {}

  // `person` is a display name ("minhaPessoa"); empty means everybody.
  QStringList lines(const QString& person, int daysAhead, const QDateTime& now);

private:
  storage::TmodDados& d_;
  const catalogue::CourtNames& courts_;
};

}  // namespace workspace
