/*
 * Reads AGENDA for other modules. AppointmentRow is bound to the data set and fetches each field
 * from whatever record is current when asked. The reader moves the table from record to record and
 * hands the same row object to the visitor each time. forEach walks in PRIMARYKEY order and
 * restores the caller's tag. forEachOfLawsuit and hasAny work from the record numbers that
 * recordsWithKey returns for a lawsuit's IXPROCESSO key.
 */
#include "agenda/appointmentreader.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

namespace agenda {

namespace fields = storage::agenda;

QString AppointmentRow::created() const { return a_.text(fields::DtCriacao); }
QDate AppointmentRow::date() const { return a_.date(fields::Data); }
QString AppointmentRow::time() const { return a_.text(fields::Hora); }
int AppointmentRow::folder() const { return a_.integer(fields::CodPasta); }
int AppointmentRow::court() const { return a_.integer(fields::CodTrib); }
QString AppointmentRow::key() const { return a_.text(fields::ChaveProc); }
QString AppointmentRow::text() const { return a_.text(fields::Compromiss); }
QDate AppointmentRow::endDate() const { return a_.date(fields::DtConcluso); }
QString AppointmentRow::endTime() const { return a_.text(fields::HrConcluso); }
QString AppointmentRow::person() const { return a_.text(fields::Para); }

bool AppointmentReader::isOpen() { return d_.agenda().isOpen(); }

void AppointmentReader::forEach(const Visit& visit)
{
  storage::DataSet& a = d_.agenda();
  storage::DataSet::KeepTag keep(a);
  a.selectTag(QStringLiteral("PRIMARYKEY"));
  const AppointmentRow row(a);
  // The walk stops when top or skip reaches no record or eof is set, so an empty table visits
  // nothing.
  for (bool more = a.top(); more && !a.eof(); more = a.skip())
    visit(row);
}

void AppointmentReader::forEachOfLawsuit(const storage::LawsuitId& lawsuit, const Visit& visit)
{
  storage::DataSet& a = d_.agenda();
  const AppointmentRow row(a);
  // All record numbers are gathered before the first visit; a record that go can no longer reach
  // is skipped rather than ending the walk.
  for (uint32_t recno : a.recordsWithKey(QStringLiteral("IXPROCESSO"), lawsuit.indexKey())) {
    if (!a.go(recno))
      continue;
    visit(row);
  }
}

bool AppointmentReader::hasAny(const storage::LawsuitId& lawsuit)
{
  return !d_.agenda().recordsWithKey(QStringLiteral("IXPROCESSO"), lawsuit.indexKey()).empty();
}

}  // namespace agenda
