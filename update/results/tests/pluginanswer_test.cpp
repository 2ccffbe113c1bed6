// Plug-in answers (the host's three name-value lists) and plug-in failures
// written into lawsuits of a copy of an existing installation.
#include "answerfixture.h"

#include "storage/fieldnames.h"
#include "storage/memoheader.h"

using namespace update;
using namespace update::test;

namespace {

// Runs plug-in answers and plug-in errors through the fixture's ResultWriter on a copy of an
// installation, then reads back the lawsuit, its TRAMITA and OUTROS memos and its agenda entry. An
// answer holds a status, a message and three name=value lists: main fields, numbered history
// entries (Dt_n, Hr_n, Txt_n) and other information. answerFor puts the lawsuit's CHAVE line
// first, because the writer compares it with the lawsuit it was asked to write. Writing the same
// answer again after Visto is set shows whether anything was counted as new.
QStringList lines(std::initializer_list<const char*> items)
{
  QStringList out;
  for (const char* i : items)
    out.append(QString::fromUtf8(i));
  return out;
}

PluginAnswer answerFor(const LawsuitRef& l, QStringList main, QStringList history, QStringList others = {})
{
  PluginAnswer a;
  a.status = 1;
  a.message = QStringLiteral("Consulta realizada");
  a.main = QStringList{QStringLiteral("CHAVE=") + l.key} + main;
  a.history = std::move(history);
  a.others = std::move(others);
  return a;
}

TEST_F(AnswerFixture, PluginAnswerMergesNewEntriesInFront)
{
  const PluginAnswer answer = answerFor(
      kPlain,
      lines({"Tit_Parte_A=Exequente", "Tit_Adv_Parte_A=Advogado", "Advogado_Parte_A=Dr. Fulano OAB/PE 9",
             "Parte_A_1=Claro S.A.", "Parte_A_2=Claro Nordeste", "Parte_A_3=", "Parte_A_4=ignorada",
             "Relator=Des. Ana", "Cod_Proc_Rel_1=0001-11", "NumeroInternet=0004494-18.2009.8.17.0990",
             "dt_prox_aud=20/02/2024", "hr_prox_aud=09:00", "tp_prox_aud=Instrução"}),
      lines({"Dt_1=03/01/2024", "Hr_1=10:00", "Txt_1=Despacho", "Dt_2=27/12/2023", "Hr_2=09:51",
             "Txt_2=Mero expediente", "Dt_3=01/01/2020", "Txt_3=too old"}),
      lines({"Classe=Execução", "Valor=R$ 10,00"}));
  const PluginOutcome out = writer->applyPluginAnswer(kPlain.folder, kPlain.court, kPlain.key, answer);
  ASSERT_EQ(out.code, 1) << out.message.toStdString();
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.message, QStringLiteral("Consulta realizada"));

