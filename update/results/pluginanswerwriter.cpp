/*
 * Writes a plug-in's answer about one lawsuit into its PROCESSO record and the agenda, or marks
 * the record with the plug-in's error. aplicaRespostaPlugin cleans the answer and runs
 * writeAnswer, turning a core::Error or std::exception into code 3 with a message and a log line.
 * writeAnswer checks the answered key and fills the parties, judges, related lawsuits, history,
 * OUTROS memo and next hearing inside one LawsuitEditScope. It posts, and only then updates the
 * agenda. guardaErroPlugin logs its failures and returns false.
 */
#include "update/results/pluginanswerwriter.h"

#include "update/results/courttext.h"
#include "update/results/namevaluelines.h"
#include "update/results/robothearing.h"
#include "update/results/tramitalines.h"
#include "update/results/tramitalist.h"

#include "agenda/agendarecords.h"
#include "storage/creationstamp.h"
#include "storage/engineerror.h"
#include "storage/fieldnames.h"
#include "storage/lawsuiteditscope.h"
#include "storage/memoheader.h"
#include "storage/storedtext.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/error.h"
#include "core/textutil.h"
#include "core/keys.h"

#include <QCoreApplication>

namespace update {

namespace {

const char* const kUnconfirmed = QT_TRANSLATE_NOOP("PluginAnswerWriter", "NÃO CONFIRMADA (!)");
const QString kNotFound = QStringLiteral("Processo não localizado");
const QString kLines = QStringLiteral("\r\n");

// Keys are trimmed and passed through core::indexUpper on both sides before comparing, so
// surrounding spaces never make two keys differ.
bool sameKey(const QString& a, const QString& b) { return core::indexUpper(a.trimmed()) == core::indexUpper(b.trimmed()); }

QDate dmy(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")); }

struct PartyListNames {
  const char* title;       // main-list names
  const char* lawyerTitle;
  const char* lawyers;
  const char* names;
  const char* fields[4];   // PARTEx, TITPARTEx, TITADVPTEx, ADVPARTEx
};
// There is one row per party A, B and C; writeParties uses fields[0] for the numbered names, [1]
// for the title, [2] for the lawyers' title and [3] for the lawyers.
const PartyListNames kParties[] = {
    {"Tit_Parte_A", "Tit_Adv_Parte_A", "Advogado_Parte_A", "Parte_A_",
     {storage::processo::ParteA, storage::processo::TitParteA, storage::processo::TitAdvPteA,
      storage::processo::AdvParteA}},
    {"Tit_Parte_B", "Tit_Adv_Parte_B", "Advogado_Parte_B", "Parte_B_",
     {storage::processo::ParteB, storage::processo::TitParteB, storage::processo::TitAdvPteB,
      storage::processo::AdvParteB}},
    {"Tit_Parte_C", "Tit_Adv_Parte_C", "Advogado_Parte_C", "Parte_C_",
     {storage::processo::ParteC, storage::processo::TitParteC, storage::processo::TitAdvPteC,
      storage::processo::AdvParteC}},
};

QString value(const QStringList& lines, const char* name) { return NameValueLines::value(lines, QLatin1String(name)); }

}  // namespace

PluginAnswerWriter::PluginAnswerWriter(storage::TmodDados& dados, agenda::AgendaRecords& agenda)
    : d_(dados), agenda_(agenda)
{
}

PluginOutcome PluginAnswerWriter::aplicaRespostaPlugin(int folder, int court, const QString& key,
                                                       const PluginAnswer& received)
{
  // The court's texts without their control characters (line breaks stay).
  PluginAnswer answer = received;
  // Working on a copy leaves received untouched; each line of main, history and others is cleaned,
  // then the message.
  for (QStringList* lines : {&answer.main, &answer.history, &answer.others})
    for (QString& line : *lines)
      line = core::withoutControls(line);
  answer.message = core::withoutControls(answer.message);
  PluginOutcome out{1, false, answer.message};
  try {
    out.changed = writeAnswer(folder, court, key, answer);
  } catch (const core::Error& e) {
    out.code = 3;
    out.message = e.message();
    d_.log(QStringLiteral("Erro GuardaDados - ") + out.message);
  } catch (const std::exception& e) {
    const QString why = core::errorMessage(e);
    out.code = 3;
    // A duplicate key is reported with the key asked for and the CHAVE the answer gave.
    out.message = storage::isDuplicateKey(e)
                      ? tr("Processo \"%1\" já existe como \"%2\"").arg(key, value(answer.main, "CHAVE"))
                      : tr("Falha no banco - %1").arg(why);
    d_.log(QStringLiteral("Erro GuardaDados - ") + why);
  }
  return out;
}

bool PluginAnswerWriter::writeAnswer(int folder, int court, const QString& key, const PluginAnswer& answer)
{
  const QStringList& main = answer.main;
  const bool clear = d_.config().flags().clearHearings;
  bool changed = false;
  // The agenda strings live outside the edit scope because the agenda is updated only after the
  // post; they stay empty unless a hearing branch below fills them.
  QString agendaDate, agendaTime, agendaText = value(main, "tp_prox_aud");
  {
    storage::LawsuitEditScope edit(d_, folder, court, key, kNotFound);
    storage::DataSet& p = edit.record();
    const QString stored = p.text(storage::processo::ChaveProc);
    const QString answered = value(main, "CHAVE");
    // Both the stored key and the requested key must match CHAVE; otherwise the throw reaches
    // aplicaRespostaPlugin as code 3 and post is never called.
    if (!sameKey(stored, answered) || !sameKey(answered, key))
      throw core::Error(tr("Resposta incorreta (%1) para o processo %2 seek em %3").arg(answered, stored, key));
    p.setBlank(storage::processo::Erro);
    p.setBlank(storage::processo::MsgErro);
    p.setBlank(storage::processo::DtErro);
    writeParties(p, main);
    p.setText(storage::processo::Relator, value(main, "Relator"));
    p.setText(storage::processo::Revisor, value(main, "Revisor"));
    p.setText(storage::processo::ProcRelac,
              NameValueLines::numbered(main, QStringLiteral("Cod_Proc_Rel_")).join(kLines));
    changed = writeHistory(p, edit.indexKey(), answer);

    QStringList others;
    others.reserve(answer.others.size() + 1);
    for (const QString& line : answer.others)
      others.append(CourtText::oneLine(line));
    const QString internetNumber = value(main, "NumeroInternet").trimmed();
    // Added only when present and not exactly equal to the stored key; this comparison is
    // case-sensitive, unlike sameKey.
    if (!internetNumber.isEmpty() && internetNumber != stored)
      others.append(QStringLiteral("_numeroInternet=") + internetNumber);
    // Built from the header line and the answer's lines alone; nothing of the stored OUTROS memo
    // is read here.
    p.setMemo(storage::processo::Outros, storage::MemoHeader::line(storage::MemoKind::Outros, edit.indexKey()) +
                            TramitaLines::join(others));

    // Next hearing.
    const HearingFields before{p.date(storage::processo::DtProxAud), p.text(storage::processo::HrProxAud)};
    HearingFields after = before;
    const QString dateText = value(main, "dt_prox_aud").trimmed();
    const QDate today = d_.now().date();
    // A valid date takes the answer's date and time and hands them to the agenda, and an
    // unreadable date is logged and clears the hearing. With no date, the hearing is cleared when
    // clearHearings is set or the stored date is past. Otherwise a stored date from today on is
    // kept and sent as unconfirmed, and with no stored date nothing changes. Example: a hearing
    // next week, no dt_prox_aud, flag off: the record keeps it and the agenda gets the unconfirmed
    // text.
    if (!dateText.isEmpty()) {
      const QDate day = dmy(dateText);
      if (day.isValid()) {
        after = HearingFields{day, value(main, "hr_prox_aud").trimmed()};
        agendaDate = dateText;
        agendaTime = after.time;
      } else {
        d_.log(QStringLiteral("***Erro ao armazenar DtProxAud"));
        after = HearingFields{};
      }
    } else if (clear || (before.date.isValid() && before.date < today)) {
      after = HearingFields{};
    } else if (before.date.isValid()) {
      agendaText = tr(kUnconfirmed);
      agendaDate = before.date.toString(QStringLiteral("dd/MM/yyyy"));
      agendaTime = before.time;
    }
    p.setDate(storage::processo::DtProxAud, after.date);
    p.setText(storage::processo::HrProxAud, after.time);
    const QDateTime now = d_.now();
    p.setDate(storage::processo::DtUltCons, now.date());
    p.setText(storage::processo::HrUltCons, now.time().toString(QStringLiteral("HH:mm")));
    // Only a change in the hearing's text() clears Visto and marks the answer as changed; the
    // consultation time alone does not.
    if (after.text() != before.text()) {
      p.setLogical(storage::processo::Visto, false);
      changed = true;
    }
    edit.post(QStringLiteral("Guarda dados da consulta"));
  }
  // Reached only after a post that did not throw.
  agenda_.atualizaAudienciaAgenda(folder, court, key, agendaDate, agendaTime, agendaText, clear);
  return changed;
}

void PluginAnswerWriter::writeParties(storage::DataSet& p, const QStringList& main)
{
  for (const PartyListNames& party : kParties) {
    const QString title = value(main, party.title);
    // A blank title skips the whole party, so its four stored fields keep their old values.
    if (title.trimmed().isEmpty())
      continue;
    p.setText(party.fields[1], title);
    p.setText(party.fields[2], value(main, party.lawyerTitle));
    p.setText(party.fields[3], value(main, party.lawyers));
    p.setText(party.fields[0], NameValueLines::numbered(main, QLatin1String(party.names)).join(kLines));
  }
}

bool PluginAnswerWriter::writeHistory(storage::DataSet& p, const QString& indexKey, const PluginAnswer& answer)
{
  // The history in the form the memo holds, so it compares equal to what is
  // stored.
  QStringList history;
  history.reserve(answer.history.size());
  for (const QString& line : answer.history)
    history.append(storage::StoredText::htmlForm(line));
  TramitaList fresh;
  fresh.carregaTramita(history);
  const QString storedMemo = p.memo(storage::processo::Tramita);
  TramitaList merged;  // the stored history, with the new entries merged in front
  merged.carregaPrimeiro(storedMemo);
  const bool replace = value(answer.main, "EliminaTramitaOld").trimmed().toLower() == QLatin1String("true");

  // An answer with no history never counts as a change; otherwise a change is first assumed when
  // its first entry differs from the stored first entry.
  bool changed = !fresh.isEmpty() && fresh.primeiroAndamento() != merged.primeiroAndamento();
  const TramitaList* result = &fresh;
  if (changed && !replace) {
    merged.carregaTramita(storedMemo);
    merged.mesclaTramita(history);
    result = &merged;
    // Merging only puts entries in front: the history changed when it put any.
    changed = merged.added() > 0;
  }
  // Without EliminaTramitaOld, a matching first entry or a merge that adds nothing returns false
  // and writes nothing. With it, the fresh list replaces the memo even when its first entry is the
  // same, and an empty fresh list writes nothing.
  if (!changed && !replace)
    return false;
  if (changed)
    p.setLogical(storage::processo::Visto, false);
  if (!result->isEmpty()) {
    QString memo = storage::MemoHeader::line(storage::MemoKind::Tramita, indexKey);
    result->appendTextoTramita(memo);
    p.setMemo(storage::processo::Tramita, memo);
    // DtUltTram takes the date of the result's first entry, read through dmy.
    p.setDate(storage::processo::DtUltTram, dmy(result->at(0).date().toString()));
  }
  return changed;
}

bool PluginAnswerWriter::guardaErroPlugin(int folder, int court, const QString& key, const QString& message)
{
  try {
    storage::LawsuitEditScope edit(d_, folder, court, key, kNotFound);
    storage::DataSet& p = edit.record();
    const QString stored = p.text(storage::processo::ChaveProc);
    // A mismatched key is only logged; the scope ends without a post and the call returns false.
    if (!sameKey(stored, key)) {
      d_.log(QStringLiteral("Resposta [Erro] incorreta para o processo ") + stored);
      return false;
    }
    const QDateTime now = d_.now();
    p.setText(storage::processo::Erro, QStringLiteral("_ERRO_"));
    p.setText(storage::processo::MsgErro, message);
    p.setText(storage::processo::DtErro,
              storage::creationStamp(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()))));
    // Unlike writeAnswer, this keeps the stored OUTROS lines: only the MsgErro line is replaced or
    // appended, as "dd/MM/yyyy - HH:mm -- message", with the message's breaks written as "<br>".
    QStringList outros = TramitaLines::split(p.memo(storage::processo::Outros));
    NameValueLines::set(outros, QStringLiteral("MsgErro"),
                        now.toString(QStringLiteral("dd/MM/yyyy - HH:mm")) + QStringLiteral(" -- ") +
                            CourtText::oneLine(message));
    p.setMemo(storage::processo::Outros,
              storage::MemoHeader::rewrite(TramitaLines::join(outros), storage::MemoKind::Outros, edit.indexKey()));
    edit.post(QStringLiteral("Guarda erro da consulta"));
    return true;
  } catch (const std::exception& e) {
    const QString why = core::errorMessage(e);
    d_.log(QStringLiteral("Erro GuardaErro - ") +
           (storage::isDuplicateKey(e)
                ? QStringLiteral("Processo \"") + key + QStringLiteral("\" já existe como \"") + key + u'"'
                : QStringLiteral("Falha no banco - ") + why));
  }
  return false;
}

}  // namespace update
