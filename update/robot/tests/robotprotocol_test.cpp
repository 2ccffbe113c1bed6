// The messages of the robot link: the header, the robot's answer to it, the
// request lines, the robot's slot lines and the answers they carry.
#include "update/robot/robotanswer.h"
#include "update/robot/robotheader.h"
#include "update/robot/robotline.h"
#include "update/robot/robotrequestlist.h"

#include "core/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace update;

namespace {

QJsonObject parse(const QString& line)
{
  // A line that is not an object fails the test without stopping it. object() then gives an empty
  // object, so later lookups on it find nothing.
  QJsonParseError e{};
  const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &e);
  EXPECT_TRUE(doc.isObject()) << line.toStdString();
  return doc.object();
}

// The header's items of one list as "c=v" texts, in order.
QStringList items(const QString& header, const char* list)
{
  QStringList out;
  // Looks up cabecalhoConsultas, then the named list inside it. A missing list gives an empty
  // array and so an empty result.
  const QJsonArray array =
      parse(header).value(QStringLiteral("cabecalhoConsultas")).toObject().value(QString::fromLatin1(list)).toArray();
  for (const QJsonValue& v : array) {
    const QJsonObject o = v.toObject();
    // Each value goes through QVariant to text, so {"c":"intimacao","v":true} becomes
    // "intimacao=true".
    out << o.value(QStringLiteral("c")).toString() + u'=' + o.value(QStringLiteral("v")).toVariant().toString();
  }
  return out;
}

RobotHeaderData header()
{
  // User and password carry a quote and a backslash so their escaping into JSON is exercised. The
  // court counts are not sorted, so the header must keep their given order.
  RobotHeaderData d;
  d.accountUser = QStringLiteral("escritorio\"1");
  d.accountPassword = QStringLiteral("s3nh\\a\"");
  d.machine = QStringLiteral("estacao");
  d.version = QStringLiteral("4.2.0.99");
  d.courtCounts = {{26, 3}, {7, 1}, {112, 2}};
  return d;
}

