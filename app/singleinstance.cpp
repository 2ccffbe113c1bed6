#include "app/singleinstance.h"

#include "platform/platform.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QStandardPaths>

namespace app {

namespace {

constexpr qint64 kMaxMessage = 256;

bool isOneOf(const QString& argument, std::initializer_list<const char*> names)
{
  for (const char* n : names)
    if (argument.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

}  // namespace

QString SingleInstance::defaultName()
{
  const QString who = platform::userName() + u'\n' +
                      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QByteArray digest = QCryptographicHash::hash(who.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  // In the user's runtime folder (mode 0700): no other user reaches it, nor
  // can one take the name first.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("PleitorMutex-") +
         QString::fromLatin1(digest);
}

QString SingleInstance::messageFor(const QStringList& arguments)
{
  if (arguments.isEmpty())
    return restoreMessage();
  const QString& first = arguments.first();
  if (isOneOf(first, {"-CONSULTA", "-START", "-CONSULTATODOS"}))
    return consultaMessage();
  if (isOneOf(first, {"-FECHAR"}))
    return closeMessage();
  return restoreMessage();
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name))
{
  // No socket options: Qt's user-access option makes the socket elsewhere
  // and renames it over the name, taking it from a copy that holds it. The
  // runtime folder keeps other users out.
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() { server_.close(); }

bool SingleInstance::listen()
{
  return server_.listen(name_);
}

bool SingleInstance::claim()
{
  if (listen())
    return true;
  if (server_.serverError() != QAbstractSocket::AddressInUseError)
    return false;
  // Taken: by a running copy, or (socket files only) by one that died.
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(1000)) {
    probe.disconnectFromServer();
    return false;
  }
  QLocalServer::removeServer(name_);
  return listen();
}

bool SingleInstance::send(const QString& name, const QString& message, int timeoutMs)
{
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs))
    return false;
  socket.write(message.toUtf8() + '\n');
  const bool written = socket.waitForBytesWritten(timeoutMs);
  // Wait for the other side to close, so the message is read before this
  // copy ends.
  if (written && socket.state() == QLocalSocket::ConnectedState)
    socket.waitForDisconnected(timeoutMs);
  return written;
}

void SingleInstance::accept()
{
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Only the same user's copies may command this one.
    if (!platform::peerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxMessage)
          socket->abort();
        return;
      }
      const QString message = QString::fromUtf8(socket->readLine(kMaxMessage)).trimmed();
      socket->disconnectFromServer();
      emit messageReceived(message);
    });
  }
}

}  // namespace app
