// Delivering answers on one connection.
#include "tools/fakehttp/connection.h"

#include "tools/fakehttp/server.h"

#include <QTcpSocket>

namespace fakehttp {

namespace {

// Header names are compared ignoring case, so a "content-length" set by a service also stops the
// automatic one.
bool hasHeader(const QList<Header>& headers, QByteArrayView name)
{
  for (const Header& h : headers)
    if (QByteArrayView(h.name).compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QByteArray head(const Response& r, bool close)
{
  QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + Response::reasonPhrase(r.status) + "\r\n";
  for (const Header& h : r.headers)
    out += h.name + ": " + h.value + "\r\n";
  // Status 1xx, 204 and 304 carry no body, so they get no Content-Length.
  const bool bodyless = r.status < 200 || r.status == 204 || r.status == 304;
  // The announced length is always the whole body, even for a cut answer or a HEAD request. For
  // example, a 100-byte body cut after 10 announces 100, sends 10 bytes, then closes.
  if (!bodyless && !hasHeader(r.headers, "Content-Length"))
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
  if (close && !hasHeader(r.headers, "Connection"))
    out += "Connection: close\r\n";
  out += "\r\n";
  return out;
}

}  // namespace

Connection::Connection(QTcpSocket* socket, Server& server)
    : QObject(&server), socket_(socket), server_(server)
{
  // Reparenting the socket to this object means it is deleted together with the connection.
  socket_->setParent(this);
  drip_.setSingleShot(true);
  connect(&drip_, &QTimer::timeout, this, &Connection::sendBody);
  connect(socket_, &QTcpSocket::readyRead, this, &Connection::readInput);
  connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
  // Bytes that arrived before the readyRead connection was made are read here; otherwise they
  // would wait for more input.
  readInput();
}

void Connection::readInput()
{
  if (stalled_) {
    socket_->readAll();  // a stalled connection only listens
    return;
  }
  parser_.append(socket_->readAll());
  answerNext();
}

void Connection::answerNext()
{
  // The loop answers requests already buffered one after another. It pauses while a dripped body
  // is pending, and finishAnswer starts it again.
  while (!busy_ && !stalled_) {
    std::optional<Request> request = parser_.next();
    if (!request) {
      // Malformed input gets a 400 with "Connection: close", and stalled_ then stops any further
      // reading or answering.
      if (parser_.bad()) {
        socket_->write(head(Response::text(400, {}), true));
        socket_->disconnectFromHost();
        stalled_ = true;
      }
      return;
    }
    current_ = server_.answer(*request);
    // A stalled answer writes nothing at all, not even the status line.
    if (current_.stall) {
      stalled_ = true;
      return;
    }
    const bool isHead = request->method == "HEAD";
    // A cut answer always closes the connection, because the client still waits for the bytes
    // Content-Length promised.
    closeAfter_ = !request->keepAlive() || current_.cutAfter >= 0;
    bodySent_ = 0;
    bodyLimit_ = isHead ? 0 : current_.body.size();
    if (current_.cutAfter >= 0)
      bodyLimit_ = qMin(bodyLimit_, current_.cutAfter);
    busy_ = true;
    socket_->write(head(current_, closeAfter_));
    sendBody();
  }
}

void Connection::sendBody()
{
  // A piece is dripBytes, or the whole remaining body when no drip is set. For example, a 10-byte
  // body with dripBytes 4 is sent as 4, 4 and 2 bytes, with two timer waits between them.
  const qsizetype piece = current_.dripBytes > 0 ? current_.dripBytes : bodyLimit_;
  const qsizetype n = qMin(piece, bodyLimit_ - bodySent_);
  if (n > 0) {
    socket_->write(current_.body.constData() + bodySent_, n);
    bodySent_ += n;
  }
  if (bodySent_ < bodyLimit_) {
    drip_.start(current_.dripIntervalMs);
    return;
  }
  finishAnswer();
}

// Each delivered answer ends here, either closing the connection or going on to the next buffered
// request.
void Connection::finishAnswer()
{
  busy_ = false;
  if (closeAfter_) {
    stalled_ = true;  // nothing more is read or answered
    socket_->disconnectFromHost();
    return;
  }
  answerNext();
}

}  // namespace fakehttp
