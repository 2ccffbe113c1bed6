// Routing, the journal and accepting connections.
#include "tools/fakehttp/server.h"

#include "tools/fakehttp/connection.h"
#include "tools/fakehttp/testclient.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace fakehttp {

// Runs before the members are destroyed, and before ~QObject deletes the children, so the
// direct-child connections are torn down while routes_, journal_ and openConnections_ still exist.
// Each connection's destroyed signal can still decrement the counter.
Server::Server(QObject* parent) : QObject(parent)
{
  connect(&tcp_, &QTcpServer::newConnection, this, &Server::acceptConnections);
}

Server::~Server()
{
  // Connections first, while the server they report to is still whole.
  qDeleteAll(findChildren<Connection*>(QString(), Qt::FindDirectChildrenOnly));
}

bool Server::listen(quint16 port) { return tcp_.listen(QHostAddress::LocalHost, port); }

QUrl Server::url(const QString& path) const
{
  QUrl u;
  u.setScheme(QStringLiteral("http"));
  u.setHost(QStringLiteral("127.0.0.1"));
  u.setPort(port());
  // A path without '?' gives -1, and left(-1) keeps the whole string. "/q?a=1" splits into path
  // "/q" and query "a=1".
  const qsizetype mark = path.indexOf(u'?');
  u.setPath(path.left(mark));
  if (mark >= 0)
    u.setQuery(path.mid(mark + 1));
  return u;
}

void Server::addRoute(Route route)
{
  // The same method, path and kind count as the same route, so a later route replaces the earlier
  // one instead of sitting behind it.
  routes_.removeIf([&](const Route& r) {
    return r.method == route.method && r.path == route.path && r.prefix == route.prefix;
  });
  routes_.append(std::move(route));
}

void Server::route(const QByteArray& method, const QString& path, Response canned)
{
  // The canned response is captured by value, so every matching request gets the same answer.
  addRoute({method, path, false, [canned](const Request&) { return canned; }});
}

void Server::route(const QByteArray& method, const QString& path, Handler handler)
{
  addRoute({method, path, false, std::move(handler)});
}

void Server::routePrefix(const QByteArray& method, const QString& prefix, Handler handler)
{
  addRoute({method, prefix, true, std::move(handler)});
}

Response Server::answer(const Request& request)
{
  // Journalled and observed before routing, so unmatched and stalled requests appear too.
  journal_.append(request);
  if (observer_)
    observer_(request);
  const Route* best = nullptr;
  for (const Route& r : routes_) {
    if (r.method != "*" && r.method != request.method)
      continue;
    if (r.prefix ? !request.path.startsWith(r.path) : request.path != r.path)
      continue;
    // The first exact match beats any prefix and any later exact match. Among prefixes only a
    // strictly longer one replaces the current best, so ties keep the earlier one: for
    // "/f/deep/z", "/f/deep/" (8) replaces "/f/" (3).
    if (!best || (best->prefix && !r.prefix) || (best->prefix && r.prefix && r.path.size() > best->path.size()))
      best = &r;
  }
  if (best)
    return best->handler(request);
  return fallback_ ? fallback_(request) : Response::notFound();
}

void Server::acceptConnections()
{
  // One newConnection signal may stand for several pending sockets, so the queue is drained until
  // it is empty.
  while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
    ++openConnections_;
    auto* c = new Connection(socket, *this);
    // The counter goes down when the connection object is destroyed, not when its socket closes.
    connect(c, &QObject::destroyed, this, [this] { --openConnections_; });
  }
}

bool Server::waitForRequests(qsizetype count, int timeoutMs)
{
  // Compares the journal's total size, so after clearJournal() the count starts again from zero.
  return spinUntil([&] { return journal_.size() >= count; }, timeoutMs);
}

}  // namespace fakehttp
