// The agenda's data operations that other modules call on table AGENDA:
//
//   insereCompromisso        a summons task (origin mark "I"): one per
//                            lawsuit and start moment
//   atualizaAudienciaAgenda  keeps the one automatic hearing entry (origin
//                            mark "*") of a lawsuit in step with the
//                            lawsuit's next hearing
//   newStamp                 the identity (DTCRIACAO) of a new appointment
//
// Automatic operations never prompt: a failure is logged and the pending
// change cancelled. insereCompromisso leaves AGENDA on tag PRIMARYKEY,
// atualizaAudienciaAgenda on IXPROCESSO.
//
// Identities are unique (the PRIMARYKEY tag refuses a second one): a new
// stamp is the time of now, moved on by a millisecond while AGENDA already
// holds it, so entries made in a burst never collide.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

namespace storage {
class TmodDados;
}

namespace agenda {

class AgendaRecords {
  Q_DECLARE_TR_FUNCTIONS(AgendaRecords)
public:
  explicit AgendaRecords(storage::TmodDados& dados) : d_(dados) {}

  // Creates the task `text` for the lawsuit starting at `start` (date and
  // "hh:mm"), ending at `end` (invalid: no end). False, after logging, when
  // an "I" entry of this lawsuit with this start exists or the write failed.
  bool insereCompromisso(const QString& text, int folder, const QString& key, int court, const QDateTime& end,
                         const QDateTime& start);

  // dateText "dd/mm/yyyy" (blank: no hearing), timeText "hh:mm" (a trailing
  // ":" is dropped), hearingText the hearing's description; `clear` lets a
  // blank date delete the entry. Nothing happens for a blank date without
  // `clear`, nor when the entry already holds this date, time and text.
  void atualizaAudienciaAgenda(int folder, int court, const QString& key, const QString& dateText,
                               const QString& timeText, const QString& hearingText, bool clear);

  // A creation stamp of now that no appointment has yet. Moves AGENDA's
  // position (not its tag); call it before an append or edit.
  QString newStamp();

private:
  bool writeHearing(int folder, int court, const QString& key, const QString& dateText, const QString& timeText,
                    const QString& hearingText, bool append);

  storage::TmodDados& d_;
};

}  // namespace agenda