TEST(RobotHeader, ItemsInOrderWithCaptchaByModeAndCourtsInFirstAppearanceOrder)
{
  struct Case {
    int mode;
    bool summons;
    QStringList principal;
  };
  // The USUARIO item is user, a slash and password, as given, once the JSON escaping is undone by
  // parsing.
  const QString user = QStringLiteral("USUARIO=escritorio\"1/s3nh\\a\"");
  // Mode -1 leaves out both captcha items, 0 gives them false and 2 gives them true. intimacao
  // appears only with `summons` set, ahead of the captcha items.
  const Case cases[] = {
      {-1, false, {user, "maquina=estacao", "VERSAO=4.2.0.99"}},
      {0, false, {user, "maquina=estacao", "VERSAO=4.2.0.99", "autoCaptcha=false", "autoRecaptcha=false"}},
      {2, true, {user, "maquina=estacao", "VERSAO=4.2.0.99", "intimacao=true", "autoCaptcha=true", "autoRecaptcha=true"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RobotHeaderData d = header();
    d.captchaMode = c.mode;
    d.summons = c.summons;
    const QString line = robotHeaderLine(d);
    // The header must stay one line, since the link is read line by line.
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_EQ(items(line, "principal"), c.principal);
    // Each court item is "T" plus its number, with the count as value, in the order the counts
    // were given.
    EXPECT_EQ(items(line, "tribunais"), (QStringList{"T26=3", "T7=1", "T112=2"}));
    // "intimacao" is a JSON true, the counts are texts.
    const QJsonObject top = parse(line).value(QStringLiteral("cabecalhoConsultas")).toObject();
    for (const QJsonValue& v : top.value(QStringLiteral("principal")).toArray()) {
      if (v.toObject().value(QStringLiteral("c")).toString() == QLatin1String("intimacao")) {
        EXPECT_TRUE(v.toObject().value(QStringLiteral("v")).isBool());
      }
    }
    EXPECT_TRUE(top.value(QStringLiteral("tribunais")).toArray().at(0).toObject().value(QStringLiteral("v")).isString());
  }
}

TEST(RobotHeader, TraceFormMasksThePassword)
{
  const QString traced = robotHeaderLine(header(), true);
  // The password must be absent from the trace form, while the USUARIO item still starts with the
  // user and its slash.
  EXPECT_FALSE(traced.contains(QStringLiteral("s3nh")));
  EXPECT_TRUE(items(traced, "principal").first().startsWith(QStringLiteral("USUARIO=escritorio\"1/")));
}

TEST(RobotHeader, AnswerAcceptsOrRefusesWithTheRightText)
{
  struct Case {
    const char* name;
    QString line;
    bool accepted;
    QString error;
  };
  // An item named mensagem, mensagemErro or erro refuses the header with its value as the error.
  // Without principal, the error is "Erro", tipoErro, classeErro, " : " and mensagemErro. A
  // "response mapping error:" text with a JSON message swaps in that message; one without a JSON
  // message stays whole, and a missing classeErro leaves two blanks. A trailing CR, kept by the
  // line accumulator, is accepted.
  const Case cases[] = {
      {"plain principal", R"({"cabecalhoRespostas":{"principal":[{"c":"situacao","v":"ok"}]}})", true, {}},
      {"empty principal", R"({"cabecalhoRespostas":{"principal":[]}})", true, {}},
      {"mensagem item", R"({"cabecalhoRespostas":{"principal":[{"c":"x","v":"1"},{"c":"mensagem","v":"Conta bloqueada"}]}})",
       false, "Conta bloqueada"},
      {"mensagemErro item", R"({"cabecalhoRespostas":{"principal":[{"c":"mensagemErro","v":"Falhou"}]}})", false, "Falhou"},
      {"erro item", R"({"cabecalhoRespostas":{"principal":[{"c":"erro","v":"E1"}]}})", false, "E1"},
      {"no principal",
       R"({"cabecalhoRespostas":{"classeErro":"C","tipoErro":"T","mensagemErro":"deu errado"}})", false,
       "Erro T C : deu errado"},
      {"response mapping error",
       R"({"cabecalhoRespostas":{"classeErro":"Auth","tipoErro":"USUARIO_INVALIDO","mensagemErro":"response mapping error: {\"status\":401,\"message\":\"Usuário inválido\",\"x\":1}"}})",
       false, "Erro USUARIO_INVALIDO Auth : Usuário inválido"},
      {"mapping error without message",
       R"({"cabecalhoRespostas":{"tipoErro":"T","mensagemErro":"response mapping error: nada"}})", false,
       "Erro T  : response mapping error: nada"},
      {"not JSON", "isto não é JSON", false, "Erro processando cabecalho de resposta."},
      {"other object", R"({"outra":1})", false, "Erro processando cabecalho de resposta."},
      {"trailing CR", QStringLiteral("{\"cabecalhoRespostas\":{\"principal\":[]}}\r"), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RobotHeaderVerdict v = readRobotHeaderAnswer(c.line);
    EXPECT_EQ(v.accepted, c.accepted);
    EXPECT_EQ(v.error, c.error);
  }
}

TEST(RobotRequests, LinesInOrderCountsPerCourtAndMetaOnlyWhenAnObject)
{
  RobotRequestList list;
  // Fields in order: court, short name, folder, key and meta. The key splits at its first dot, so
  // "PROC" without a dot gives type PROC and an empty number.
  list.add({26, QStringLiteral("TJSP"), 12, QStringLiteral("CNJ.1234567-89.2020.8.26.0100"), QString()});
  list.add({7, QStringLiteral("TRF\"1"), 3, QStringLiteral("PROC"), QStringLiteral("{\"token\":\"a\\nb\"}")});
  list.add({26, QStringLiteral("TJSP"), 12, QStringLiteral("X.Y"), QStringLiteral("{}")});
  list.add({26, QStringLiteral("TJSP"), 12, QStringLiteral("X.Z"), QStringLiteral("não é json")});
  ASSERT_EQ(list.size(), 4);
  // Counts per court follow first appearance: court 26 three times, then 7 once.
  EXPECT_EQ(list.courtCounts(), (QList<QPair<int, int>>{{26, 3}, {7, 1}}));

  const QJsonObject first = parse(list.lines().at(0)).value(QStringLiteral("pedido")).toObject();
  EXPECT_EQ(first.value(QStringLiteral("idOrgao")).toInt(), 26);
  // idOrgao must be a JSON number, not text.
  EXPECT_TRUE(first.value(QStringLiteral("idOrgao")).isDouble());
  EXPECT_EQ(first.value(QStringLiteral("codPasta")).toInt(), 12);
  EXPECT_EQ(first.value(QStringLiteral("siglaOrgao")).toString(), QStringLiteral("TJSP"));
  EXPECT_EQ(first.value(QStringLiteral("tipoProcesso")).toString(), QStringLiteral("CNJ"));
  EXPECT_EQ(first.value(QStringLiteral("numeroProcesso")).toString(), QStringLiteral("1234567-89.2020.8.26.0100"));
  EXPECT_FALSE(first.contains(QStringLiteral("meta")));

  const QJsonObject second = parse(list.lines().at(1)).value(QStringLiteral("pedido")).toObject();
  EXPECT_EQ(second.value(QStringLiteral("siglaOrgao")).toString(), QStringLiteral("TRF\"1"));
  EXPECT_EQ(second.value(QStringLiteral("tipoProcesso")).toString(), QStringLiteral("PROC"));
  EXPECT_EQ(second.value(QStringLiteral("numeroProcesso")).toString(), QString());
  EXPECT_EQ(second.value(QStringLiteral("meta")).toObject().value(QStringLiteral("token")).toString(),
            QStringLiteral("a\nb"));
  EXPECT_FALSE(parse(list.lines().at(2)).value(QStringLiteral("pedido")).toObject().contains(QStringLiteral("meta")));
  EXPECT_FALSE(parse(list.lines().at(3)).value(QStringLiteral("pedido")).toObject().contains(QStringLiteral("meta")));
  for (const QString& line : list.lines())
    EXPECT_FALSE(line.contains(u'\n'));

  // setLines replaces the lines with the given texts and empties the court counts.
  list.setLines({QStringLiteral("credencial 1")});
  EXPECT_EQ(list.lines(), QStringList{QStringLiteral("credencial 1")});
  EXPECT_TRUE(list.courtCounts().isEmpty());
}

TEST(RobotLines, SlotLinesAndTheirRequest)
{
  struct Case {
    QString line;
    int slot;  // 0: not a slot line
    QChar type;
    QString payload;
  };
  // The shown cases take slots 1, 2 and 4 and refuse 0 and 5, a letter before the digit, and a
  // digit alone. The payload is trimmed of blanks, and an empty one is allowed.
  const Case cases[] = {
      {"1P{\"pedido\":{}}", 1, u'P', "{\"pedido\":{}}"},
      {"4D  Consultando TJ  ", 4, u'D', "Consultando TJ"},
      {"2X", 2, u'X', ""},
      {"5P{}", 0, {}, {}},
      {"0R{}", 0, {}, {}},
      {"P1{}", 0, {}, {}},
      {"3", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const auto parsed = parseRobotSlotLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.slot != 0);
    if (!parsed)
      continue;
    EXPECT_EQ(parsed->slot, c.slot);
    EXPECT_EQ(parsed->type, c.type);
    EXPECT_EQ(parsed->payload, c.payload);
  }

  // A pedido is read either bare or inside resposta. idOrgao may be a number or numeric text, and
  // the key is tipoProcesso, a dot and numeroProcesso.
  const RobotPedido fromRequest = readRobotPedido(
      R"({"pedido":{"idOrgao":26,"codPasta":5,"tipoProcesso":"CNJ","numeroProcesso":"1.2"}})");
  EXPECT_EQ(fromRequest.court, 26);
  EXPECT_EQ(fromRequest.folder, 5);
  EXPECT_EQ(fromRequest.key(), QStringLiteral("CNJ.1.2"));
  const RobotPedido fromAnswer =
      readRobotPedido(R"({"resposta":{"tipoResposta":"COMPLETA","pedido":{"idOrgao":"7","codPasta":1,"tipoProcesso":"A","numeroProcesso":"B"}}})");
  EXPECT_EQ(fromAnswer.court, 7);
  EXPECT_EQ(fromAnswer.key(), QStringLiteral("A.B"));
  // Refused: broken JSON, resposta without pedido, idOrgao 0, and a top level that is not an
  // object.
  for (const char* bad : {"{", R"({"resposta":{}})", R"({"pedido":{"idOrgao":0}})", "[]"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(readRobotPedido(QString::fromUtf8(bad)), core::Error);
  }
  // The message is checked only if the call throws; that it throws was checked in the loop above.
  try {
    readRobotPedido(QStringLiteral("{\"resposta\":{}}"));
  } catch (const core::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Resposta inválida. \"pedido\" não identificado."));
  }
}

