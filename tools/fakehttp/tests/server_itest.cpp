// The fake server against real clients on 127.0.0.1: Qt's HTTP client and
// a bare TCP socket, both driven by the event loop the server shares.
#include "tools/fakehttp/server.h"
#include "tools/fakehttp/testclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using fakehttp::Request;
using fakehttp::Response;
using fakehttp::Server;
using fakehttp::ClientReply;
using fakehttp::fetch;
using fakehttp::spinUntil;

namespace {

// Each test gets a fresh server on a system-chosen port and a fresh client manager.
class ServerTest : public ::testing::Test {
protected:
  // Runs before any fixture is built, so the application exists before the Server and
  // QNetworkAccessManager members are constructed.
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  // An ASSERT in SetUp keeps the test body from running when listening fails.
  void SetUp() override { ASSERT_TRUE(server.listen()) << server.errorString().toStdString(); }

  // Shorthand for fetch() against this server's URL; note the parameter order differs from
  // fetch(), with the time-out before the headers.
  ClientReply send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                   int transferTimeoutMs = 0, const QList<QPair<QByteArray, QByteArray>>& headers = {})
  {
    return fetch(manager, server.url(path), method, body, headers, transferTimeoutMs);
  }

  Server server;
  QNetworkAccessManager manager;
};

}  // namespace

TEST_F(ServerTest, CannedAnswersHandlersAndJournal)
{
  // A canned answer with an extra header; withLastModified goes through httpDate.
  server.route("GET", QStringLiteral("/a"),
               Response::text(201, "canned").withHeader("X-Extra", "1").withLastModified(
                   QDateTime(QDate(2024, 1, 15), QTime(12, 0, 5), QTimeZone::utc())));
  server.route("POST", QStringLiteral("/echo"), [](const Request& r) {
    return Response::text(200, r.method + ' ' + r.query.queryItemValue(QStringLiteral("k")).toUtf8() + ' ' +
                                   r.header("X-Who") + ' ' + r.body);
  });

  const ClientReply a = send("GET", QStringLiteral("/a"));
  EXPECT_EQ(a.status, 201);
  EXPECT_EQ(a.body, "canned");
  EXPECT_EQ(a.header("X-Extra"), "1");
  // 12:00:05 UTC on 15 January 2024, in the HTTP date form with the weekday.
  EXPECT_EQ(a.header("Last-Modified"), "Mon, 15 Jan 2024 12:00:05 GMT");

  // "k=v%C3%A9" is UTF-8 percent-encoding: the handler gets "vé" decoded and encodes it back to
  // UTF-8 for the body.
  const ClientReply e = send("POST", QStringLiteral("/echo?k=v%C3%A9"), "payload", 0, {{"X-Who", "me"}});
  EXPECT_EQ(e.status, 200);
  EXPECT_EQ(e.body, QStringLiteral("POST vé me payload").toUtf8());

  const ClientReply missing = send("GET", QStringLiteral("/echo"));  // wrong method: no route
  EXPECT_EQ(missing.status, 404);

  // Three entries, the unmatched GET included, because the server journals before routing.
  ASSERT_EQ(server.journal().size(), 3);
  const Request& j = server.journal()[1];
  EXPECT_EQ(j.method, "POST");
  EXPECT_EQ(j.path, QStringLiteral("/echo"));
  EXPECT_EQ(j.query.queryItemValue(QStringLiteral("k")), QStringLiteral("vé"));
  EXPECT_EQ(j.header("x-who"), "me");
  EXPECT_EQ(j.body, "payload");
  EXPECT_EQ(server.journal()[2].method, "GET");
}

TEST_F(ServerTest, ExactRoutesBeatPrefixesAndLaterRoutesReplaceEarlier)
{
  // Two prefixes of different lengths and methods, then the same exact route twice.
  server.routePrefix("GET", QStringLiteral("/f/"), [](const Request&) { return Response::text(200, "short prefix"); });
  server.routePrefix("*", QStringLiteral("/f/deep/"), [](const Request&) { return Response::text(200, "long prefix"); });
  server.route("GET", QStringLiteral("/f/x"), Response::text(200, "first"));
  // Replaces "first", since method, path and kind are the same.
  server.route("GET", QStringLiteral("/f/x"), Response::text(200, "exact"));
  // The fallback receives the request, so it can echo the path under its own status.
  server.setFallback([](const Request& r) { return Response::text(418, r.path.toUtf8()); });

  // The exact route beats the "/f/" prefix that also matches.
  EXPECT_EQ(send("GET", QStringLiteral("/f/x")).body, "exact");
  EXPECT_EQ(send("GET", QStringLiteral("/f/y")).body, "short prefix");
  // "*" takes DELETE; "/f/" accepts only GET and is shorter anyway.
  EXPECT_EQ(send("DELETE", QStringLiteral("/f/deep/z")).body, "long prefix");
  const ClientReply other = send("GET", QStringLiteral("/elsewhere"));
  EXPECT_EQ(other.status, 418);
  EXPECT_EQ(other.body, "/elsewhere");
}

