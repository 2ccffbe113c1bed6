// Request framing: pieces, several requests on one connection, chunked
// bodies, proxy-form targets, and malformed input.
#include "tools/fakehttp/requestparser.h"

#include <gtest/gtest.h>

using fakehttp::Request;
using fakehttp::RequestParser;

namespace {

// Takes every complete request the parser holds; next() yields nothing once only a partial request
// is left.
QList<Request> parseAll(RequestParser& p)
{
  QList<Request> out;
  while (auto r = p.next())
    out.append(*r);
  return out;
}

}  // namespace

TEST(RequestParser, RequestsArriveInAnyPieces)
{
  const QByteArray wire =
      "POST /svc/a%20b?x=1&y=two HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nX-Test:  v  \r\n\r\nhello"
      "GET /next HTTP/1.1\r\nHost: h\r\n\r\n";
  // Pieces of 1 and 7 bytes split the head, the CRLFs and the body at every kind of boundary, and
  // 7 leaves a shorter last piece. The whole wire puts two requests in one append.
  for (qsizetype piece : {qsizetype(1), qsizetype(7), wire.size()}) {
    SCOPED_TRACE(piece);
    RequestParser p;
    QList<Request> got;
    for (qsizetype at = 0; at < wire.size(); at += piece) {
      p.append(wire.mid(at, piece));
      got += parseAll(p);
    }
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].method, "POST");
    // The path comes back percent-decoded, with the query split off.
    EXPECT_EQ(got[0].path, QStringLiteral("/svc/a b"));
    EXPECT_EQ(got[0].query.queryItemValue(QStringLiteral("y")), QStringLiteral("two"));
    // Header names match ignoring case, and the value loses the spaces around it.
    EXPECT_EQ(got[0].header("x-test"), "v");
    EXPECT_EQ(got[0].body, "hello");
    EXPECT_EQ(got[1].path, QStringLiteral("/next"));
    EXPECT_TRUE(got[1].body.isEmpty());
    EXPECT_FALSE(p.bad());
  }
}

TEST(RequestParser, ChunkedBodyAndProxyTarget)
{
  RequestParser p;
  // Chunk sizes are hex, and the ";ext=1" extension and the trailer are skipped: 4 + 5 bytes give
  // "Wikipedia".
  p.append("PUT http://files.example:8080/plx2/x.txt?q=1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
           "4;ext=1\r\nWiki\r\n5\r\npedia\r\n0\r\nTrailer: t\r\n\r\n");
  const auto r = p.next();
  ASSERT_TRUE(r);
  // The proxy form keeps the whole target, but path and query are taken from the URL inside it.
  EXPECT_EQ(r->target, "http://files.example:8080/plx2/x.txt?q=1");
  EXPECT_EQ(r->path, QStringLiteral("/plx2/x.txt"));
  EXPECT_EQ(r->query.queryItemValue(QStringLiteral("q")), QStringLiteral("1"));
  EXPECT_EQ(r->body, "Wikipedia");
}

TEST(RequestParser, MalformedInputIsRefused)
{
  const QByteArray cases[] = {
      "GET /\r\n\r\n",                                           // no version
      "GET / FTP/1.0\r\n\r\n",                                   // not HTTP/1.x
      "GET / HTTP/1.1\r\nno colon here\r\n\r\n",                 // bad header
      "POST / HTTP/1.1\r\nContent-Length: -3\r\n\r\n",           // bad length
      "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",  // bad chunk size
  };
  for (const QByteArray& wire : cases) {
    SCOPED_TRACE(wire.toStdString());
    RequestParser p;
    p.append(wire);
    // Each case is refused outright rather than waiting for more bytes, and bad() stays set.
    EXPECT_FALSE(p.next());
    EXPECT_TRUE(p.bad());
  }
}

TEST(RequestParser, HeaderWithoutEndIsBoundedAndIncompleteBodyWaits)
{
  RequestParser big;
  // A header line as long as the limit, with no blank line after it: the head can no longer fit,
  // so the parser gives up instead of buffering without end.
  big.append("GET / HTTP/1.1\r\nX: " + QByteArray(RequestParser::kMaxHeaderBytes, 'a'));
  EXPECT_FALSE(big.next());
  EXPECT_TRUE(big.bad());

  RequestParser partial;
  // Five of the ten announced body bytes make no request yet, but no error either.
  partial.append("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n12345");
  EXPECT_FALSE(partial.next());
  EXPECT_FALSE(partial.bad());
  partial.append("67890");
  const auto r = partial.next();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "1234567890");
}
