// Robot answers written into lawsuits of a copy of an existing installation:
// the complete answer (history, links, duplicates, hearing, OUTROS), the same
// answer again after the user saw it, partial answers merged with the stored
// history, parties and titles, error answers with automatic suspension, and
// answers that cannot be written.
#include "answerfixture.h"

#include "storage/fieldnames.h"
#include "storage/memoheader.h"

using namespace update;
using namespace update::test;

namespace {

// Runs robot answers, given as JSON payloads, through the fixture with the clock at 15/01/2024
// 10:00. Each payload is read as the robot channel reads it, written by ResultWriter into a copy
// of an installation, and then the lawsuit's fields, TRAMITA and OUTROS memos, agenda entry, queue
// hooks and log are read back. header builds the expected first line of a memo so that whole memos
// can be compared. Most tests write an answer, set Visto as the user would, and write it again to
// check that an unchanged answer is reported unchanged and leaves Visto set.
QString header(storage::MemoKind kind, const LawsuitRef& l) { return storage::MemoHeader::line(kind, l.indexKey()).trimmed(); }

// A complete answer for kPlain: a linked entry sent twice, an entry without
// time, a hearing, other information and a meta.
QString completeAnswer()
{
  // The two identical linked entries at 12/01 16:05 must be stored once. The 10/01 entry has no
  // time, so it gets no Hr line. The answer's "data" carries an offset, which dtAlteracao and
  // HrUltCons leave out.
  return robotPayload(kPlain, QStringLiteral("PJ"), json(R"({
    "tipoResposta": "COMPLETA",
    "data": "2024-01-15T09:30:12.000-03:00",
    "meta": {"x": 3, "ultimaPagina": "1"},
    "processo": {
      "andamentos": [
        {"data": "2024-01-12T16:05:00", "texto": "Juntada de petição\nProtocolo 123",
         "metas": [{"tipoMeta": "LINK", "inicio": 1, "fim": 7, "valor": "https://pje.example.org/doc?id=7&t=1"}]},
        {"data": "2024-01-12T16:05:00", "texto": "Juntada de petição\nProtocolo 123",
         "metas": [{"tipoMeta": "LINK", "inicio": 1, "fim": 7, "valor": "https://pje.example.org/doc?id=7&t=1"}]},
        {"data": "2024-01-10", "texto": "Conclusos para despacho"},
        {"data": "2023-12-20T11:00:00", "texto": "Audiência designada"}
      ],
      "audiencia": {"data": "2024-02-20T14:30:00", "local": "Sala 3", "descricao": "Conciliação"},
      "outros": [{"chave": "Classe", "valor": "Procedimento Comum\r\nCível"}]
    }})"));
}

TEST_F(AnswerFixture, CompleteAnswerWritesTheLawsuitAndTheAgenda)
{
  const RobotAnswerOutcome out = apply(completeAnswer());
  // Court and key come back from the answer's pedido.
  ASSERT_EQ(out.status, RobotAnswerOutcome::Status::Stored) << out.errorText.toStdString();
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.court, 26);
  EXPECT_EQ(out.key, kPlain.key);