TEST(RobotAnswers, ReadOnceWithTheirFields)
{
  // idOrgao as text "26" still gives court 26, and a numeric numeroProcesso becomes text in the
  // key. The mixed-case "Completa" counts as complete, and the numeric tipoErro 7 becomes the text
  // "7".
  const RobotAnswer a = RobotAnswer::read(QStringLiteral(R"({"resposta":{
    "pedido": {"idOrgao": "26", "codPasta": 5, "tipoProcesso": "PJ", "numeroProcesso": 4494018},
    "tipoResposta": "Completa", "data": " 2024-01-15T09:30:12.000-03:00 ",
    "meta": {"x": 3},
    "novaChaveConsulta": {"tipoProcesso": "PJE", "numeroProcesso": "0004494-18"},
    "processo": {"andamentos": []},
    "tipoErro": 7, "mensagemErro": "sem erro"}})"));
  EXPECT_EQ(a.court, 26);
  EXPECT_EQ(a.folder, 5);
  EXPECT_EQ(a.key(), QStringLiteral("PJ.4494018"));
  EXPECT_TRUE(a.isComplete());
  EXPECT_FALSE(a.isError());
  // dateText keeps its surrounding blanks, yet `when` is still valid, so the blanks do not stop
  // the date from being parsed.
  EXPECT_EQ(a.dateText, QStringLiteral(" 2024-01-15T09:30:12.000-03:00 "));
  EXPECT_EQ(a.when, QDateTime(QDate(2024, 1, 15), QTime(9, 30, 12)));
  EXPECT_TRUE(a.hasMeta);
  EXPECT_EQ(a.meta.value(QStringLiteral("x")).toInt(), 3);
  EXPECT_EQ(a.newNumber, QStringLiteral("PJE.0004494-18"));
  EXPECT_TRUE(a.lawsuit.value(QStringLiteral("andamentos")).isArray());
  EXPECT_EQ(a.errorType, QStringLiteral("7"));
  EXPECT_EQ(a.errorMessage, QStringLiteral("sem erro"));

  // Without "data" the answer is undated (its writer dates it); a new key
  // without a number is none; "meta" counts only as an object.
  const RobotAnswer error = RobotAnswer::read(QStringLiteral(R"({"resposta":{
    "pedido": {"idOrgao": 7, "numeroProcesso": "1"}, "tipoResposta": "ERRO", "data": "  ",
    "meta": "x", "novaChaveConsulta": {"tipoProcesso": "PJE"}}})"));
  EXPECT_TRUE(error.isError());
  // Blanks-only "data" counts as absent rather than illegible, unlike "ontem" in the refusal cases
  // below.
  EXPECT_FALSE(error.when.isValid());
  EXPECT_FALSE(error.hasMeta);
  EXPECT_TRUE(error.newNumber.isEmpty());
  // With no tipoProcesso the key starts with the dot: ".1".
  EXPECT_EQ(error.key(), QStringLiteral(".1"));
}