  // Index 0 of each memo is its header. Only the 03/01 entry lands in front, since the plug-in's
  // 27/12 09:51 entry matches the stored newest and the 2020 entry is not added.
  const QStringList history = memoLines(kPlain, storage::processo::Tramita);
  ASSERT_GE(history.size(), 7);
  EXPECT_EQ(history.mid(1, 6), lines({"Dt_1=03/01/2024", "Hr_1=10:00", "Txt_1=Despacho", "Dt_2=27/12/2023",
                                      "Hr_2=09:51", "Txt_2=Mero expediente"}));
  EXPECT_EQ(history.filter(QStringLiteral("Dt_")).size(), 9);  // 8 stored + 1 new
  // A plug-in answer adds no dtAlteracao line, unlike a robot answer.
  EXPECT_FALSE(history.join(u'|').contains(QStringLiteral("dtAlteracao")));
  EXPECT_EQ(date(kPlain, storage::processo::DtUltTram), QDate(2024, 1, 3));
  // Parte_A_n names are joined with CR LF. The empty Parte_A_3 ends the list, so Parte_A_4 is not
  // kept.
  EXPECT_EQ(text(kPlain, storage::processo::ParteA), QStringLiteral("Claro S.A.\r\nClaro Nordeste"));
  EXPECT_EQ(text(kPlain, storage::processo::AdvParteA), QStringLiteral("Dr. Fulano OAB/PE 9"));
  // Party B was not in the answer: it stays.
  EXPECT_EQ(text(kPlain, storage::processo::ParteB), QStringLiteral("Sérgio Brandão Cavalcanti"));
  EXPECT_EQ(text(kPlain, storage::processo::Relator), QStringLiteral("Des. Ana"));
  EXPECT_EQ(text(kPlain, storage::processo::ProcRelac), QStringLiteral("0001-11"));
  // NumeroInternet is kept in OUTROS as "_numeroInternet", after the plug-in's other lines.
  EXPECT_EQ(memoLines(kPlain, storage::processo::Outros).mid(1), lines({"Classe=Execução", "Valor=R$ 10,00",
                                                        "_numeroInternet=0004494-18.2009.8.17.0990"}));
  EXPECT_EQ(date(kPlain, storage::processo::DtProxAud), QDate(2024, 2, 20));
  // The answer carries no query time, so the fixture clock (15/01/2024 10:00) dates the last
  // query.
  EXPECT_EQ(date(kPlain, storage::processo::DtUltCons), kNow.date());
  EXPECT_EQ(text(kPlain, storage::processo::HrUltCons), QStringLiteral("10:00"));
  EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(false));
  // dt_prox_aud, hr_prox_aud and tp_prox_aud make the agenda entry, its text prefixed with
  // "Audiência: ".
  EXPECT_EQ(hearingEntry(kPlain), (QStringList{QStringLiteral("20/02/2024"), QStringLiteral("09:00"),
                                                QStringLiteral("Audiência: Instrução")}));

  // The same answer again after the user saw it: nothing new.
  setFields(kPlain, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
  // Nothing new: changed is false, the user's Visto survives and the history is the same line for
  // line.
  const PluginOutcome again = writer->applyPluginAnswer(kPlain.folder, kPlain.court, kPlain.key, answer);
  EXPECT_EQ(again.code, 1);
  EXPECT_FALSE(again.changed);
  EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(true));
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita), history);
}

TEST_F(AnswerFixture, PluginHistoryThatBringsNothingNewChangesNothing)
{
  setFields(kPlain, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
  const QStringList before = memoLines(kPlain, storage::processo::Tramita);
  // The plug-in's newest entry is not the stored newest, but merging it
  // brings nothing new.
  const PluginOutcome out = writer->applyPluginAnswer(
      kPlain.folder, kPlain.court, kPlain.key,
      answerFor(kPlain, {}, lines({"Dt_1=24/12/2023", "Hr_1=17:26", "Txt_1=Expedição de alvará de levantamento",
                                   "Dt_2=16/12/2023", "Txt_2=Certidão de decurso de prazo"})));
  // Both entries match stored ones, so the merge reproduces the stored history and Visto stays
  // set.
  ASSERT_EQ(out.code, 1);
  EXPECT_FALSE(out.changed);
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita), before);
  EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(true));

  // EliminaTramitaOld replaces the history with the plug-in's.
  const PluginOutcome replaced = writer->applyPluginAnswer(
      kPlain.folder, kPlain.court, kPlain.key,
      answerFor(kPlain, lines({"EliminaTramitaOld=true"}), lines({"Dt_1=27/12/2023", "Txt_1=Só esta"})));
  ASSERT_EQ(replaced.code, 1);
  // The replaced history differs from the stored one, so this answer counts as a change.
  EXPECT_TRUE(replaced.changed);
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita).mid(1), lines({"Dt_1=27/12/2023", "Txt_1=Só esta"}));
}

