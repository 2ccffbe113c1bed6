// One accepted connection of the fake server: reads requests, asks the
// server for each answer and delivers it as the answer says (at once,
// dripped, cut, or never). Requests on a kept-alive connection are answered
// one after the other. Deletes itself when the connection ends.
#pragma once

#include "tools/fakehttp/requestparser.h"
#include "tools/fakehttp/response.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace fakehttp {

class Server;

class Connection : public QObject {
  Q_OBJECT

public:
  // Takes the socket over.
  Connection(QTcpSocket* socket, Server& server);

private:
  void readInput();
  void answerNext();
  void sendBody();      // the next piece of the body being delivered
  void finishAnswer();

  QTcpSocket* socket_;  // child of this object
  Server& server_;
  RequestParser parser_;
  QTimer drip_;
  bool busy_ = false;      // an answer is being delivered
  bool stalled_ = false;   // never answer again
  bool closeAfter_ = false;
  Response current_;
  qsizetype bodySent_ = 0;
  qsizetype bodyLimit_ = 0;  // bytes of the body that will be sent
};

}  // namespace fakehttp
