#include "update/robot/robotlink.h"

#include "update/robot/linktrace.h"

#include "platform/peerprocess.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace update {

RobotLink::RobotLink(LinkTrace& trace, Log log, QObject* parent)
    : QObject(parent), trace_(trace), log_(std::move(log)), server_(new QTcpServer(this))
{
  connect(server_, &QTcpServer::newConnection, this, &RobotLink::onNewConnection);
}

RobotLink::~RobotLink()
{
  if (client_) {
    client_->disconnect(this);
    client_->abort();
  }
}

bool RobotLink::isListening() const
{
  return server_->isListening();
}

bool RobotLink::listen(QString* error)
{
  if (server_->listen(QHostAddress::LocalHost, 0))
    return true;
  if (error)
    *error = server_->errorString();
  return false;
}

quint16 RobotLink::port() const
{
  return server_->serverPort();
}

bool RobotLink::isConnected() const
{
  return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

bool RobotLink::send(const QString& line, const QString& traceText)
{
  trace_.appendSent(traceText.isEmpty() ? line : traceText);
  if (!isConnected())
    return false;
  const QByteArray bytes = line.toLocal8Bit() + "\r\n";
  return client_->write(bytes) == bytes.size();
}

void RobotLink::close()
{
  if (client_)
    client_->abort();
}

void RobotLink::flush()
{
  if (client_)
    while (client_->bytesToWrite() > 0 && client_->waitForBytesWritten(1000)) {
    }
}

void RobotLink::setMaxLineBytes(qsizetype bytes)
{
  accumulator_ = LineAccumulator(bytes);
}

bool RobotLink::verify(QTcpSocket& socket)
{
  ++verifications_;
  QString error;
  const QList<qint64> owners = platform::peerProcessIds(socket.socketDescriptor(), &error);
  for (qint64 pid : owners)
    if (robotPid_ > 0 && platform::isSameOrDescendant(pid, robotPid_))
      return true;
  QStringList ids;
  for (qint64 pid : owners)
    ids << QString::number(pid);
  const QString who = ids.isEmpty() ? QStringLiteral("desconhecido (") + error + u')' : ids.join(u',');
  logRefusal(QStringLiteral("Conexão recusada: o processo ") + who +
             QStringLiteral(" não é o RobotPlx iniciado pelo Pleitor."));
  return false;
}

void RobotLink::logRefusal(const QString& text)
{
  if (!refusalBurst_) {
    refusalBurst_ = new QTimer(this);
    refusalBurst_->setSingleShot(true);
    refusalBurst_->setInterval(1000);
    connect(refusalBurst_, &QTimer::timeout, this, &RobotLink::endRefusalBurst);
  }
  if (refusedInBurst_++ == 0) {
    trace_.append(text);
    log_(text);
  }
  refusalBurst_->start();  // a burst ends after a quiet second
}

void RobotLink::endRefusalBurst()
{
  if (refusedInBurst_ > 1) {
    const QString text = QStringLiteral("Conexões recusadas ao RobotPlx em sequência: %1.").arg(refusedInBurst_);
    trace_.append(text);
    log_(text);
  }
  refusedInBurst_ = 0;
}

void RobotLink::onNewConnection()
{
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    trace_.append(QStringLiteral("available"));
    // A flood: refused without the look-up until it is over (the robot's own
    // connection tries again).
    if (refusedInBurst_ >= kVerifiedPerBurst) {
      socket->abort();
      socket->deleteLater();
      logRefusal(QString());
      continue;
    }
    if (!verify(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Every line the old link still holds is handled before the new one is
    // taken: a robot that answered faster than we read and connected again
    // right after closing leaves the rest of its answers in the kernel's
    // buffers. Reading them may show the old link closed, which ends it the
    // usual way.
    if (isConnected())
      drainToEnd(client_);
    if (isConnected()) {
      trace_.append(QStringLiteral("CliSocket busy"));
      emit replacing();
    }
    if (client_) {
      client_->disconnect(this);
      client_->abort();
      client_->deleteLater();
    }
    client_ = socket;
    accumulator_.clear();
    connect(socket, &QTcpSocket::readyRead, this, &RobotLink::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &RobotLink::onDisconnected);
    trace_.append(QStringLiteral("Connected with ") + socket->peerAddress().toString());
    emit connected();
    // Lines that arrived with the connection.
    drain(socket);
  }
}

void RobotLink::onReadyRead()
{
  if (auto* socket = qobject_cast<QTcpSocket*>(sender()))
    drain(socket);
}

void RobotLink::drain(QTcpSocket* from)
{
  QPointer<QTcpSocket> socket = from;
  while (socket && socket == client_ && socket->bytesAvailable() > 0) {
    const LineAccumulator::Result r = accumulator_.append(socket->read(kReadSize));
    if (r.dropped > 0)
      log_(QStringLiteral("Linha do RobotPlx descartada: mais de %1 bytes.").arg(accumulator_.maxLineBytes()));
    for (const QByteArray& line : r.lines) {
      if (!socket || socket != client_)
        return;  // the link was replaced or closed while handling a line
      emit lineReceived(QString::fromLocal8Bit(line));
    }
  }
}

void RobotLink::drainToEnd(QTcpSocket* from)
{
  QPointer<QTcpSocket> socket = from;
  drain(socket);
  // waitForReadyRead(0) reads what the kernel holds without waiting (its
  // readyRead drains it) and reports a closed link through disconnected().
  while (socket && socket == client_ && socket->state() == QAbstractSocket::ConnectedState &&
         socket->waitForReadyRead(0))
    drain(socket);
}

void RobotLink::onDisconnected()
{
  auto* socket = qobject_cast<QTcpSocket*>(sender());
  if (!socket || socket != client_)
    return;
  // Lines the robot sent just before closing are still handled.
  drain(socket);
  if (socket != client_)
    return;
  client_ = nullptr;
  socket->deleteLater();
  accumulator_.clear();
  emit disconnected();
}

}  // namespace update