TEST_F(ServerTest, KeptAliveConnectionAnswersInTurn)
{
  server.route("GET", QStringLiteral("/n"), [](const Request& r) { return Response::text(200, r.header("X-N")); });
  // Sequential requests on one manager; each header value must come back in its own answer,
  // showing the answers stay in turn.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(send("GET", QStringLiteral("/n"), {}, 0, {{"X-N", QByteArray::number(i)}}).body, QByteArray::number(i));
  EXPECT_EQ(server.openConnections(), 1);  // the client reused one connection
}

TEST_F(ServerTest, CutAnswerEndsTheConnectionMidBody)
{
  // The client is promised 100 body bytes, but the connection closes after 10, so it reports an
  // error.
  server.route("GET", QStringLiteral("/cut"), Response::text(200, QByteArray(100, 'x')).cut(10));
  const ClientReply r = send("GET", QStringLiteral("/cut"));
  EXPECT_NE(r.error, QNetworkReply::NoError);
  // At most the 10 bytes that were sent; the client may hand over fewer on error.
  EXPECT_LE(r.body.size(), 10);
}

TEST_F(ServerTest, StalledRequestIsJournalledAndNeverAnswered)
{
  server.route("GET", QStringLiteral("/stall"), Response::stalled());
  // A 300 ms transfer time-out ends the wait, since the server never answers.
  const ClientReply r = send("GET", QStringLiteral("/stall"), {}, 300);
  EXPECT_EQ(r.error, QNetworkReply::OperationCanceledError);  // the client's own time-out
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(server.journal().size(), 1);
  EXPECT_EQ(server.journal()[0].path, QStringLiteral("/stall"));
}

TEST_F(ServerTest, DrippedBodyArrivesInPieces)
{
  // 20 bytes sent 8 at a time every 150 ms: pieces of 8, 8 and 4.
  const QByteArray body = "0123456789ABCDEFGHIJ";
  server.route("GET", QStringLiteral("/drip"), Response::text(200, body).dripped(8, 150));

  QTcpSocket socket;
  QByteArray received;
  QList<qsizetype> arrivals;  // bytes per read, after the head
  // Counts body bytes per read; the read that completes the head counts only what follows the
  // blank line.
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
    const QByteArray now = socket.readAll();
    const bool headSeen = received.contains("\r\n\r\n");
    received += now;
    if (headSeen)
      arrivals.append(now.size());
    else if (const qsizetype end = received.indexOf("\r\n\r\n"); end >= 0 && received.size() > end + 4)
      arrivals.append(received.size() - end - 4);
  });
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  // The test waits for the socket to disconnect, and "Connection: close" makes the server end the
  // connection after its answer.
  socket.write("GET /drip HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));

  ASSERT_TRUE(received.endsWith("\r\n\r\n" + body)) << received.toStdString();
  EXPECT_TRUE(received.contains("Content-Length: 20\r\n"));
  // At least two reads show the body did not arrive all at once.
  ASSERT_GE(arrivals.size(), 2);
  // 16 allows two pieces to be merged into one read, but not the whole 20-byte body.
  for (qsizetype n : arrivals)
    EXPECT_LE(n, 16);  // never the whole body at once
}

TEST_F(ServerTest, MalformedRequestGets400AndClose)
{
  QTcpSocket socket;
  QByteArray received;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  socket.connectToHost(QHostAddress::LocalHost, server.port());
  // No version, so the parser refuses the request line.
  socket.write("NONSENSE\r\n\r\n");
  ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(received.startsWith("HTTP/1.1 400 Bad Request\r\n")) << received.toStdString();
  // A refused request never reaches answer(), so nothing is journalled.
  EXPECT_TRUE(server.journal().isEmpty());
}

TEST_F(ServerTest, ListensOnAGivenPort)
{
  // Kept on the heap so it can be destroyed mid-test to free its port.
  auto first = std::make_unique<Server>();
  ASSERT_TRUE(first->listen());
  const quint16 chosen = first->port();
  Server other;
  EXPECT_FALSE(other.listen(chosen));  // taken
  // Destroying the server releases the port for the other one.
  first.reset();
  ASSERT_TRUE(other.listen(chosen));
  EXPECT_EQ(other.port(), chosen);
  other.route("GET", QStringLiteral("/p"), Response::text(200, "here"));
  // fetch with its defaults: GET, no body, no headers, no time-out.
  EXPECT_EQ(fetch(manager, other.url(QStringLiteral("/p"))).body, "here");
}