  // Entries keep the answer's order, newest first, and are numbered from 1 once the duplicate is
  // dropped. The link meta becomes an anchor with "&" escaped, and the line break becomes "<br>".
  const QStringList history{
      header(storage::MemoKind::Tramita, kPlain),
      QStringLiteral("Dt_1=12/01/2024"),
      QStringLiteral("Hr_1=16:05"),
      QStringLiteral(R"(Txt_1=<a href="https://pje.example.org/doc?id=7&amp;t=1">Juntada</a> de petição<br>Protocolo 123)"),
      QStringLiteral("Dt_2=10/01/2024"),
      QStringLiteral("Txt_2=Conclusos para despacho"),
      QStringLiteral("Dt_3=20/12/2023"),
      QStringLiteral("Hr_3=11:00"),
      QStringLiteral("Txt_3=Audiência designada"),
  };
  // A dtAlteracao line ends the history with the answer's time, without its offset.
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita),
            history + QStringList{QStringLiteral("dtAlteracao=2024-01-15 09:30:12")});
  EXPECT_EQ(date(kPlain, storage::processo::DtUltTram), QDate(2024, 1, 12));
  // The last query is dated by the answer, not by the clock.
  EXPECT_EQ(date(kPlain, storage::processo::DtUltCons), QDate(2024, 1, 15));
  EXPECT_EQ(text(kPlain, storage::processo::HrUltCons), QStringLiteral("09:30"));
  EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(false));
  // Each "outros" pair becomes T_n and D_n, with CR LF turned into "<br>". The answer's meta
  // follows as compact JSON, its keys in the alphabetical order QJsonObject keeps.
  EXPECT_EQ(memoLines(kPlain, storage::processo::Outros),
            (QStringList{header(storage::MemoKind::Outros, kPlain), QStringLiteral("T_1=Classe"),
                         QStringLiteral("D_1=Procedimento Comum<br>Cível"),
                         QStringLiteral(R"(meta={"ultimaPagina":"1","x":3})")}));
  EXPECT_EQ(date(kPlain, storage::processo::DtProxAud), QDate(2024, 2, 20));
  EXPECT_EQ(text(kPlain, storage::processo::HrProxAud), QStringLiteral("14:30"));
  // The agenda text is "Audiência: " followed by the hearing's local and descricao.
  EXPECT_EQ(hearingEntry(kPlain),
            (QStringList{QStringLiteral("20/02/2024"), QStringLiteral("14:30"),
                         QStringLiteral("Audiência: Sala 3 Conciliação")}));
  // The parties were not in the answer: they stay.
  EXPECT_EQ(text(kPlain, storage::processo::ParteA), QStringLiteral("Claro S.A."));
  EXPECT_EQ(text(kPlain, storage::processo::Nome), QStringLiteral("Claro S.A. x Sérgio Brandão Cavalcanti"));
  // A stored answer takes the lawsuit off the queue once; the queue key puts the court before the
  // folder.
  EXPECT_EQ(dequeued, QStringList{core::queueKey(kPlain.court, kPlain.folder, kPlain.key)});
  EXPECT_TRUE(logHas(QStringLiteral("Guarda dados da consulta")));

  // The user sees the lawsuit; the same answer comes again.
  setFields(kPlain, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
  // The same answer after Visto is set is stored without counting as a change.
  const RobotAnswerOutcome again = apply(completeAnswer());
  ASSERT_EQ(again.status, RobotAnswerOutcome::Status::Stored);
  EXPECT_FALSE(again.changed);
  // The history is the same, and so is the moment it last changed.
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita),
            history + QStringList{QStringLiteral("dtAlteracao=2024-01-15 09:30:12")});
  EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(true));
}

