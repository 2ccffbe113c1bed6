/*
 * Writes one robot answer into its lawsuit record inside a single edit scope. After the post it
 * takes the lawsuit off the queue and updates the agenda. aplicaRespostaRobot sends error answers
 * to guardaErroRobot and all others to writeAnswer, turning exceptions into the outcome's
 * errorText. writeAnswer fills the record in a fixed order: parties, the title built from them,
 * the history, the OUTROS memo, then the hearing. The hearing decision and changed flag made
 * inside the scope are used after it closes.
 */
#include "update/results/robotanswerwriter.h"

#include "update/results/courttext.h"
#include "update/results/namevaluelines.h"
#include "update/results/partynames.h"
#include "update/results/robothearing.h"
#include "update/results/tramitalines.h"
#include "update/results/tramitalist.h"
#include "update/robot/robotanswer.h"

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
#include "core/keys.h"
#include "core/textutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace update {

namespace {

constexpr int kParties = 3;
constexpr int kRelatedLimit = 25;
// The outcome's errorText whenever guardaErroRobot stores nothing; the actual reason is only in
// the log.
const QString kProcessingFailed = QStringLiteral("Falha no processamento");
// The date of the partial-result note's entry.
const QString kNoteDate = QStringLiteral("-");

// PARTEx, TITPARTEx, TITADVPTEx, ADVPARTEx of parties A, B, C.
const char* const kPartyFields[kParties][4] = {
    {storage::processo::ParteA, storage::processo::TitParteA, storage::processo::TitAdvPteA,
     storage::processo::AdvParteA},
    {storage::processo::ParteB, storage::processo::TitParteB, storage::processo::TitAdvPteB,
     storage::processo::AdvParteB},
    {storage::processo::ParteC, storage::processo::TitParteC, storage::processo::TitAdvPteC,
     storage::processo::AdvParteC},
};
// Cleared when an answer lists its parties.
const char* const kClearedPartyFields[] = {storage::processo::TitParteB, storage::processo::TitAdvPteB,
                                           storage::processo::AdvParteB, storage::processo::ParteC,
                                           storage::processo::TitParteC, storage::processo::TitAdvPteC,
                                           storage::processo::AdvParteC};

// Errors that mean the lawsuit's number will never be found.
const QStringList kObsoleteTypes{QStringLiteral("TIPO_PROCESSO_OBSOLETO"), QStringLiteral("TIPO_PROCESSO_INVALIDO")};
// Errors that suspend a lawsuit never queried successfully when they come twice in a row.
const QStringList kRepeatedTypes{QStringLiteral("NUMERO_PROCESSO_INVALIDO"),
                                 QStringLiteral("DIGITO_VERIFICADOR_INVALIDO"),
                                 QStringLiteral("PROCESSO_NAO_ENCONTRADO"), QStringLiteral("INFORMACAO_INDISPONIVEL")};

// Unlike the reader in RobotAnswer, this one also turns booleans into "true" or "false", so meta's
// SuspendeConsulta is matched whether it arrives as a string or a JSON boolean.
QString textOf(const QJsonObject& o, const char* name)
{
  const QJsonValue v = o.value(QLatin1String(name));
  return v.isString() ? v.toString() : v.isDouble() || v.isBool() ? v.toVariant().toString() : QString();
}

QString notFound(int folder, int court, const QString& key)
{
  return RobotAnswerWriter::tr("Processo não localizado %1 %2 %3").arg(folder).arg(court).arg(key);
}

QDate dmy(const QString& text) { return QDate::fromString(text, QStringLiteral("dd/MM/yyyy")); }

}  // namespace

RobotAnswerWriter::RobotAnswerWriter(storage::TmodDados& dados, agenda::AgendaRecords& agenda, ResultHooks hooks)
    : d_(dados), agenda_(agenda), hooks_(std::move(hooks))
{
}

bool RobotAnswerWriter::clearHearings() const { return d_.config().flags().clearHearings; }

