// The program's own HTTP client over the real libKanbrel2.so, against the
// error-report route of fake-services (in this process): the POST's body as
// the service received it, the 4998-character cut, a failing service.
#include "update/plugin/httpcliente.h"
#include "update/plugin/kanbrel2library.h"

#include "tools/fake-services/services.h"
#include "tools/fakehttp/server.h"
#include "tools/fakehttp/testclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace update {
namespace {

TEST(HttpCliente, PostsToTheErrorReportRoute)
{
  fakehttp::ensureApplication();
  QTemporaryDir program, fixtures;
  ASSERT_TRUE(QFile::link(QStringLiteral(KANBREL2_LIBRARY), program.filePath(QStringLiteral("libKanbrel2.so"))));
  const std::unique_ptr<Kanbrel2Library> library = Kanbrel2Library::load(program.path(), nullptr, {});
  ASSERT_NE(library, nullptr);
  fakehttp::Server server;
  ASSERT_TRUE(server.listen());
  fakeservices::registerAll(server, {fixtures.path() + u'/'});
  const QUrl url = server.url(QStringLiteral("/controlePlx2/servlet/ErroConsulta"));

  HttpCliente client(*library);
  std::optional<int> status;
  const auto post = [&](const QByteArray& body) {
    status.reset();
    client.post(url, body, [&](int s, const QString&, const QByteArray&) { status = s; });
    EXPECT_TRUE(client.running());
    EXPECT_TRUE(fakehttp::spinUntil([&] { return status.has_value(); }));
    return status.value_or(-1);
  };
  EXPECT_EQ(post("usuario=escritorio\r\norgao=26\r\n"), 0);
  EXPECT_FALSE(client.running());
  ASSERT_EQ(server.journal().size(), 1);
  EXPECT_EQ(server.journal()[0].method, "POST");
  EXPECT_EQ(server.journal()[0].body, "usuario=escritorio\r\norgao=26\r\n");

  EXPECT_EQ(post(QByteArray(6000, 'z')), 0);
  EXPECT_EQ(server.journal().last().body.size(), HttpCliente::kMaxBody);

  // The service fails: Kanbrel2's status comes back.
  QDir().mkpath(fixtures.filePath(QStringLiteral("controle")));
  QFile fail(fixtures.filePath(QStringLiteral("controle/erroconsulta.status")));
  ASSERT_TRUE(fail.open(QIODevice::WriteOnly));
  fail.write("503");
  fail.close();
  EXPECT_EQ(post("x"), 4);
}

}  // namespace
}  // namespace update