TEST_F(AnswerFixture, PartialAnswerKeepsTheStoredHistoryItDoesNotCover)
{
  // Covers 24/12 to 16/12 and brings one new entry; the stored newest entry
  // (27/12) is newer than all of it.
  const QString partial = robotPayload(kPlain, QStringLiteral("PJ"), json(R"({
    "tipoResposta": "PARCIAL", "data": "2024-01-15T09:30:00",
    "processo": {"andamentos": [
      {"data": "2023-12-24T17:26:00", "texto": "Expedição de alvará de levantamento"},
      {"data": "2023-12-20T10:00:00", "texto": "Juntada de AR"},
      {"data": "2023-12-16", "texto": "Certidão de decurso de prazo"}]}})"));
  // Only "Juntada de AR" on 20/12 is new; the 24/12 and 16/12 entries match stored ones.
  const RobotAnswerOutcome out = apply(partial);
  ASSERT_EQ(out.status, RobotAnswerOutcome::Status::Stored) << out.errorText.toStdString();
  EXPECT_TRUE(out.changed);
  const QStringList merged = memoLines(kPlain, storage::processo::Tramita);
  // The stored 27/12 entry is newer than the answer's first entry, so it stays on top. The
  // answer's three entries follow as sent, then the stored entries older than 16/12, giving nine
  // entries and the answer's dtAlteracao.
  const QStringList expected{
      header(storage::MemoKind::Tramita, kPlain),
      QStringLiteral("Dt_1=27/12/2023"), QStringLiteral("Hr_1=09:51"), QStringLiteral("Txt_1=Mero expediente"),
      QStringLiteral("Dt_2=24/12/2023"), QStringLiteral("Hr_2=17:26"),
      QStringLiteral("Txt_2=Expedição de alvará de levantamento"),
      QStringLiteral("Dt_3=20/12/2023"), QStringLiteral("Hr_3=10:00"), QStringLiteral("Txt_3=Juntada de AR"),
      QStringLiteral("Dt_4=16/12/2023"), QStringLiteral("Txt_4=Certidão de decurso de prazo"),
      // Stored entries older than the answer's oldest stay after it.
      QStringLiteral("Dt_5=11/12/2023"), QStringLiteral("Txt_5=Juntada de laudo pericial (fls. 245/260)"),
      QStringLiteral("Dt_6=06/12/2023"), QStringLiteral("Hr_6=13:12"), QStringLiteral("Txt_6=Expedido Mandado de Citação"),
      QStringLiteral("Dt_7=04/12/2023"), QStringLiteral("Hr_7=16:53"),
      QStringLiteral("Txt_7=Recebido recurso de apelação<br>Às contrarrazões."),
      QStringLiteral("Dt_8=24/11/2023"), QStringLiteral("Txt_8=Conclusos para despacho"),
      QStringLiteral("Dt_9=18/11/2023"), QStringLiteral("Hr_9=15:04"),
      QStringLiteral("Txt_9=Juntada de Petição de Manifestação"),
      QStringLiteral("dtAlteracao=2024-01-15 09:30:00"),
  };
  EXPECT_EQ(merged, expected);
  // DtUltTram follows the newest history entry, which is still the stored 27/12 one.
  EXPECT_EQ(date(kPlain, storage::processo::DtUltTram), QDate(2023, 12, 27));
  EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(false));

  // A partial answer whose newest entry is the stored newest leaves the
  // history as it is, and an answer without entries never touches it.
  setFields(kPlain, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
  // The first payload's newest entry is the stored 27/12 09:51 one padded with spaces, which still
  // matches, and its 01/12 "Outro" is not merged in. The second payload has an empty processo.
  for (const char* fields : {R"({"tipoResposta": "PARCIAL", "data": "2024-01-16T08:00:00",
                                 "processo": {"andamentos": [
                                   {"data": "2023-12-27T09:51:00", "texto": " Mero   expediente "},
                                   {"data": "2023-12-01", "texto": "Outro"}]}})",
                             R"({"tipoResposta": "COMPLETA", "data": "2024-01-16T08:00:00", "processo": {}})"}) {
    SCOPED_TRACE(fields);
    const RobotAnswerOutcome same = apply(robotPayload(kPlain, QStringLiteral("PJ"), json(fields)));
    ASSERT_EQ(same.status, RobotAnswerOutcome::Status::Stored);
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita), merged);
    EXPECT_EQ(logical(kPlain, storage::processo::Visto), std::optional(true));
    // DtUltCons follows each answer's date even when the history is untouched.
    EXPECT_EQ(date(kPlain, storage::processo::DtUltCons), QDate(2024, 1, 16));
  }
}

