/*
 * Writes appointments into table AGENDA for other modules. Summons tasks are appended once per
 * lawsuit and start moment. The single automatic hearing entry of a lawsuit is inserted, rewritten
 * or deleted to follow the hearing the caller reports. Each write path first looks the entry up
 * through an index tag (IXDATA for summons, IXPROCESSO for hearings), then takes a new identity
 * from newStamp, which seeks on PRIMARYKEY and so moves the table's position. Table errors are
 * caught and logged, then end the call with false or a plain return.
 */
#include "agenda/agendarecords.h"

#include "storage/creationstamp.h"
#include "storage/dataset.h"
#include "storage/editscope.h"
#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/keys.h"

#include <QCoreApplication>

namespace agenda {

namespace {

const QString kTagByLawsuit = QStringLiteral("IXPROCESSO");
const QString kTagByDate = QStringLiteral("IXDATA");
const QString kTagByIdentity = QStringLiteral("PRIMARYKEY");
const QString kHearingMark = QStringLiteral("*");
const QString kSummonsMark = QStringLiteral("I");

const char* const kHearingPrefix = QT_TRANSLATE_NOOP("AgendaRecords", "Audiência: %1");
const char* const kHearingOfLawsuit = QT_TRANSLATE_NOOP("AgendaRecords", "Audiência do processo %1");

// Formats a stored date as dd/MM/yyyy so it can be compared with the caller's text; an invalid
// date gives an empty string, which never equals a non-blank date.
QString dateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Selects `tag` when it goes out of scope (the position stays).
class TagOnExit {
public:
  TagOnExit(storage::DataSet& ds, QString tag) : ds_(ds), tag_(std::move(tag)) {}
  // Selecting in the destructor makes every return and every exception path end on the same tag;
  // an error from that select is swallowed because a destructor that throws while another
  // exception is unwinding ends the program.
  ~TagOnExit()
  {
    try {
      ds_.selectTag(tag_);
    } catch (...) {
    }
  }
  TagOnExit(const TagOnExit&) = delete;
  TagOnExit& operator=(const TagOnExit&) = delete;

private:
  storage::DataSet& ds_;
  QString tag_;
};

}  // namespace

// Seeks each candidate on PRIMARYKEY and, while it is taken, moves the time on by one millisecond:
// if the stamps of 10:00:00.123 and .124 both exist, the stamp of .125 is returned. KeepTag puts
// the caller's tag back, but the position stays where the last seek left it.
QString AgendaRecords::newStamp()
{
  storage::DataSet& a = d_.agenda();
  storage::DataSet::KeepTag keep(a);
  a.selectTag(kTagByIdentity);
  QDateTime when = d_.now();
  QString stamp = storage::creationStamp(when);
  while (a.seek(stamp)) {
    when = when.addMSecs(1);
    stamp = storage::creationStamp(when);
  }
  return stamp;
}

bool AgendaRecords::insereCompromisso(const QString& text, int folder, const QString& key, int court,
                                      const QDateTime& end, const QDateTime& start)
{
  storage::DataSet& a = d_.agenda();
  // Created before the first selectTag, so the table ends on PRIMARYKEY whether the function
  // returns true or false or leaves through the catch.
  TagOnExit restore(a, kTagByIdentity);
  const QString startTime = start.time().toString(QStringLiteral("HH:mm"));
  try {
    a.selectTag(kTagByDate);
    // IXDATA key: start day as yyyyMMdd, start time as HH:mm (09:15 gives "09:15"), the lawsuit's
    // index key, then the summons mark. Text and end are not part of it, so a second call with the
    // same lawsuit and start is refused whatever it carries.
    const QString seekKey = start.date().toString(QStringLiteral("yyyyMMdd")) + startTime +
                            core::lawsuitIndexKey(folder, court, key) + kSummonsMark;
    if (a.seek(seekKey)) {
      d_.log(QStringLiteral("já existe compromisso nessa data ") +
             start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" para o processo") + key);
      return false;
    }
    // Taken before the EditScope opens the new record, since newStamp seeks and so repositions
    // AGENDA.
    const QString stamp = newStamp();
    storage::EditScope edit(a, storage::EditScope::Start::Append);
    a.setDate(storage::agenda::Data, start.date());
    a.setText(storage::agenda::Hora, startTime);
    a.setNumber(storage::agenda::CodPasta, folder);
    a.setNumber(storage::agenda::CodTrib, court);
    a.setText(storage::agenda::ChaveProc, key);
    a.setText(storage::agenda::Compromiss, text);
    a.setText(storage::agenda::DtCriacao, stamp);
    a.setText(storage::agenda::Automatico, kSummonsMark);
    // An invalid end leaves the conclusion date and time unwritten.
    if (end.isValid()) {
      a.setDate(storage::agenda::DtConcluso, end.date());
      a.setText(storage::agenda::HrConcluso, end.time().toString(QStringLiteral("HH:mm")));
    }
    return edit.post();
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Erro ao inserir compromisso na agenda - ") + core::errorMessage(e));
    return false;
  }
}

