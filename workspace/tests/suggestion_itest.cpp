// The court-suggestion client against the fake-services program: the
// request it sends (headers, encoded values), the gzip answer decoded, and
// every failure - no service, an HTTP error, an answer that is not JSON, no
// answer within the time-out - logged once and giving an empty list.
#include "suggestion_fixture.h"

#include "tools/fakehttp/testclient.h"

#include <QTcpServer>

using namespace workspace;
using workspace::test::SuggestionService;

namespace {

class SuggestionRequest : public ::testing::Test {
protected:
  // QNetworkAccessManager needs a Qt application object, so one is ensured once for the suite
  // before any fixture member is built.
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  // Builds a fresh client on the shared manager and the service's address. Its log callback
  // appends to `log`, so a test can count the lines one query wrote. The failure test passes 400
  // ms so the scripted slow answer ends it quickly.
  SuggestionClient client(int timeoutMs = 1500)
  {
    return SuggestionClient(network, service.settings(timeoutMs), [this](const QString& line) { log << line; });
  }

  // Each test gets its own service, so its temporary fixture folder and request journal start
  // empty.
  SuggestionService service;
  QNetworkAccessManager network;
  QStringList log;
};

}  // namespace

TEST_F(SuggestionRequest, AsksWithJsonAndGzipAndReadsTheAnswer)
{
  // The service is started inside each test, so a start failure prints the process's own error
  // text.
  ASSERT_TRUE(service.start()) << service.process.error().toStdString();
  // The fixture answers this number with three entries, in this order: TJSP type 01, TJSP type 02,
  // TRF3 type 01.
  const QList<Suggestion> answers = client().query(QStringLiteral("0001234-71.2024.8.26.0100"));
  ASSERT_EQ(answers.size(), 3);
  EXPECT_EQ(answers[0], (Suggestion{QStringLiteral("0001234-71.2024.8.26.0100"), QStringLiteral("TJSP"),
                                    QStringLiteral("01"), QStringLiteral("Primeiro Grau")}));
  EXPECT_EQ(answers[2].descricao, QStringLiteral("Processo Eletrônico"));
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

  // The journal is the file the fake-services program writes. requests() keeps only the calls to
  // the pedidos path, so this count is the number of suggestion queries sent.
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(SuggestionService::header(requests[0], "Accept"), QStringLiteral("application/json"));
  // The service answered compressed, and the answer above was read from it.
  EXPECT_EQ(SuggestionService::header(requests[0], "Accept-Encoding"), QStringLiteral("gzip"));
  // With no court given, the target carries the numero item alone.
  EXPECT_EQ(requests[0].value(QStringLiteral("target")).toString(),
            QStringLiteral("/orgaos/v1/pedidos?numero=0001234-71.2024.8.26.0100"));
}

TEST_F(SuggestionRequest, CourtFilterAndTypedCharactersArriveAsTyped)
{
  ASSERT_TRUE(service.start()) << service.process.error().toStdString();
  auto c = client();
  // Only the TRF3 entry comes back, which shows that the court filter reached the service.
  const QList<Suggestion> trf = c.query(QStringLiteral("00012347120248260100"), QStringLiteral("TRF3"));
  ASSERT_EQ(trf.size(), 1);
  EXPECT_EQ(trf[0].orgao, QStringLiteral("TRF3"));

  // Each of these characters would split, end or alter a query if sent raw: slash, space,
  // ampersand, equals, plus, percent and hash.
  const QString number = QStringLiteral("12/34 5&orgao=X+y%41#z");
  const QString court = QStringLiteral("TRT 2ª&a=b");
  // The fixture has no entry for this number, so the answer is an empty list, not a failure. The
  // empty log checked next confirms that.
  EXPECT_TRUE(c.query(number, court).isEmpty());
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(SuggestionService::queryValue(requests[0], "orgao"), QStringLiteral("TRF3"));
  const QJsonObject odd = requests[1];
  EXPECT_EQ(SuggestionService::queryValue(odd, "numero"), number);
  EXPECT_EQ(SuggestionService::queryValue(odd, "orgao"), court);
  // Two query items mean the embedded "&orgao=X" and "&a=b" did not become extra items.
  EXPECT_EQ(odd.value(QStringLiteral("query")).toObject().size(), 2);
  const QString target = odd.value(QStringLiteral("target")).toString();
  for (const QChar raw : {u' ', u'#', u'+', u'ª'})
    EXPECT_FALSE(target.contains(raw)) << target.toStdString();
}

TEST_F(SuggestionRequest, FailuresAreLoggedAndGiveNothing)
{
  ASSERT_TRUE(service.start()) << service.process.error().toStdString();
  // Each case is one of the fixture's scripted "falha" entries: an HTTP 500, a body that is not
  // JSON, and an answer slower than the time-out.
  const struct {
    const char* number;
    const char* reason;  // part of the log line
  } cases[] = {
      {"0000500-00.2024.8.26.0100", "HTTP 500"},
      {"0000666-00.2024.8.26.0100", "resposta inválida"},
      {"0000777-00.2024.8.26.0100", "Serviço não respondeu em 400 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    log.clear();
    // The 400 ms given here is the figure the slow case's log line must name. A new client per
    // case keeps the cases apart.
    EXPECT_TRUE(client(400).query(QString::fromLatin1(c.number)).isEmpty());
    // Each failure must log exactly one line.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Erro acessando serviço pra sugestâo de cadastro-número ")));
    EXPECT_TRUE(log[0].contains(QString::fromUtf8(c.reason))) << log[0].toStdString();
  }
}

TEST_F(SuggestionRequest, NoServiceIsAFailure)
{
  // A port nobody listens on.
  QTcpServer probe;
  // Listening and then closing frees a local port the system picked, so the request finds nothing
  // listening there.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  // No fake service was started in this test, so the client is built by hand on that dead port.
  SuggestionClient down(network, {QUrl(QStringLiteral("http://127.0.0.1:%1/orgaos/v1").arg(port)), 1500},
                        [this](const QString& line) { log << line; });
  EXPECT_TRUE(down.query(QStringLiteral("0001234-71.2024.8.26.0100")).isEmpty());
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("Erro acessando serviço pra sugestâo de cadastro-número ")));
}