// Control characters from the court leave every text of the answer, in
// whatever form the payload carries them; line breaks stay, a tab becomes a
// blank, and text that only looks like an escape is kept as it is.
TEST(RobotAnswers, ControlCharactersLeaveTheTexts)
{
  struct Case {
    const char* text;      // as written inside the JSON string
    const char16_t* read;  // the text the answer gives
  };
  // Texts are shown as written inside the JSON string. NUL, BEL, \f and \b go; a tab becomes a
  // blank; \n and \r stay. C1 characters and DEL go whether escaped or raw UTF-8. A doubled
  // backslash gives literal text that is kept. Accented letters survive raw or escaped.
  const Case cases[] = {
      {"plain text", u"plain text"},
      {"a\\u0000b\\u0007c", u"abc"},
      {"tab\\there", u"tab here"},
      {"feed\\fand\\bback", u"feedandback"},
      {"line\\nbreak\\r\\nkept", u"line\nbreak\r\nkept"},
      {"c1\\u0085\\u009f\\u007f", u"c1"},
      {"raw c1 \xC2\x85 gone", u"raw c1  gone"},
      {"not an escape: \\\\u0007 \\\\t", u"not an escape: \\u0007 \\t"},
      {"acentuação \\u00e7\\u00e3o", u"acentuação ção"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The case text sits in one andamento deep inside processo, so the cleaning must reach nested
    // texts.
    const QString payload = QString::fromUtf8(R"({"resposta":{"pedido":{"idOrgao":7,"numeroProcesso":"1"},)"
                                              R"("processo":{"andamentos":[{"texto":")") +
                            QString::fromUtf8(c.text) + QStringLiteral("\"}]}}}");
    const RobotAnswer a = RobotAnswer::read(payload);
    const QString text = a.lawsuit.value(QStringLiteral("andamentos")).toArray().at(0).toObject().value(
        QStringLiteral("texto")).toString();
    EXPECT_EQ(text, QString::fromUtf16(c.read)) << text.toStdString();
  }
}

TEST(RobotAnswers, MalformedAnswersAreRefusedWithTheReason)
{
  struct Case {
    const char* payload;
    const char* reason;  // the start of the message
  };
  // Cases follow the order of the checks: JSON syntax or non-object top level, resposta as an
  // object, pedido, a non-zero numeric idOrgao (text "TJPE" is refused), numeroProcesso, then a
  // legible date. Only the start of each message is compared, since the JSON reason follows "JSON
  // inválido: ".
  const Case cases[] = {
      {"{resposta", "JSON inválido: "},
      {"[]", "JSON inválido: "},
      {R"({"pedido":{"idOrgao":7,"numeroProcesso":"1"}})", "Resposta inválida. \"resposta\" não identificada."},
      {R"({"resposta":"x"})", "Resposta inválida. \"resposta\" não identificada."},
      {R"({"resposta":{"tipoResposta":"COMPLETA"}})", "Resposta inválida. \"pedido\" não identificado."},
      {R"({"resposta":{"pedido":{"idOrgao":0,"numeroProcesso":"1"}}})",
       "Resposta inválida. \"idOrgao\" não identificado."},
      {R"({"resposta":{"pedido":{"idOrgao":"TJPE","numeroProcesso":"1"}}})",
       "Resposta inválida. \"idOrgao\" não identificado."},
      {R"({"resposta":{"pedido":{"idOrgao":7,"tipoProcesso":"PJ"}}})",
       "Resposta inválida. \"numeroProcesso\" não identificado."},
      {R"({"resposta":{"pedido":{"idOrgao":7,"numeroProcesso":"1"},"data":"ontem"}})",
       "Resposta inválida. Data \"ontem\" ilegível."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    try {
      RobotAnswer::read(QString::fromUtf8(c.payload));
      // Reached only when read did not throw for a malformed payload.
      ADD_FAILURE() << "read";
    } catch (const core::Error& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.reason))) << e.message().toStdString();
    }
  }
}

}  // namespace