TEST_F(AnswerFixture, PluginWithoutHearingKeepsTheStoredOneUnconfirmed)
{
  // kHearing's stored hearing is 21/03/2024 10:30, after the clock's date.
  setFields(kHearing, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
  const PluginOutcome out = writer->applyPluginAnswer(kHearing.folder, kHearing.court, kHearing.key,
                                                      answerFor(kHearing, {}, {}));
  ASSERT_EQ(out.code, 1);
  EXPECT_FALSE(out.changed);
  // With no dt_prox_aud, the future hearing stays in DtProxAud and only its agenda text turns
  // unconfirmed. This is not reported as a change.
  EXPECT_EQ(date(kHearing, storage::processo::DtProxAud), QDate(2024, 3, 21));
  EXPECT_EQ(hearingEntry(kHearing), (QStringList{QStringLiteral("21/03/2024"), QStringLiteral("10:30"),
                                                  QStringLiteral("Audiência: NÃO CONFIRMADA (!)")}));
}

TEST_F(AnswerFixture, PluginAnswerForAnotherKeyStoresNothing)
{
  const QStringList before = memoLines(kPlain, storage::processo::Tramita);
  PluginAnswer answer = answerFor(kPlain, {}, lines({"Dt_1=03/01/2024", "Txt_1=Despacho"}));
  // The CHAVE line now names a number that is not kPlain's.
  answer.main[0] = QStringLiteral("CHAVE=PJ.9999999-99.2009.8.17.0990");
  const PluginOutcome out = writer->applyPluginAnswer(kPlain.folder, kPlain.court, kPlain.key, answer);
  // A mismatched key gives code 3 and a message naming both keys. The history stays as stored, and
  // a GuardaDados error is logged.
  EXPECT_EQ(out.code, 3);
  EXPECT_EQ(out.message, QStringLiteral("Resposta incorreta (PJ.9999999-99.2009.8.17.0990) para o processo ") +
                             kPlain.key + QStringLiteral(" seek em ") + kPlain.key);
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita), before);
  EXPECT_TRUE(logHas(QStringLiteral("Erro GuardaDados - Resposta incorreta")));

  // The key's case does not matter.
  answer.main[0] = QStringLiteral("CHAVE=") + kNeverQueried.key.toUpper();
  EXPECT_EQ(writer->applyPluginAnswer(kNeverQueried.folder, kNeverQueried.court, kNeverQueried.key.toUpper(), answer)
                .code,
            1);
}

TEST_F(AnswerFixture, PluginFailureIsStoredInTheLawsuit)
{
  // Seconds and milliseconds are set so the check below shows DtErro keeping hours and minutes,
  // with seconds zeroed.
  clock = QDateTime(QDate(2024, 1, 15), QTime(10, 7, 33, 250));
  // The key is passed in upper-case index form for a lawsuit stored in lower case.
  writer->storePluginError(kQueried.folder, kQueried.court, core::indexUpper(kQueried.key),
                           QStringLiteral("Tribunal fora do ar"));
  // A plug-in failure stores the fixed marker "_ERRO_" in Erro, whereas robot errors store their
  // error type.
  EXPECT_EQ(text(kQueried, storage::processo::Erro), QStringLiteral("_ERRO_"));
  EXPECT_EQ(text(kQueried, storage::processo::MsgErro), QStringLiteral("Tribunal fora do ar"));
  EXPECT_EQ(text(kQueried, storage::processo::DtErro).left(23), QStringLiteral("2024-01-15T10:07:00.000"));
  const QStringList outros = memoLines(kQueried, storage::processo::Outros);
  EXPECT_EQ(outros.first(), storage::MemoHeader::line(storage::MemoKind::Outros, kQueried.indexKey()).trimmed());
  // OUTROS gains a MsgErro line dated "dd/MM/yyyy - hh:mm" and keeps the meta line the record
  // already held.
  EXPECT_TRUE(outros.contains(QStringLiteral("MsgErro=15/01/2024 - 10:07 -- Tribunal fora do ar")));
  EXPECT_TRUE(outros.contains(QStringLiteral(R"(meta={"x":9,"ultimaPagina":"39"})")));
}

}  // namespace