// The partial-result note is an entry of its own after the answer's entries,
// dated "-": with an empty date it would read back as part of the entry
// before it, and the same answer again would look changed every time.
TEST_F(AnswerFixture, PartialResultNoteIsAnEntryOfItsOwn)
{
  // Complete on one lawsuit; partial on another, merged with its stored
  // history.
  for (const auto& [kind, l] : {std::pair{"COMPLETA", kPlain}, std::pair{"PARCIAL", kHearing}}) {
    SCOPED_TRACE(kind);
    // The query type is the first two letters of each lawsuit's key, so the pedido matches the
    // lawsuit as it is stored.
    const QString answer = robotPayload(l, l.key.left(2), json(QStringLiteral(R"({
      "tipoResposta": "%1", "data": "2024-01-15T09:30:00",
      "meta": {"RESULTADO_PARCIAL": "Demais andamentos\nindisponíveis"},
      "processo": {"andamentos": [{"data": "2024-01-12T16:05:00", "texto": "Despacho"}]}})").arg(QLatin1String(kind))));
    ASSERT_EQ(apply(answer).status, RobotAnswerOutcome::Status::Stored);
    const QStringList first = memoLines(l, storage::processo::Tramita);
    // The RESULTADO_PARCIAL meta adds an entry dated "-" right after the answer's own entries, its
    // line break shown as "<br>".
    EXPECT_EQ(first.mid(1, 5),
              (QStringList{QStringLiteral("Dt_1=12/01/2024"), QStringLiteral("Hr_1=16:05"),
                           QStringLiteral("Txt_1=Despacho"), QStringLiteral("Dt_2=-"),
                           QStringLiteral("Txt_2=Demais andamentos<br>indisponíveis")}));
    // The meta itself is kept in OUTROS as sent, with the line break still escaped in the JSON.
    EXPECT_TRUE(memoLines(l, storage::processo::Outros).contains(
        QStringLiteral(R"(meta={"RESULTADO_PARCIAL":"Demais andamentos\nindisponíveis"})")));

    // Seen, then the same answer again: nothing in the history changes.
    setFields(l, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
    const RobotAnswerOutcome again = apply(answer);
    ASSERT_EQ(again.status, RobotAnswerOutcome::Status::Stored);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(memoLines(l, storage::processo::Tramita), first);
    EXPECT_EQ(logical(l, storage::processo::Visto), std::optional(true));
  }
}

// Court texts with characters code page 850 lacks: the history keeps them as
// character references, other fields get the closest character, and the same
// answer again is no change.
TEST_F(AnswerFixture, CharactersOutsideTheCodePage)
{
  // Complete on one lawsuit; partial on another, merged with its stored
  // history.
  for (const auto& [kind, l] : {std::pair{"COMPLETA", kPlain}, std::pair{"PARCIAL", kHearing}}) {
    SCOPED_TRACE(kind);
    const QString answer = robotPayload(l, l.key.left(2), json(QStringLiteral(R"({
      "tipoResposta": "%1", "data": "2024-01-15T09:30:00",
      "processo": {
        "partes": [{"nomes": ["Empresa “Ômega” – Ltda"], "titulo": "Autor"}],
        "andamentos": [{"data": "2024-01-12T16:05:00", "texto": "Decisão “liminar” – € 500 ✓"},
                       {"data": "2024-01-10", "texto": "Conclusos"}]}})").arg(QLatin1String(kind))));
    ASSERT_EQ(apply(answer).status, RobotAnswerOutcome::Status::Stored);
    const QStringList first = memoLines(l, storage::processo::Tramita);
    // Index 3 is Txt_1, after the header, Dt_1 and Hr_1. The curly quotes, en dash, euro sign and
    // check mark are stored as decimal character references.
    EXPECT_EQ(first.value(3), QStringLiteral("Txt_1=Decisão &#8220;liminar&#8221; &#8211; &#8364; 500 &#10003;"));
    // Party fields get the nearest code-page character, straight quotes and a hyphen, while Ô is
    // kept.
    EXPECT_EQ(text(l, storage::processo::ParteA), QStringLiteral("Empresa \"Ômega\" - Ltda"));

    setFields(l, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
    const RobotAnswerOutcome again = apply(answer);
    ASSERT_EQ(again.status, RobotAnswerOutcome::Status::Stored);
    // The second write is unchanged even though the stored history holds references where the
    // answer has the characters themselves.
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(memoLines(l, storage::processo::Tramita), first);
    EXPECT_EQ(logical(l, storage::processo::Visto), std::optional(true));
  }
}

// Control characters from the court (NUL among them) never reach a field or
// a memo; line breaks stay, as "<br>" in the history.
TEST_F(AnswerFixture, ControlCharactersAreStrippedAtTheBoundary)
{
  const RobotAnswerOutcome out = apply(robotPayload(kPlain, QStringLiteral("PJ"), json(R"({
    "tipoResposta": "COMPLETA", "data": "2024-01-15T09:30:00",
    "processo": {
      "partes": [{"nomes": ["Maria\u0000 da Silva"], "titulo": "Autora\u0007"}],
      "andamentos": [{"data": "2024-01-12T16:05:00", "texto": "Despacho\u0000\u001b[31m\tcite-se\nPrazo\u0085"}]}})")));
  ASSERT_EQ(out.status, RobotAnswerOutcome::Status::Stored) << out.errorText.toStdString();
  // NUL and ESC are dropped while the "[31m" that followed ESC stays. The tab becomes a space, the
  // line feed becomes "<br>", and the trailing U+0085 is removed.
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita).value(3), QStringLiteral("Txt_1=Despacho[31m cite-se<br>Prazo"));
  // NUL in a party name and BEL in its title are removed as well.
  EXPECT_EQ(text(kPlain, storage::processo::ParteA), QStringLiteral("Maria da Silva"));
  EXPECT_EQ(text(kPlain, storage::processo::TitParteA), QStringLiteral("Autora"));
}

TEST_F(AnswerFixture, PartiesTitlesRelatedLawsuitsAndNewNumber)
{
  struct Case {
    const char* what;
    QString storedName, storedPartyA;
    QString name, partyA;
  };
  const Case cases[] = {
      {"initials do not replace a stored full name", QStringLiteral("Silva x Souza"),
       QStringLiteral("Maria da Silva"), QStringLiteral("Silva x Souza"), QStringLiteral("Maria da Silva")},
      {"initials fill an empty party; a title of initials is rebuilt from the usable parties",
       QStringLiteral("a. b."), QString(), QStringLiteral(" x Banco do Brasil S.A."), QStringLiteral("J. Souza")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFields(kPlain, [&](storage::DataSet& r) {
      r.setText(storage::processo::Nome, c.storedName);
      r.setText(storage::processo::ParteA, c.storedPartyA);
      // ParteC is set each round so the clearing done by the name-less "Terceiro" party can be
      // seen.
      r.setText(storage::processo::ParteC, QStringLiteral("Terceiro"));
    });
    const QString answer = robotPayload(kPlain, QStringLiteral("PJ"), json(R"({
      "tipoResposta": "COMPLETA", "data": "2024-01-15T09:30:00",
      "novaChaveConsulta": {"tipoProcesso": "PJE", "numeroProcesso": "0004494-18.2009.8.17.0990"},
      "processo": {
        "partes": [
          {"titulo": "Autor", "nomes": ["J. Souza"], "advogados": [
             {"titulo": "Advogado", "nome": "Ana Lima", "oab": "OAB/PE 1"},
             {"titulo": "Advogada", "nome": "Eva Reis"}]},
          {"titulo": "Réu", "nomes": ["Banco do Brasil S.A.", "Filial Recife"]},
          {"titulo": "Terceiro", "nomes": []},
          {"titulo": "Quarto", "nomes": ["Ignorado"]}],
        "processosRelacionados": [
          {"texto": "Agravo de instrumento", "tipoProcesso": "PJ", "numeroProcesso": "0001111-11.2023.8.17.0000",
           "siglaOrgao": "TJPE"},
          {"texto": "Processo físico apensado"},
          {"tipoProcesso": "01", "numeroProcesso": "0800001-22.2023.4.05.8300", "siglaOrgao": "TRF5"}]
      }})"));
    const RobotAnswerOutcome out = apply(answer);
    ASSERT_EQ(out.status, RobotAnswerOutcome::Status::Stored) << out.errorText.toStdString();
    EXPECT_EQ(text(kPlain, storage::processo::Nome), c.name);
    EXPECT_EQ(text(kPlain, storage::processo::ParteA), c.partyA);
    EXPECT_EQ(text(kPlain, storage::processo::TitParteA), QStringLiteral("Autor"));
    // The lawyer title stored is the title of the last lawyer listed.
    EXPECT_EQ(text(kPlain, storage::processo::TitAdvPteA), QStringLiteral("Advogada"));
    EXPECT_EQ(text(kPlain, storage::processo::AdvParteA), QStringLiteral("Ana Lima OAB/PE 1, \r\nEva Reis"));
    EXPECT_EQ(text(kPlain, storage::processo::ParteB), QStringLiteral("Banco do Brasil S.A.\r\nFilial Recife"));
    EXPECT_EQ(text(kPlain, storage::processo::TitParteB), QStringLiteral("Réu"));
    // Lawyers of B were not sent: cleared as every party listing does.
    EXPECT_EQ(text(kPlain, storage::processo::AdvParteB), QString());
    // Sent with an empty name list, party C is cleared; the fourth party "Quarto" is not stored in
    // these fields.
    EXPECT_EQ(text(kPlain, storage::processo::ParteC), QString());
    // A related lawsuit with text but no number goes to ProcRelac. Numbered ones go to OUTROS as
    // _Relac_n and _Chave_n, where n is the place in the list, so n runs 1 and then 3.
    EXPECT_EQ(text(kPlain, storage::processo::ProcRelac), QStringLiteral("Processo físico apensado"));
    // _Chave_n is the court code from the courtCode hook (TJPE 26, TRF5 101), a colon, then
    // tipoProcesso.numeroProcesso. An entry without text uses that number as its text.
    // novaChaveConsulta becomes _numeroInternet in the same form.
    EXPECT_EQ(memoLines(kPlain, storage::processo::Outros).mid(1),
              (QStringList{QStringLiteral("_Relac_1=Agravo de instrumento"),
                           QStringLiteral("_Chave_1=26:PJ.0001111-11.2023.8.17.0000"),
                           QStringLiteral("_Relac_3=01.0800001-22.2023.4.05.8300"),
                           QStringLiteral("_Chave_3=101:01.0800001-22.2023.4.05.8300"),
                           QStringLiteral("_numeroInternet=PJE.0004494-18.2009.8.17.0990")}));
  }
}

TEST_F(AnswerFixture, AnswersWithoutADateAreDatedByTheClock)
{
  // With no "data", the fixture clock at 10:00 dates DTULTCONS, HRULTCONS and dtAlteracao.
  const RobotAnswerOutcome out = apply(robotPayload(kPlain, QStringLiteral("PJ"), json(R"({
    "tipoResposta": "PARCIAL",
    "processo": {"andamentos": [{"data": "2024-01-12T16:05:00", "texto": "Despacho"}]}})")));
  ASSERT_EQ(out.status, RobotAnswerOutcome::Status::Stored) << out.errorText.toStdString();
  EXPECT_EQ(date(kPlain, "DTULTCONS"), kNow.date());
  EXPECT_EQ(text(kPlain, "HRULTCONS"), QStringLiteral("10:00"));
  EXPECT_EQ(memoLines(kPlain, "TRAMITA").last(), QStringLiteral("dtAlteracao=2024-01-15 10:00:00"));

  // An error answer without a date also gets its DTERRO from the clock.
  const RobotAnswerOutcome error = apply(robotPayload(kQueried, QStringLiteral("PJ"), json(R"({
    "tipoResposta": "erro", "tipoErro": "TRIBUNAL_INDISPONIVEL", "mensagemErro": "fora do ar"})")));
  ASSERT_EQ(error.status, RobotAnswerOutcome::Status::ErrorStored) << error.errorText.toStdString();
  EXPECT_EQ(text(kQueried, "DTERRO").left(19), QStringLiteral("2024-01-15T10:00:00"));
}

TEST_F(AnswerFixture, HearingWithoutDateClearsTheStoredOneAndTellsTheAgenda)
{
  // The agenda entry the installation already holds for the 21/03 hearing.
  ASSERT_EQ(hearingEntry(kHearing), (QStringList{QStringLiteral("21/03/2024"), QStringLiteral("10:30"),
                                                  QStringLiteral("Audiência: Conciliação")}));
  setFields(kHearing, [](storage::DataSet& r) { r.setLogical(storage::processo::Visto, true); });
  const QStringList history = memoLines(kHearing, storage::processo::Tramita);
  // The empty audiencia date clears the stored hearing and reports it unconfirmed;
  // SuspendeConsulta in meta suspends the lawsuit.
  const QString answer = robotPayload(kHearing, QStringLiteral("NJ"), json(R"({
    "tipoResposta": "PARCIAL", "data": "2024-01-15T09:30:00",
    "meta": {"SuspendeConsulta": "true"},
    "processo": {"audiencia": {"data": ""}}})"));
  const RobotAnswerOutcome out = apply(answer);
  ASSERT_EQ(out.status, RobotAnswerOutcome::Status::Stored) << out.errorText.toStdString();
  EXPECT_TRUE(out.changed);
  // Clearing the hearing counts as a change, so Visto is unset even though the history, with no
  // andamentos, stays as it was.
  EXPECT_FALSE(date(kHearing, storage::processo::DtProxAud).isValid());
  EXPECT_EQ(logical(kHearing, storage::processo::Visto), std::optional(false));
  EXPECT_EQ(memoLines(kHearing, storage::processo::Tramita), history);
  EXPECT_EQ(hearingEntry(kHearing), (QStringList{QStringLiteral("21/03/2024"), QStringLiteral("10:30"),
                                                  QStringLiteral("Audiência: NÃO CONFIRMADA (!)")}));
  // The robot asked to stop querying the lawsuit: no meta is kept.
  EXPECT_EQ(logical(kHearing, storage::processo::Suspenso), std::optional(true));
  EXPECT_TRUE(logHas(kHearing.key + QStringLiteral(" SuspendeConsulta=true")));
  EXPECT_EQ(memoLines(kHearing, storage::processo::Outros), QStringList{header(storage::MemoKind::Outros, kHearing)});
}

TEST_F(AnswerFixture, SameNotFoundErrorTwiceSuspendsALawsuitNeverQueried)
{
  // The queue asks in upper case; the lawsuit is stored as "nj.".
  const QString error = robotPayload(kNeverQueried, QStringLiteral("NJ"), json(R"({
    "tipoResposta": "ERRO", "data": "2024-01-15T09:30:12",
    "tipoErro": "PROCESSO_NAO_ENCONTRADO", "mensagemErro": "Processo não encontrado no tribunal"})"));
  // Log lines name the lawsuit by its upper-case index key.
  const QString upperKey = core::indexUpper(kNeverQueried.key);

  // The first PROCESSO_NAO_ENCONTRADO for a never-queried lawsuit is stored without suspending it.
  const RobotAnswerOutcome first = apply(error);
  ASSERT_EQ(first.status, RobotAnswerOutcome::Status::ErrorStored) << first.errorText.toStdString();
  EXPECT_EQ(first.errorType, QStringLiteral("PROCESSO_NAO_ENCONTRADO"));
  EXPECT_EQ(logical(kNeverQueried, storage::processo::Suspenso), std::optional(false));
  EXPECT_EQ(text(kNeverQueried, storage::processo::Erro), QStringLiteral("PROCESSO_NAO_ENCONTRADO"));
  EXPECT_EQ(text(kNeverQueried, storage::processo::MsgErro), QStringLiteral("Processo não encontrado no tribunal"));
  // DtErro holds the answer's time to the millisecond in its first 23 characters, and is 29
  // characters in all.
  EXPECT_EQ(text(kNeverQueried, storage::processo::DtErro).left(23), QStringLiteral("2024-01-15T09:30:12.000"));
  EXPECT_EQ(text(kNeverQueried, storage::processo::DtErro).size(), 29);

  // The same error a second time suspends the lawsuit, appends " [SUSPENSO]" to MsgErro and logs
  // the suspension.
  const RobotAnswerOutcome second = apply(error);
  ASSERT_EQ(second.status, RobotAnswerOutcome::Status::ErrorStored);
  EXPECT_EQ(logical(kNeverQueried, storage::processo::Suspenso), std::optional(true));
  EXPECT_EQ(text(kNeverQueried, storage::processo::MsgErro),
            QStringLiteral("Processo não encontrado no tribunal [SUSPENSO]"));
  EXPECT_TRUE(logHas(QStringLiteral("Processo suspendido automaticamente ") + upperKey));
  const QStringList outros = memoLines(kNeverQueried, storage::processo::Outros);
  // After both runs OUTROS holds a single MsgErro line with the answer's date and time, the error
  // type and the message.
  EXPECT_EQ(outros, (QStringList{header(storage::MemoKind::Outros, kNeverQueried),
                                 QStringLiteral("MsgErro=15/01/2024 09:30:12 -- PROCESSO_NAO_ENCONTRADO: Processo não "
                                                "encontrado no tribunal [SUSPENSO]")}));
  // Error answers leave the lawsuit queued and go to the occurrence list.
  EXPECT_TRUE(dequeued.isEmpty());
  const QString line = kNeverQueried.indexKey() + QStringLiteral("=Processo não encontrado no tribunal");
  // Each error answer sends one occurrence line, so two runs give the same line twice.
  EXPECT_EQ(occurrences, (QStringList{line, line}));
}

TEST_F(AnswerFixture, WhichErrorsSuspend)
{
  struct Case {
    const char* what;
    LawsuitRef lawsuit;
    QString type;
    int times;
    bool suspended;
  };
  const Case cases[] = {
      {"an obsolete query type suspends at once", kQueried, QStringLiteral("TIPO_PROCESSO_OBSOLETO"), 1, true},
      {"once does not", kNeverQueried, QStringLiteral("DIGITO_VERIFICADOR_INVALIDO"), 1, false},
      {"a lawsuit queried before never is", kQueried, QStringLiteral("PROCESSO_NAO_ENCONTRADO"), 3, false},
      {"other errors never are", kNeverQueried, QStringLiteral("TRIBUNAL_INDISPONIVEL"), 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Suspenso and Erro are reset first, because kQueried and kNeverQueried each serve two cases
    // and one case's result must not carry into the next.
    setFields(c.lawsuit, [](storage::DataSet& r) {
      r.setLogical(storage::processo::Suspenso, false);
      r.setBlank(storage::processo::Erro);
    });
    QJsonObject fields{{QStringLiteral("tipoResposta"), QStringLiteral("erro")},
                       {QStringLiteral("tipoErro"), c.type},
                       {QStringLiteral("mensagemErro"), QStringLiteral("falhou")}};
    // The query type is sent in upper case, while both lawsuits are stored in lower case.
    const QString queryType = c.lawsuit.key.left(2).toUpper();
    for (int i = 0; i < c.times; ++i)
      ASSERT_EQ(apply(robotPayload(c.lawsuit, queryType, fields)).status,
                RobotAnswerOutcome::Status::ErrorStored);
    EXPECT_EQ(logical(c.lawsuit, storage::processo::Suspenso), std::optional(c.suspended));
  }
}

TEST_F(AnswerFixture, AnswersThatCannotBeWrittenChangeNothing)
{
  const QStringList before = memoLines(kPlain, storage::processo::Tramita);
  struct Case {
    const char* what;
    QString payload;
    QString failure;
  };
  // Same folder and court as kPlain, with a number the installation does not hold.
  const LawsuitRef missing{2, 26, QStringLiteral("PJ.0000000-00.2000.8.17.0000")};
  // Failure texts are checked as prefixes. A normal answer for the unknown lawsuit names folder,
  // court and key, while an error answer for it gives "Falha no processamento".
  const Case cases[] = {
      {"no pedido", QStringLiteral(R"({"resposta": {"tipoResposta": "COMPLETA"}})"),
       QStringLiteral("Resposta inválida. \"pedido\" não identificado.")},
      {"not JSON", QStringLiteral("{resposta"), QStringLiteral("JSON inválido")},
      {"unknown lawsuit",
       robotPayload(missing, QStringLiteral("PJ"), json(R"({"tipoResposta": "COMPLETA", "processo": {}})")),
       QStringLiteral("Processo não localizado 2 26 PJ.0000000-00.2000.8.17.0000")},
      {"unknown lawsuit, error answer",
       robotPayload(missing, QStringLiteral("PJ"), json(R"({"tipoResposta": "erro", "tipoErro": "X"})")),
       QStringLiteral("Falha no processamento")},
      {"unreadable history date",
       robotPayload(kPlain, QStringLiteral("PJ"), json(R"({"tipoResposta": "COMPLETA", "data": "2024-01-15T09:30:00",
         "processo": {"andamentos": [{"data": "ontem", "texto": "x"}]}})")),
       QStringLiteral("Data de andamento inválida")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RobotAnswerOutcome out = apply(c.payload);
    EXPECT_EQ(out.status, RobotAnswerOutcome::Status::Failed);
    EXPECT_TRUE(out.errorText.startsWith(c.failure)) << out.errorText.toStdString();
  }
  // A post the table refuses: nothing written, the lawsuit stays queued.
  p().events().beforePost = [](storage::DataSet&) { return false; };
  const RobotAnswerOutcome refused = apply(completeAnswer());
  p().events().beforePost = nullptr;
  EXPECT_EQ(refused.status, RobotAnswerOutcome::Status::Failed);
  EXPECT_EQ(refused.errorText, QStringLiteral("O processo não foi gravado."));

  // After every failure the history and DtUltCons (09/01/2024) are as stored, the table is back in
  // Browse, nothing was dequeued and no agenda entry was made.
  EXPECT_EQ(memoLines(kPlain, storage::processo::Tramita), before);
  EXPECT_EQ(date(kPlain, storage::processo::DtUltCons), QDate(2024, 1, 9));
  EXPECT_EQ(p().state(), xbase::Table::State::Browse);
  EXPECT_TRUE(dequeued.isEmpty());
  EXPECT_TRUE(hearingEntry(kPlain).isEmpty());
  // The unknown lawsuit's normal answer is logged as a GuardaErro error.
  EXPECT_TRUE(logHas(QStringLiteral("Erro GuardaErro - Processo não localizado 2 26 PJ.0000000")));
}

}  // namespace