RobotAnswerOutcome RobotAnswerWriter::aplicaRespostaRobot(const RobotAnswer& received)
{
  RobotAnswerOutcome out;
  // An answer without "data" is dated now.
  RobotAnswer answer = received;
  if (!answer.when.isValid())
    answer.when = d_.now();
  out.folder = answer.folder;
  out.court = answer.court;
  out.key = answer.key();

  if (answer.isError()) {
    out.errorType = answer.errorType;
    out.errorMessage = answer.errorMessage;
    // When nothing is stored, only errorText is added to an outcome that already carries the
    // court's error type and message.
    if (guardaErroRobot(answer.folder, answer.court, answer.newNumber, answer.when, answer.errorMessage,
                        answer.errorType, out.key)) {
      out.status = RobotAnswerOutcome::Status::ErrorStored;
    } else {
      out.errorText = kProcessingFailed;
    }
    return out;
  }
  // core::Error messages go to errorText unchanged; any other exception is reported as a database
  // failure with its own text.
  try {
    out.changed = writeAnswer(answer);
    out.status = RobotAnswerOutcome::Status::Stored;
  } catch (const core::Error& e) {
    out.errorText = e.message();
  } catch (const std::exception& e) {
    out.errorText = tr("Falha no banco - %1").arg(core::errorMessage(e));
  }
  return out;
}

bool RobotAnswerWriter::writeAnswer(const RobotAnswer& answer)
{
  const QString key = answer.key();
  const QJsonObject& lawsuit = answer.lawsuit;
  // Declared outside the edit scope so the hearing decision made while editing is still available
  // for the agenda update after the post.
  HearingFields hearingBefore;
  RobotHearing hearing;
  bool changed = false;
  {
    // The not-found text built here is the message used when no lawsuit matches folder, court and
    // key.
    storage::LawsuitEditScope edit(d_, answer.folder, answer.court, key, notFound(answer.folder, answer.court, key));
    storage::DataSet& p = edit.record();

    // Parties come first because writeTitle builds the title from the party fields just written.
    writeParties(p, lawsuit.value(QStringLiteral("partes")).toArray());
    writeTitle(p);
    // changed starts from the history result; the hearing check below can only turn it on, never
    // off.
    changed = writeHistory(p, edit.indexKey(), answer);
    p.setMemo(storage::processo::Outros,
              storage::MemoHeader::line(storage::MemoKind::Outros, edit.indexKey()) +
                  TramitaLines::join(otherLines(p, answer)));

    // The hearing as stored before this answer; its text is later compared with the decision's to
    // tell whether the lawsuit changed.
    hearingBefore = HearingFields{p.date(storage::processo::DtProxAud), p.text(storage::processo::HrProxAud)};
    const QJsonValue audiencia = lawsuit.value(QStringLiteral("audiencia"));
    hearing = RobotHearing::decide(hearingBefore,
                                   audiencia.isObject() ? std::optional(audiencia.toObject()) : std::nullopt,
                                   d_.now(), clearHearings());
    if (!hearing.note.isEmpty())
      d_.log(hearing.note);
    p.setDate(storage::processo::DtProxAud, hearing.fields.date);
    p.setText(storage::processo::HrProxAud, hearing.fields.time);
    p.setDate(storage::processo::DtUltCons, answer.when.date());
    p.setText(storage::processo::HrUltCons, answer.when.time().toString(QStringLiteral("HH:mm")));
    // Compared through text(), so a hearing added, cleared, or moved by date or time marks the
    // lawsuit unseen.
    if (hearing.fields.text() != hearingBefore.text()) {
      p.setLogical(storage::processo::Visto, false);
      changed = true;
    }
    p.setBlank(storage::processo::Erro);
    p.setBlank(storage::processo::MsgErro);
    p.setBlank(storage::processo::DtErro);
    edit.post(QStringLiteral("Guarda dados da consulta"));
  }
  // Queue and agenda are touched only after a successful post; an exception from inside the scope
  // skips both, and the lawsuit stays queued.
  if (hooks_.dequeue)
    hooks_.dequeue(answer.folder, answer.court, key);
  // The agenda gets the decision's own date, time and text, which may describe a stored hearing
  // that was just cleared from the record.
  agenda_.atualizaAudienciaAgenda(answer.folder, answer.court, key, hearing.agendaDate, hearing.agendaTime,
                                  hearing.text, clearHearings());
  return changed;
}

