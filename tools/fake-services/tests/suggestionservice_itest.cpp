// The court-suggestion service of the fake-services program: answers by
// number whatever its separators, the court filter, the scripted failures
// and the gzip answer for clients that accept it.
#include "tools/fake-services/fakeservicesprocess.h"

#include "tools/fakehttp/testclient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using fakehttp::fetch;
using fakeservices::FakeServicesProcess;

namespace {

// Key separators do not matter because keys are compared by digits and letters only. "500", "666"
// and "777" select the scripted failures, and the real number has three answers across two courts.
const char kFixture[] = R"({
  "0001234-56.2024.8.26.0100": [
    {"numero": "0001234-56.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "01", "descricao": "primeiro grau"},
    {"numero": "0001234-56.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "02", "descricao": "segundo grau"},
    {"numero": "0001234-56.2024.8.26.0100", "orgao": "TRT 2ª", "tipoConsulta": "01", "descricao": "trabalhista"}
  ],
  "500": {"falha": "500"},
  "666": {"falha": "json"},
  "777": {"falha": "lento"}
})";

// Each test gets a fresh temporary fixture folder and its own service process, started in SetUp.
class SuggestionServiceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    const QString fixtures = dir.filePath(QStringLiteral("fixtures")) + u'/';
    QDir().mkpath(fixtures + QStringLiteral("orgaos"));
    QFile f(fixtures + QStringLiteral("orgaos/sugestoes.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kFixture);
    // Closing writes the fixture to disk before the process starts; the service reads the file
    // again at each request anyway.
    f.close();
    ASSERT_TRUE(services.start(fixtures)) << services.error().toStdString();
  }

  // Both values are percent-encoded before being added. A court like "TRT 2ª", with a space and a
  // non-ASCII letter, therefore arrives encoded, and the service's full decoding gives back the
  // original text to compare.
  QUrl url(const QString& number, const QString& court = {}) const
  {
    QUrl u = services.url(QStringLiteral("/orgaos/v1/pedidos"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("numero"), QString::fromLatin1(QUrl::toPercentEncoding(number)));
    if (!court.isEmpty())
      q.addQueryItem(QStringLiteral("orgao"), QString::fromLatin1(QUrl::toPercentEncoding(court)));
    u.setQuery(q);
    return u;
  }

  // The courts and types of an answer: "TJSP/01", ...
  static QStringList pairs(const QByteArray& body)
  {
    // Keeps the order of the answer, so comparing with a list also checks that entries come back
    // in fixture order.
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(body).array())
      out << v[QStringLiteral("orgao")].toString() + u'/' + v[QStringLiteral("tipoConsulta")].toString();
    return out;
  }

  QTemporaryDir dir;
  FakeServicesProcess services;
  QNetworkAccessManager manager;
};

}  // namespace

TEST_F(SuggestionServiceTest, AnswersByNumberWhateverItsSeparatorsAndFiltersByCourt)
{
  const QStringList all{QStringLiteral("TJSP/01"), QStringLiteral("TJSP/02"), QStringLiteral("TRT 2ª/01")};
  // Both spellings reduce to the same key, 00012345620248260100, so both must give all three
  // entries.
  for (const char* number : {"0001234-56.2024.8.26.0100", "00012345620248260100"}) {
    SCOPED_TRACE(number);
    const auto r = fetch(manager, url(QString::fromLatin1(number)));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(pairs(r.body), all);
  }
  EXPECT_EQ(pairs(fetch(manager, url(QStringLiteral("00012345620248260100"), QStringLiteral("TRT 2ª"))).body),
            QStringList{QStringLiteral("TRT 2ª/01")});
  // The court filter compares whole names: "TJ" matches neither "TJSP" nor "TRT 2ª", so the answer
  // is an empty array.
  EXPECT_EQ(fetch(manager, url(QStringLiteral("00012345620248260100"), QStringLiteral("TJ"))).body, "[]");
  // A number the fixture does not name gives "[]", not an error status.
  EXPECT_EQ(fetch(manager, url(QStringLiteral("9999"))).body, "[]");
}

TEST_F(SuggestionServiceTest, ScriptedFailures)
{
  EXPECT_EQ(fetch(manager, url(QStringLiteral("500"))).status, 500);

  // The "json" failure keeps status 200, so only parsing the body reveals the failure.
  const auto bad = fetch(manager, url(QStringLiteral("666")));
  EXPECT_EQ(bad.status, 200);
  QJsonParseError error;
  QJsonDocument::fromJson(bad.body, &error);
  EXPECT_NE(error.error, QJsonParseError::NoError);

  // The stalled request never gets an answer, so fetch reports no status and a network error
  // instead.
  const auto slow = fetch(manager, url(QStringLiteral("777")), "GET", {}, {}, 300);
  EXPECT_EQ(slow.status, 0);
  EXPECT_NE(slow.error, QNetworkReply::NoError);
}

TEST_F(SuggestionServiceTest, GzipOnlyForClientsThatAcceptIt)
{
  // A header set by hand: Qt leaves the body as it came.
  const auto zipped = fetch(manager, url(QStringLiteral("00012345620248260100")), "GET", {},
                            {{QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip")}});
  EXPECT_EQ(zipped.header("Content-Encoding"), "gzip");
  ASSERT_GE(zipped.body.size(), 2);
  // Every gzip stream starts with the bytes 1f 8b, so this shows the body was compressed rather
  // than left as JSON.
  EXPECT_EQ(zipped.body.left(2), QByteArray("\x1f\x8b"));

  // "identity" does not contain "gzip", so the service sends the JSON as it is and all three
  // entries parse.
  const auto plain = fetch(manager, url(QStringLiteral("00012345620248260100")), "GET", {},
                           {{QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")}});
  EXPECT_TRUE(plain.header("Content-Encoding").isEmpty());
  EXPECT_EQ(pairs(plain.body).size(), 3);
}
