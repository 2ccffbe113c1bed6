// One connection of the robot to the program, with its own run: the header,
// the requests received, the four slots and "EOF". No lawsuit is started
// while more than 1 MiB of lines waits to be written to the program: a
// driver that answers at once runs at the program's pace.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QTcpSocket;

namespace robotplx {

class Robot;

class Session : public QObject {
  Q_OBJECT
public:
  static constexpr int kSlots = 4;

  Session(Robot& robot, QObject* parent = nullptr);

  void open();
  // Writes out what is buffered.
  void flush();
  // Drops the link abruptly (after writing out what was sent).
  void abort();
  bool isConnected() const;

signals:
  void connectFailed();

private:
  void onConnected();
  void onReadyRead();
  void onDisconnected();
  void onLine(const QString& line);
  void answerHeader(const QJsonObject& header);
  void pump();
  void finish(int slot, const QJsonObject& pedido);
  void finishIfDone();
  void send(const QString& line);

  Robot& robot_;
  QTcpSocket* socket_;
  QByteArray buffer_;
  QList<QJsonObject> queue_;
  std::array<bool, kSlots> busy_{};
  bool eof_ = false;
  bool ended_ = false;
  bool connected_ = false;
};

}  // namespace robotplx
