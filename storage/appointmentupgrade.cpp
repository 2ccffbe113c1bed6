#include "storage/appointmentupgrade.h"

#include "storage/creationstamp.h"
#include "storage/editscope.h"
#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

#include <QFileInfo>
#include <QThread>

namespace storage {

int AppointmentUpgrade::run()
{
  if (!QFileInfo::exists(TableDefinitions::tablePath(d_.dataDir(), TableId::Agenda)))
    return 0;
  d_.openTable(TableId::Agenda);
  DataSet& agenda = d_.agenda();
  int changed = 0;
  try {
    if (agenda.table().fieldIndex(agenda::DtCriacao) < 0 || !agenda.table().hasTag("IXDATA")) {
      agenda.close();
      return 0;
    }
    agenda.selectTag(QStringLiteral("IXDATA"));
    std::vector<uint32_t> pending;
    for (bool ok = agenda.top(); ok && !agenda.eof(); ok = agenda.skip())
      if (agenda.text(agenda::DtCriacao).isEmpty())
        pending.push_back(agenda.recno());

    QDateTime last;
    for (uint32_t recno : pending) {
      if (!agenda.go(recno))
        continue;
      QDateTime when = d_.now();
      if (last.isValid() && when <= last) {
        QThread::msleep(30);
        when = d_.now();
        if (when <= last)
          when = last.addMSecs(1);  // a clock that does not move
      }
      last = when;
      QString hour = agenda.text(agenda::Hora);
      if (hour.endsWith(u':'))
        hour.chop(1);
      EditScope edit(agenda);
      agenda.setText(agenda::DtCriacao, creationStamp(when));
      agenda.setText(agenda::Hora, hour);
      agenda.setDate(agenda::DtConcluso, agenda.date(agenda::Data));
      agenda.setText(agenda::HrConcluso, hour);
      agenda.setText(agenda::De, QString());
      edit.post(QStringLiteral("update"));
      ++changed;
    }
  } catch (...) {
    agenda.close();
    throw;
  }
  agenda.close();
  return changed;
}

}  // namespace storage