void RobotAnswerWriter::writeParties(storage::DataSet& p, const QJsonArray& partes)
{
  // An empty list keeps every stored party. A non-empty one first blanks party B's title, lawyer
  // title and lawyers and all of party C's fields; party A's fields and B's name are only ever
  // overwritten.
  if (partes.isEmpty())
    return;
  for (const char* field : kClearedPartyFields)
    p.setBlank(field);
  // At most three parties are read; any beyond the third are ignored.
  const int count = std::min<int>(kParties, int(partes.size()));
  for (int i = 0; i < count; ++i) {
    const QJsonObject party = partes.at(i).toObject();
    QStringList nameList;
    for (const QJsonValue& n : party.value(QStringLiteral("nomes")).toArray())
      nameList.append(n.toString());
    const QString names = nameList.join(QStringLiteral("\r\n"));
    // A party without names is skipped, and its fields stay as they were left above.
    if (names.isEmpty())
      continue;
    const char* const* f = kPartyFields[i];
    // Abbreviated or blank names replace the stored name only when the stored one is blank, so a
    // full stored name is not lost to initials.
    const bool usable = !PartyNames::looksAbbreviated(names) && !names.trimmed().isEmpty();
    if (usable || p.text(f[0]).trimmed().isEmpty())
      p.setText(f[0], names);
    p.setText(f[1], textOf(party, "titulo"));
    const QJsonValue lawyers = party.value(QStringLiteral("advogados"));
    if (lawyers.isArray()) {
      QList<PartyNames::Lawyer> list;
      for (const QJsonValue& l : lawyers.toArray()) {
        const QJsonObject lawyer = l.toObject();
        // Each lawyer overwrites f[2], so the field ends up holding the last lawyer's title.
        p.setText(f[2], textOf(lawyer, "titulo"));
        list.append({textOf(lawyer, "nome"), textOf(lawyer, "oab")});
      }
      p.setText(f[3], PartyNames::lawyers(list));
    }
  }
}

void RobotAnswerWriter::writeTitle(storage::DataSet& p)
{
  const QString name = p.text(storage::processo::Nome);
  // A non-blank, non-abbreviated stored name is kept. Otherwise a title is made from parties A and
  // B, and an empty result leaves the name as it was.
  if (!name.trimmed().isEmpty() && !PartyNames::looksAbbreviated(name))
    return;
  const QString title = PartyNames::title(p.text(storage::processo::ParteA), p.text(storage::processo::ParteB));
  if (!title.isEmpty())
    p.setText(storage::processo::Nome, title);
}

bool RobotAnswerWriter::writeHistory(storage::DataSet& p, const QString& indexKey, const RobotAnswer& answer)
{
  TramitaList fresh;
  for (const QJsonValue& v : answer.lawsuit.value(QStringLiteral("andamentos")).toArray()) {
    const QJsonObject item = v.toObject();
    const QString data = textOf(item, "data").trimmed();
    // The time is the five characters after 'T' (hours and minutes); a value without 'T' gives an
    // entry with no time.
    const qsizetype t = data.indexOf(u'T');
    const QString day = CourtText::isoDate(data);
    // One unreadable entry date rejects the whole answer; the exception leaves writeAnswer before
    // the post.
    if (day.isEmpty())
      throw core::Error(tr("Data de andamento inválida \"%1\" em %2").arg(data, answer.key()));
    const QJsonValue metas = item.value(QStringLiteral("metas"));
    QString text = textOf(item, "texto");
    if (metas.isArray())
      text = CourtText::applyLinkMetas(text, metas.toArray());
    // In the form the memo holds, so it compares equal to what is stored.
    fresh.incluiAndamento(day, t < 0 ? QStringView() : QStringView(data).mid(t + 1, 5), false,
                          storage::StoredText::htmlForm(CourtText::oneLine(text)));
  }
  // A partial-result note alone never replaces the stored history.
  if (fresh.isEmpty())
    return false;
  // meta's RESULTADO_PARCIAL becomes a note, put into the same stored form as the entries.
  const QString partial = textOf(answer.meta, "RESULTADO_PARCIAL");
  const QString note = storage::StoredText::htmlForm(CourtText::oneLine(partial)).trimmed();

  const QString storedMemo = p.memo(storage::processo::Tramita);
  TramitaList stored;
  stored.carregaPrimeiro(storedMemo);
  // Only the newest entry of each list is compared, as plain text, so differences in older entries
  // alone do not count as a change.
  const bool changed = core::htmlToText(fresh.primeiroAndamento()) != core::htmlToText(stored.primeiroAndamento());
  // An unchanged partial answer leaves the memo, VISTO and DtUltTram untouched; a complete answer
  // is rewritten even when its newest entry is the same.
  if (!changed && !answer.isComplete())
    return false;
  // The note follows the answer's own entries as an entry of its own, dated
  // "-": an empty date would make it read back as part of the entry before
  // it. Undated, it never compares as the newest entry and a merge drops it.
  if (!note.isEmpty())
    fresh.incluiAndamento(kNoteDate, QString(), false, note);
  // Only a changed partial answer is merged; a complete answer's entries stand alone. oldest is
  // taken from the answer's own entries, before the merge adds stored ones to fresh.
  if (changed && !answer.isComplete()) {
    stored.carregaTramita(storedMemo);
    const qint64 oldest = fresh.oldestKey();
    fresh.mesclaTramita(storedMemo);
    fresh.appendOlderThan(stored, oldest);
  }

  // The memo is rebuilt from scratch: the header line, the entries, then at most one dtAlteracao
  // line.
  QString memo = storage::MemoHeader::line(storage::MemoKind::Tramita, indexKey);
  fresh.appendTextoTramita(memo);
  if (changed) {
    p.setLogical(storage::processo::Visto, false);
    memo += QStringLiteral("dtAlteracao=") + CourtText::changeMoment(answer.when) + QStringLiteral("\r\n");
  } else {
    // The same history again: the moment it last changed stays.
    const QString lastChange = NameValueLines::value(TramitaLines::split(storedMemo), QStringLiteral("dtAlteracao"));
    if (!lastChange.isEmpty())
      memo += QStringLiteral("dtAlteracao=") + lastChange + QStringLiteral("\r\n");
  }
  p.setMemo(storage::processo::Tramita, memo);
  // DtUltTram comes from the first entry written, which after a merge may be a stored entry newer
  // than the answer's own; the entry's date text is read as dd/MM/yyyy.
  p.setDate(storage::processo::DtUltTram, dmy(fresh.at(0).date().toString()));
  return changed;
}

