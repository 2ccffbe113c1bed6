// The robot: connects to the program's port on 127.0.0.1, announces its
// process id, answers the header, takes the requests up to "EOF" and works
// on up to four slots at once, sending "P" (started), "D" (status) and "R"
// (answer) lines per lawsuit; when every request is answered it closes the
// link and connects again, ready for the next run. "QUIT" ends it.
//
// Options meant for tests make it misbehave on purpose: refuse the header,
// hold the header answer until a file appears, drop the link or open a
// second connection after some answers, split its lines across writes,
// take its time per lawsuit.
#pragma once

#include "courtdriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

#include <memory>

namespace robotplx {

struct Options {
  quint16 port = 0;
  QString answers;            // folder of recorded answers
  int delayMs = 0;            // time spent on each lawsuit
  int parallel = 4;           // lawsuits worked on at once (1..4)
  QString refuseHeader;       // "", "mapping" or "mensagem"
  QString holdHeaderFile;     // answer the header only once this file exists
  int dropAfter = -1;         // close the link abruptly after this many answers
  int reconnectAfter = -1;    // open a second connection after this many answers
  bool splitLines = false;    // send every line in several writes
  bool reconnect = true;      // connect again after the link closes
  QString transcript;         // file that gets every line received and sent
  int connectWindowMs = 10000;  // give up when the port refuses for this long
};

class Session;

class Robot : public QObject {
  Q_OBJECT
public:
  Robot(Options options, std::unique_ptr<CourtDriver> driver);
  ~Robot() override;

  void start();

  const Options& options() const { return options_; }
  CourtDriver& driver() { return *driver_; }
  void record(const QString& prefix, const QString& line);

  // Called by sessions.
  void sessionConnected(Session* session);
  void sessionEnded(Session* session);
  void lawsuitAnswered(Session* session);
  void quit();

private:
  void connectNew();

  Options options_;
  std::unique_ptr<CourtDriver> driver_;
  QFile transcript_;
  Session* current_ = nullptr;
  int answered_ = 0;
  bool quitting_ = false;
  QElapsedTimer refusedSince_;
};

}  // namespace robotplx