void AgendaRecords::atualizaAudienciaAgenda(int folder, int court, const QString& key, const QString& date,
                                            const QString& timeText, const QString& hearingText, bool clear)
{
  // A blank date means no hearing: without clear it is ignored at once; with clear it can only
  // delete an entry that exists.
  const bool blankDate = date.trimmed().isEmpty();
  if (!clear && blankDate)
    return;
  // Only one trailing colon is dropped: "14:30:" becomes "14:30".
  QString time = timeText;
  if (time.endsWith(u':'))
    time.chop(1);

  storage::DataSet& a = d_.agenda();
  bool found = false;
  try {
    a.selectTag(kTagByLawsuit);
    // The index key followed by the hearing mark selects only this lawsuit's automatic hearing
    // entry; when found, AGENDA is positioned on it for the reads and writes below, and IXPROCESSO
    // stays selected afterwards.
    found = a.seek(core::lawsuitIndexKey(folder, court, key) + kHearingMark);
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Erro ao inserir/alterar compromisso na agenda (auto) - ") + core::errorMessage(e));
    return;
  }

  const QString line = date + u' ' + time + u' ' + key + QStringLiteral(" - ") + hearingText;
  if (found) {
    // Treated as unchanged only when stored date, time and text all match; an empty hearingText
    // never counts as unchanged, so a call without text always rewrites a found entry.
    if (dateText(a.date(storage::agenda::Data)) == date && a.text(storage::agenda::Hora) == time &&
        !hearingText.isEmpty() && a.text(storage::agenda::Compromiss).contains(hearingText))
      return;
    if (clear && blankDate) {
      // The log shows the entry's stored date and time, not the blank values passed in.
      d_.log(QStringLiteral("Limpando Compromisso da audiência: ") + dateText(a.date(storage::agenda::Data)) + u' ' +
             a.text(storage::agenda::Hora) + u' ' + key + QStringLiteral(" - ") + a.text(storage::agenda::Comentario));
      try {
        a.remove();
      } catch (const std::exception& e) {
        // After a failed remove, cancel drops the pending change so the table is back to browsing.
        a.cancel();
        d_.log(QStringLiteral("Erro ao deletar compromisso da agenda (auto) - ") + core::errorMessage(e));
      }
      return;
    }
    d_.log(QStringLiteral("Altera Audiência: ") + line);
  } else {
    // Neither an entry to delete nor a date to insert.
    if (blankDate)
      return;
    d_.log(QStringLiteral("Insere Audiência: ") + line);
  }
  // A found entry is edited in place (append false); otherwise a new one is appended. The bool
  // result is not used, because writeHearing logs its own failures.
  writeHearing(folder, court, key, date, time, hearingText, !found);
}

bool AgendaRecords::writeHearing(int folder, int court, const QString& key, const QString& date,
                                 const QString& time, const QString& hearingText, bool append)
{
  storage::DataSet& a = d_.agenda();
  try {
    // Parsed after trimming; a text with day 32 gives an invalid QDate, and the throw lands in the
    // catch below before any EditScope exists, so nothing is appended or edited.
    const QDate day = QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!day.isValid())
      throw core::Error(tr("Data inválida: %1").arg(date));
    QString stamp;
    // A new identity is made only when appending or when the edited record has none, so an
    // existing DTCRIACAO survives rewrites. The record number is saved first because newStamp's
    // seeks move the table off the entry being edited.
    if (append || a.text(storage::agenda::DtCriacao).isEmpty()) {
      const uint32_t recno = a.recno();
      stamp = newStamp();
      if (!append)
        a.go(recno);
    }
    storage::EditScope edit(a, append ? storage::EditScope::Start::Append : storage::EditScope::Start::Edit);
    if (!stamp.isEmpty())
      a.setText(storage::agenda::DtCriacao, stamp);
    a.setDate(storage::agenda::Data, day);
    a.setText(storage::agenda::Hora, time);
    a.setNumber(storage::agenda::CodPasta, folder);
    a.setNumber(storage::agenda::CodTrib, court);
    // Stored through indexUpper, while the log lines keep the caller's spelling.
    a.setText(storage::agenda::ChaveProc, core::indexUpper(key));
    a.setDate(storage::agenda::DtConcluso, day);
    a.setText(storage::agenda::HrConcluso, time);
    // Empty hearingText names the lawsuit ("Audiência do processo <key>"); otherwise the entry
    // reads "Audiência: <text>".
    a.setText(storage::agenda::Compromiss, 
              hearingText.isEmpty() ? tr(kHearingOfLawsuit).arg(key) : tr(kHearingPrefix).arg(hearingText));
    a.setText(storage::agenda::Automatico, kHearingMark);
    // Every write blanks De and Sync, clearing the synchronisation mark that a skipped call leaves
    // in place.
    a.setBlank(storage::agenda::De);
    a.setBlank(storage::agenda::Sync);
    return edit.post(QStringLiteral("Altera Audiência na Agenda (auto)"));
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Erro ao inserir/alterar compromisso na agenda (auto) - ") + core::errorMessage(e));
    return false;
  }
}

}  // namespace agenda