QStringList RobotAnswerWriter::otherLines(storage::DataSet& p, const RobotAnswer& answer)
{
  QStringList lines;
  QStringList related;  // PROCRELAC
  const QJsonArray relatedItems = answer.lawsuit.value(QStringLiteral("processosRelacionados")).toArray();
  // At most 25 related lawsuits are read; later ones are dropped.
  const int relatedCount = std::min<int>(kRelatedLimit, int(relatedItems.size()));
  for (int i = 0; i < relatedCount; ++i) {
    const QJsonObject item = relatedItems.at(i).toObject();
    const QString text = CourtText::oneLine(textOf(item, "texto"));
    const QString number = textOf(item, "numeroProcesso");
    // An item without a number cannot be keyed, so its text goes to PROCRELAC instead of the memo;
    // blank texts are dropped.
    if (number.isEmpty()) {
      if (!text.trimmed().isEmpty())
        related.append(text);
      continue;
    }
    // n follows the item's position, so numbering has gaps where numberless items went to
    // PROCRELAC: numbered items at positions 1 and 3 give _Relac_1 and _Relac_3.
    const QString n = QString::number(i + 1);
    const QString relatedKey = textOf(item, "tipoProcesso") + u'.' + number;
    // Without a courtCode hook, or for an unknown short name, the court reads -1, giving
    // "_Chave_1=-1:" followed by the key.
    const int court = hooks_.courtCode ? hooks_.courtCode(textOf(item, "siglaOrgao")) : -1;
    lines.append(QStringLiteral("_Relac_") + n + u'=' + (text.isEmpty() ? relatedKey : text));
    lines.append(QStringLiteral("_Chave_") + n + u'=' + QString::number(court) + u':' + relatedKey);
  }
  // PROCRELAC is rewritten on every answer, so an answer with no numberless related items blanks
  // it.
  p.setText(storage::processo::ProcRelac, related.join(QStringLiteral("\r\n")));

  // The T_/D_ pairs number the answer's "outros" items from 1 in list order, with no upper limit.
  int i = 0;
  for (const QJsonValue& v : answer.lawsuit.value(QStringLiteral("outros")).toArray()) {
    const QJsonObject item = v.toObject();
    const QString n = QString::number(++i);
    lines.append(QStringLiteral("T_") + n + u'=' + CourtText::oneLine(textOf(item, "chave")));
    lines.append(QStringLiteral("D_") + n + u'=' + CourtText::oneLine(textOf(item, "valor")));
  }
  if (!answer.newNumber.isEmpty())
    lines.append(QStringLiteral("_numeroInternet=") + answer.newNumber);
  // A meta asking to suspend sets the flag and is logged, but that meta is not kept in the memo.
  // Any other non-empty meta is kept as compact JSON on one meta= line.
  if (textOf(answer.meta, "SuspendeConsulta").toLower() == QLatin1String("true")) {
    p.setLogical(storage::processo::Suspenso, true);
    d_.log(answer.key() + QStringLiteral(" SuspendeConsulta=true"));
  } else if (answer.hasMeta && !answer.meta.isEmpty()) {
    lines.append(QStringLiteral("meta=") + QString::fromUtf8(QJsonDocument(answer.meta).toJson(QJsonDocument::Compact)));
  }
  return lines;
}

