// The program's end of the robot link: a listening socket on 127.0.0.1 with
// a port the system chooses, and at most one connected robot.
//
// Only the robot process this program started (or one of its children) is
// accepted: the peer of every new connection is mapped to its process
// through the platform layer and checked against the started process; any
// other connection is closed at once and logged. A verified connection
// while another one is up replaces it (after replacing() was emitted), once
// every line the old link had received is handled.
//
// Framing: the robot's lines end with LF and are read in 1024-byte pieces
// into a bounded line accumulator; the program's lines are sent ended by
// CR LF. Text is the system's local 8-bit encoding both ways.
#pragma once

#include "update/robot/lineaccumulator.h"

#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace update {

class LinkTrace;

class RobotLink : public QObject {
  Q_OBJECT
public:
  static constexpr int kReadSize = 1024;
  using Log = std::function<void(const QString&)>;

  RobotLink(LinkTrace& trace, Log log, QObject* parent = nullptr);
  ~RobotLink() override;

  bool isListening() const;
  // Listens on 127.0.0.1 with a port the system chooses.
  bool listen(QString* error = nullptr);
  quint16 port() const;

  // The process whose connections (its own or its children's) are accepted;
  // 0 accepts none.
  void setRobotProcess(qint64 pid) { robotPid_ = pid; }
  qint64 robotProcess() const { return robotPid_; }

  bool isConnected() const;
  // Sends one line (CR LF added). The trace gets "> " + `traceText` (or the
  // line itself when no trace text is given) while sent lines are shown.
  bool send(const QString& line, const QString& traceText = {});
  // Closes the current link; disconnected() follows.
  void close();
  // Writes out what was sent, waiting for the socket (no events run).
  void flush();

  // Limits the accumulator (tests).
  void setMaxLineBytes(qsizetype bytes);

  // Connections whose owner was looked up (the look-up reads every
  // process's open files): within one burst of refusals only the first
  // kVerifiedPerBurst are; the rest are refused unread until it ends.
  static constexpr int kVerifiedPerBurst = 20;
  int verifications() const { return verifications_; }

signals:
  void replacing();  // a verified robot connects while a link is up
  void connected();  // a verified robot is the current link
  void lineReceived(const QString& line);
  void disconnected();  // the current link was closed

private:
  void onNewConnection();
  void onReadyRead();
  void onDisconnected();
  void drain(QTcpSocket* socket);
  // drain() and then what the kernel still holds for the socket, up to now.
  void drainToEnd(QTcpSocket* socket);
  bool verify(QTcpSocket& socket);
  // A refused connection is logged once per burst: the first in full, the
  // others counted and summed up when the burst is over.
  void logRefusal(const QString& text);
  void endRefusalBurst();

  LinkTrace& trace_;
  Log log_;
  QTcpServer* server_;
  QPointer<QTcpSocket> client_;
  LineAccumulator accumulator_;
  qint64 robotPid_ = 0;
  QTimer* refusalBurst_ = nullptr;
  int refusedInBurst_ = 0;
  int verifications_ = 0;
};

}  // namespace update
