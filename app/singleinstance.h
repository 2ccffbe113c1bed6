// One running copy of the program per user. The first copy claims a local
// socket named after the user and keeps listening on it; a later copy finds
// the name taken, sends the first one a message by name and ends.
//
// Messages: "msgPleitorRestore" (bring the window forward),
// "msgPleitorConsulta" (start an automatic update) and "msgPleitorFechar"
// (close in the usual order, as the desktop's own close request does). One
// message per connection: its name and a line end.
//
// The socket is a file in the user's runtime folder (mode 0700) and only
// the owner may connect to it; a connection from another user is dropped
// unread all the same. A socket file left by a dead copy (nobody answers on
// it) is removed and claimed.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace app {

class SingleInstance : public QObject {
  Q_OBJECT

public:
  static QString restoreMessage() { return QStringLiteral("msgPleitorRestore"); }
  static QString consultaMessage() { return QStringLiteral("msgPleitorConsulta"); }
  static QString closeMessage() { return QStringLiteral("msgPleitorFechar"); }

  // "PleitorMutex-" + a digest of the user's login name and data folder, so
  // each user (and each test with its own data folder) has its own name.
  static QString defaultName();

  // The message a later copy sends for its arguments (without the program
  // name): the consulta message when the first argument is "-CONSULTA",
  // "-START" or "-CONSULTATODOS" (any case), the close message for
  // "-FECHAR", else the restore message.
  static QString messageFor(const QStringList& arguments);

  explicit SingleInstance(QString name, QObject* parent = nullptr);
  ~SingleInstance() override;

  const QString& name() const { return name_; }

  // True when this copy now holds the name (it is the first one).
  bool claim();
  bool holds() const { return server_.isListening(); }

  // Sends one message to the copy that holds `name`; true when it was
  // delivered within the time-out.
  static bool send(const QString& name, const QString& message, int timeoutMs = 3000);

signals:
  void messageReceived(const QString& message);

private:
  bool listen();
  void accept();

  QString name_;
  QLocalServer server_;
};

}  // namespace app