bool RobotAnswerWriter::guardaErroRobot(int folder, int court, const QString& newNumber, const QDateTime& when,
                                        const QString& message, const QString& type, const QString& key)
{
  try {
    // guardaErroRobot catches its own failures and returns false, so a missing lawsuit or a failed
    // post never reaches aplicaRespostaRobot as an exception.
    storage::LawsuitEditScope edit(d_, folder, court, key, notFound(folder, court, key));
    storage::DataSet& p = edit.record();
    // The occurrence is added before the key check and before the post, so it is recorded even
    // when the error is then refused or fails to store.
    if (hooks_.addOccurrence)
      hooks_.addOccurrence(edit.indexKey(), message);
    const QString storedKey = p.text(storage::processo::ChaveProc);
    // The stored key must equal the asked one after core::indexUpper on both; a mismatch returns
    // false without posting.
    if (core::indexUpper(storedKey) != core::indexUpper(key)) {
      d_.log(QStringLiteral("Resposta [Erro] incorreta para o processo ") + storedKey);
      return false;
    }
    QString text = message;
    // Obsolete or invalid types always suspend. The repeat types suspend only when there is no
    // successful query date and Erro already holds the same type, cut to 40 characters and
    // trimmed; that is the second such error in a row.
    const bool neverQueried = p.isBlank(storage::processo::DtUltCons);
    const bool sameAgain = p.text(storage::processo::Erro) == type.left(40).trimmed();
    if (kObsoleteTypes.contains(type) || (neverQueried && sameAgain && kRepeatedTypes.contains(type))) {
      p.setLogical(storage::processo::Suspenso, true);
      text += QStringLiteral(" [SUSPENSO]");
      d_.log(QStringLiteral("Processo suspendido automaticamente ") + key);
    }
    // Erro is written only after the check, so sameAgain compared against the previous error and
    // not this one.
    p.setText(storage::processo::Erro, type);
    p.setText(storage::processo::MsgErro, text);
    p.setText(storage::processo::DtErro, storage::creationStamp(when));
    // Only the MsgErro line and, when a new number is given, the _numeroInternet line are set. The
    // memo's other lines are carried over, and the header is rewritten for this index key.
    QStringList outros = TramitaLines::split(p.memo(storage::processo::Outros));
    NameValueLines::set(outros, QStringLiteral("MsgErro"),
                        CourtText::dateTime(when) + QStringLiteral(" -- ") + type + QStringLiteral(": ") +
                            CourtText::oneLine(text));
    if (!newNumber.isEmpty())
      NameValueLines::set(outros, QStringLiteral("_numeroInternet"), newNumber);
    p.setMemo(storage::processo::Outros,
              storage::MemoHeader::rewrite(TramitaLines::join(outros), storage::MemoKind::Outros, edit.indexKey()));
    edit.post(QStringLiteral("Guarda erro da consulta - ") + type + u':' + text);
    return true;
  } catch (const storage::LawsuitEditScope::Missing& e) {
    d_.log(QStringLiteral("Erro GuardaErro - ") + e.message());
  } catch (const std::exception& e) {
    const QString why = core::errorMessage(e);
    d_.log(QStringLiteral("Erro GuardaErro - ") +
           (storage::isDuplicateKey(e) ? QStringLiteral("Processo \"") + key + QStringLiteral("\" já existe. ") + why
                                       : QStringLiteral("Falha no banco - ") + why));
  }
  return false;
}

}  // namespace update
