#include "agenda/agendarecords.h"

#include "storage/creationstamp.h"
#include "storage/dataset.h"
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

QString dateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Selects `tag` when it goes out of scope (the position stays).
class TagOnExit {
public:
  TagOnExit(storage::DataSet& ds, QString tag) : ds_(ds), tag_(std::move(tag)) {}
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
  TagOnExit restore(a, kTagByIdentity);
  const QString startTime = start.time().toString(QStringLiteral("HH:mm"));
  try {
    a.selectTag(kTagByDate);
    const QString seekKey = start.date().toString(QStringLiteral("yyyyMMdd")) + startTime +
                            core::lawsuitIndexKey(folder, court, key) + kSummonsMark;
    if (a.seek(seekKey)) {
      d_.log(QStringLiteral("já existe compromisso nessa data ") +
             start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" para o processo") + key);
      return false;
    }
    const QString stamp = newStamp();
    a.append();
    a.setDate("DATA", start.date());
    a.setText("HORA", startTime);
    a.setNumber("CODPASTA", folder);
    a.setNumber("CODTRIB", court);
    a.setText("CHAVEPROC", key);
    a.setText("COMPROMISS", text);
    a.setText("DTCRIACAO", stamp);
    a.setText("AUTOMATICO", kSummonsMark);
    if (end.isValid()) {
      a.setDate("DTCONCLUSO", end.date());
      a.setText("HRCONCLUSO", end.time().toString(QStringLiteral("HH:mm")));
    }
    return a.post();
  } catch (const std::exception& e) {
    a.cancel();
    d_.log(QStringLiteral("Erro ao inserir compromisso na agenda - ") + core::errorMessage(e));
    return false;
  }
}

void AgendaRecords::atualizaAudienciaAgenda(int folder, int court, const QString& key, const QString& date,
                                            const QString& timeText, const QString& hearingText, bool clear)
{
  const bool blankDate = date.trimmed().isEmpty();
  if (!clear && blankDate)
    return;
  QString time = timeText;
  if (time.endsWith(u':'))
    time.chop(1);

  storage::DataSet& a = d_.agenda();
  bool found = false;
  try {
    a.selectTag(kTagByLawsuit);
    found = a.seek(core::lawsuitIndexKey(folder, court, key) + kHearingMark);
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Erro ao inserir/alterar compromisso na agenda (auto) - ") + core::errorMessage(e));
    return;
  }

  const QString line = date + u' ' + time + u' ' + key + QStringLiteral(" - ") + hearingText;
  if (found) {
    if (dateText(a.date("DATA")) == date && a.text("HORA") == time && !hearingText.isEmpty() &&
        a.text("COMPROMISS").contains(hearingText))
      return;
    if (clear && blankDate) {
      d_.log(QStringLiteral("Limpando Compromisso da audiência: ") + dateText(a.date("DATA")) + u' ' +
             a.text("HORA") + u' ' + key + QStringLiteral(" - ") + a.text("COMENTARIO"));
      try {
        a.remove();
      } catch (const std::exception& e) {
        a.cancel();
        d_.log(QStringLiteral("Erro ao deletar compromisso da agenda (auto) - ") + core::errorMessage(e));
      }
      return;
    }
    d_.log(QStringLiteral("Altera Audiência: ") + line);
  } else {
    if (blankDate)
      return;
    d_.log(QStringLiteral("Insere Audiência: ") + line);
  }
  writeHearing(folder, court, key, date, time, hearingText, !found);
}

bool AgendaRecords::writeHearing(int folder, int court, const QString& key, const QString& date,
                                 const QString& time, const QString& hearingText, bool append)
{
  storage::DataSet& a = d_.agenda();
  try {
    const QDate day = QDate::fromString(date.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!day.isValid())
      throw core::Error(tr("Data inválida: %1").arg(date));
    QString stamp;
    if (append || a.text("DTCRIACAO").isEmpty()) {
      const uint32_t recno = a.recno();
      stamp = newStamp();
      if (!append)
        a.go(recno);
    }
    if (append)
      a.append();
    else
      a.edit();
    if (!stamp.isEmpty())
      a.setText("DTCRIACAO", stamp);
    a.setDate("DATA", day);
    a.setText("HORA", time);
    a.setNumber("CODPASTA", folder);
    a.setNumber("CODTRIB", court);
    a.setText("CHAVEPROC", core::indexUpper(key));
    a.setDate("DTCONCLUSO", day);
    a.setText("HRCONCLUSO", time);
    a.setText("COMPROMISS",
              hearingText.isEmpty() ? tr(kHearingOfLawsuit).arg(key) : tr(kHearingPrefix).arg(hearingText));
    a.setText("AUTOMATICO", kHearingMark);
    a.setBlank("DE");
    a.setBlank("SYNC");
    d_.changeLog().setOrigin(QStringLiteral("Altera Audiência na Agenda (auto)"));
    return a.post();
  } catch (const std::exception& e) {
    a.cancel();
    d_.changeLog().takeOrigin();
    d_.log(QStringLiteral("Erro ao inserir/alterar compromisso na agenda (auto) - ") + core::errorMessage(e));
    return false;
  }
}

}  // namespace agenda
