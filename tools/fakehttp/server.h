// The fake HTTP server: listens on 127.0.0.1, answers each request from its
// routes and keeps a journal of every request it received.
//
// Routes are a method ("GET", or "*" for any) and a path: an exact path, or
// a prefix ("/plx2/" matches "/plx2/orgaos.xml"). Exact routes win over
// prefix routes, the longer prefix wins over the shorter, and a route added
// later replaces an earlier one with the same method and path. A request no
// route takes gets the fallback answer (404 unless set).
//
// Single thread: the server, its connections and its callers share the
// thread's event loop; tests let it run by spinning an event loop (as a
// blocking client does) or through waitForRequests().
#pragma once

#include "tools/fakehttp/request.h"
#include "tools/fakehttp/response.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>

namespace fakehttp {

using Handler = std::function<Response(const Request&)>;

class Server : public QObject {
  Q_OBJECT

public:
  explicit Server(QObject* parent = nullptr);
  ~Server() override;

  // Listens on 127.0.0.1; port 0 lets the system choose a free one.
  bool listen(quint16 port = 0);
  // Stops listening; open connections go on.
  void close() { tcp_.close(); }
  quint16 port() const { return tcp_.serverPort(); }
  QString errorString() const { return tcp_.errorString(); }
  // "http://127.0.0.1:<port>" + path (which may carry a "?query").
  QUrl url(const QString& path = QStringLiteral("/")) const;

  void route(const QByteArray& method, const QString& path, Response canned);
  void route(const QByteArray& method, const QString& path, Handler handler);
  void routePrefix(const QByteArray& method, const QString& prefix, Handler handler);
  void setFallback(Handler handler) { fallback_ = std::move(handler); }

  // Every request received, in arrival order (stalled ones included).
  const QList<Request>& journal() const { return journal_; }
  void clearJournal() { journal_.clear(); }
  // Called for each request as it arrives, before it is answered.
  void setObserver(std::function<void(const Request&)> observer) { observer_ = std::move(observer); }
  // Runs the event loop until the journal holds `count` requests or the
  // time is up; true when they arrived.
  bool waitForRequests(qsizetype count, int timeoutMs = 10000);

  // The answer for one request (journals it). Used by the connections.
  Response answer(const Request& request);

  // Connections currently open.
  int openConnections() const { return openConnections_; }

private:
  struct Route {
    QByteArray method;
    QString path;
    bool prefix = false;
    Handler handler;
  };

  void addRoute(Route route);
  void acceptConnections();

  QTcpServer tcp_;
  QList<Route> routes_;
  Handler fallback_;
  QList<Request> journal_;
  std::function<void(const Request&)> observer_;
  int openConnections_ = 0;
};

}  // namespace fakehttp
