// The court-suggestion client apart from the network: the address it asks
// (every query value percent-encoded), the strict reading of the answer and
// the gzip decoder.
#include "workspace/registration/suggestionclient.h"

#include "tools/fakehttp/testclient.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace workspace;

namespace {

// gzip of [{"numero":"1","orgao":"TJSP","tipoConsulta":"01","descricao":"x"}]
const QByteArray kZipped = QByteArray::fromRawData(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x8b\xae\x56\xca\x2b\xcd\x4d\x2d\xca\x57\xb2\x52\x32\x54\xd2\x51"
    "\xca\x2f\x4a\x4f\x04\xb1\x43\xbc\x82\x03\x80\xdc\x92\xcc\x82\x7c\xe7\xfc\xbc\xe2\xd2\x9c\x92\x44\xa0\xa8"
    "\x01\x48\x49\x4a\x6a\x71\x72\x51\x66\x32\x58\x59\x85\x52\x6d\x2c\x00\xdb\xfd\xfa\x35\x43\x00\x00\x00",
    77);

}  // namespace

TEST(SuggestionClient, AddressEncodesEveryQueryValue)
{
  // The client is only asked for its address. No request is sent, and the empty `{}` log callback
  // is never needed.
  fakehttp::ensureApplication();
  QNetworkAccessManager network;
  // The base ends in a slash, and the expected address has one slash before "pedidos", so the
  // client joins the path without doubling it.
  SuggestionClient client(network, {QUrl(QStringLiteral("https://servicos.example.org/orgaos/v1/")), 1000}, {});

  EXPECT_EQ(client.requestUrl(QStringLiteral("0001234-71.2024.8.26.0100")).toString(QUrl::FullyEncoded),
            QStringLiteral("https://servicos.example.org/orgaos/v1/pedidos?numero=0001234-71.2024.8.26.0100"));

  // These are the same awkward characters the integration test sends over the wire.
  const QString number = QStringLiteral("12/34 5&orgao=X+y%41#z");
  const QString court = QStringLiteral("TRT 2ª&a=b");
  const QUrl url = client.requestUrl(number, court);
  const QString sent = url.toString(QUrl::FullyEncoded);
  // Each reserved character is percent-encoded: space %20, slash %2F, ampersand %26, equals %3D,
  // plus %2B, hash %23. The percent itself becomes %25, giving %2541. "ª" becomes its two UTF-8
  // bytes, %C2%AA.
  EXPECT_EQ(sent, QStringLiteral("https://servicos.example.org/orgaos/v1/pedidos"
                                 "?numero=12%2F34%205%26orgao%3DX%2By%2541%23z&orgao=TRT%202%C2%AA%26a%3Db"));
  // What a server reads back is what was typed.
  const QUrlQuery back(url);
  // Fully decoding the query gives back exactly the typed text, so no character was lost or
  // double-encoded.
  EXPECT_EQ(back.queryItemValue(QStringLiteral("numero"), QUrl::FullyDecoded), number);
  EXPECT_EQ(back.queryItemValue(QStringLiteral("orgao"), QUrl::FullyDecoded), court);
  EXPECT_EQ(back.queryItems().size(), 2);
}

TEST(SuggestionClient, AnswersAreReadStrictly)
{
  // An unknown key ("extra") is ignored and an empty descricao is accepted; only the four named
  // fields are required.
  const auto good = SuggestionClient::parse(
      R"([{"numero":"1","orgao":"TJSP","tipoConsulta":"01","descricao":"a","extra":3},
          {"numero":"1","orgao":"TRF3","tipoConsulta":"02","descricao":""}])");
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, (QList<Suggestion>{{QStringLiteral("1"), QStringLiteral("TJSP"), QStringLiteral("01"), QStringLiteral("a")},
                                      {QStringLiteral("1"), QStringLiteral("TRF3"), QStringLiteral("02"), QString()}}));
  // An empty array is a valid answer. The optional holds an empty list, which is distinct from the
  // empty optional of a failure.
  const auto empty = SuggestionClient::parse("[]");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isEmpty());

  // For empty and truncated bodies only the "resposta inválida: " prefix is checked. The other
  // cases name the item counted from 1 and the missing field. A number where text is expected, or
  // a null, counts as missing.
  const struct {
    const char* body;
    const char* why;
  } bad[] = {
      {"", "resposta inválida: "},
      {"[{\"numero\": \"corte", "resposta inválida: "},
      {"{\"numero\":\"1\"}", "resposta inválida: não é uma lista"},
      {"[1]", "resposta inválida: item 1 sem o campo numero"},
      {R"([{"numero":"1","orgao":"TJSP","tipoConsulta":"01","descricao":"a"},{"numero":"1","orgao":"TJSP","descricao":"a"}])",
       "resposta inválida: item 2 sem o campo tipoConsulta"},
      {R"([{"numero":1,"orgao":"TJSP","tipoConsulta":"01","descricao":"a"}])", "resposta inválida: item 1 sem o campo numero"},
      {R"([{"numero":"1","orgao":null,"tipoConsulta":"01","descricao":"a"}])", "resposta inválida: item 1 sem o campo orgao"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.body);
    QString error;
    // On failure, parse returns an empty optional and writes the reason through the pointer.
    EXPECT_FALSE(SuggestionClient::parse(c.body, &error));
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.why))) << error.toStdString();
  }
}

TEST(SuggestionClient, GzipDecoder)
{
  const auto data = SuggestionClient::gunzip(kZipped);
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, QByteArray(R"([{"numero":"1","orgao":"TJSP","tipoConsulta":"01","descricao":"x"}])"));
  // Keeping only the first 40 of the 77 bytes leaves a truncated stream, which must be rejected.
  EXPECT_FALSE(SuggestionClient::gunzip(kZipped.left(40)));                      // cut short
  // Plain JSON lacks the gzip header, so it is rejected instead of passed through.
  EXPECT_FALSE(SuggestionClient::gunzip(QByteArray(R"([{"numero":"1"}])")));      // not gzip
  QByteArray damaged = kZipped;
  // Bits of one byte inside the stream are flipped. The decoder must report failure instead of
  // returning different bytes.
  damaged[30] = char(damaged[30] ^ 0x55);
  EXPECT_FALSE(SuggestionClient::gunzip(damaged));
}

TEST(SuggestionClient, FailureLine)
{
  // failureLine puts the fixed message text before the reason. The integration tests match that
  // prefix with startsWith.
  EXPECT_EQ(SuggestionClient::failureLine(QStringLiteral("HTTP 500 Internal Server Error")),
            QStringLiteral("Erro acessando serviço pra sugestâo de cadastro-número HTTP 500 Internal Server Error"));
}
