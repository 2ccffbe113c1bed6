// How the other modules read the appointments of table AGENDA (the home
// page's list of upcoming appointments, the lawsuit page's history) without
// opening the table themselves:
//
//   forEach           every appointment, in identity order (tag PRIMARYKEY)
//   forEachOfLawsuit  the appointments of one lawsuit (tag IXPROCESSO)
//   hasAny            whether a lawsuit has an appointment
//
// A walk hands each row to the caller as an AppointmentRow, which reads the
// current record's fields as they are asked for. Walks keep AGENDA's
// selected tag; errors of the table are raised to the caller.
#pragma once

#include "storage/lawsuitid.h"

#include <QDate>
#include <QString>

#include <functional>

namespace storage {
class DataSet;
class TmodDados;
}  // namespace storage

namespace agenda {

// The appointment AGENDA is positioned on; valid during the visit only.
class AppointmentRow {
public:
  explicit AppointmentRow(storage::DataSet& agenda) : a_(agenda) {}

  QString created() const;  // DTCRIACAO: the appointment's identity
  QDate date() const;       // DATA: the start day (invalid: none)
  QString time() const;     // HORA: the start time
  int folder() const;       // CODPASTA, CODTRIB and CHAVEPROC of its lawsuit
  int court() const;
  QString key() const;
  QString text() const;     // COMPROMISS
  QDate endDate() const;    // DTCONCLUSO (invalid: none)
  QString endTime() const;  // HRCONCLUSO
  QString person() const;   // PARA: whom it is for

private:
  storage::DataSet& a_;
};

class AppointmentReader {
public:
  using Visit = std::function<void(const AppointmentRow&)>;

  explicit AppointmentReader(storage::TmodDados& dados) : d_(dados) {}

  // True when AGENDA is open.
  bool isOpen();
  void forEach(const Visit& visit);
  // Rows whose record cannot be reached any more are left out.
  void forEachOfLawsuit(const storage::LawsuitId& lawsuit, const Visit& visit);
  bool hasAny(const storage::LawsuitId& lawsuit);

private:
  storage::TmodDados& d_;
};

}  // namespace agenda
