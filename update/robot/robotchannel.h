// The robot channel of the update manager: starts and ends the robot, keeps
// the link and the run's request list, sends the header, the requests and
// "QUIT", and turns the robot's lines into typed events.
//
// Robot:  not started --iniciaRobot--> started --connection--> connected
//         (robotReady(true)) --link lost--> disconnected (robotReady(false))
//         --robot reconnects--> connected ...
// A robot is never started while the previous one still runs: iniciaRobot
// first asks it to quit, waits, and ends its process group; if it still runs
// nothing new is started. encerraRobot reports success only once the robot's
// process group has ended.
//
// Header: not accepted --enviaCabecalho--> pending --answer--> accepted
// (requests and "EOF" sent) or refused. Lines other than "pid=" that arrive
// with no header pending and none accepted are logged and ignored.
//
// Lines are ignored while the run is marked cancelled (the manager's flag,
// read through the environment).
#pragma once

#include "update/robot/linktrace.h"
#include "update/robot/robotanswer.h"
#include "update/robot/robotheader.h"
#include "update/robot/robotlink.h"
#include "update/robot/robotprocess.h"
#include "update/robot/robotrequestlist.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace update {

class RobotChannel : public QObject {
  Q_OBJECT
public:
  struct Environment {
    QString parentDir;
    QString fullVersion;
    bool homologation = false;
    std::function<bool()> runtimeUpdateAllowed;  // not "NOJAVAUPDATE"; empty = allowed
    std::function<void(const QString&)> log;
    std::function<bool()> cancelled;       // lines are ignored while true
    std::function<void()> clearCancelled;  // a robot start clears the mark
    int quitGraceMsecs = 3000;       // time the robot has to end after "QUIT"
    int terminateGraceMsecs = 2000;  // after the polite signal, before the kill
    int restartWaitMsecs = 5000;     // wait for the previous robot at a restart
  };

  explicit RobotChannel(Environment env, QObject* parent = nullptr);
  ~RobotChannel() override;

  // ---- the robot's life -------------------------------------------------------
  void iniciaRobot();
  bool encerraRobot();

  // ---- the run ----------------------------------------------------------------
  RobotRequestList& requests() { return requests_; }
  // Sends the header of the run (court counts from the request list). False
  // when no robot is connected.
  bool enviaCabecalho(RobotHeaderData data);
  void sendQuit();
  bool headerAccepted() const { return headerAccepted_; }
  bool headerPending() const { return headerPending_; }

  // ---- state ------------------------------------------------------------------
  bool isConnected() const { return link_.isConnected(); }
  quint16 port() const { return link_.port(); }
  qint64 reportedPid() const { return reportedPid_; }  // from the robot's "pid=" line
  qint64 processId() const { return process_.pid(); }
  bool processRunning() const { return process_.isRunning(); }
  std::optional<int> processExitCode() const { return process_.exitCode(); }
  LinkTrace& trace() { return trace_; }
  RobotLink& link() { return link_; }
  const RobotFiles& files() const { return process_.files(); }

signals:
  void robotReady(bool ready);
  void reconnecting();  // a robot connects while another link is up
  void linkUp();
  void linkDown();
  void headerWasAccepted();
  void headerWasRefused(const QString& error);
  void lawsuitStarted(int slot, int court, const QString& key);
  void slotStatus(int slot, const QString& text);
  // An "R" line, read; one that cannot be read comes as slotLineFailed, as
  // an unreadable "P" line does.
  void lawsuitAnswered(int slot, const update::RobotAnswer& answer);
  void credentialStarted(int slot, const QString& id, const QString& courtShortName, const QString& name);
  void credentialAnswered(int slot, const QString& payload);
  void slotLineFailed(int slot, int court, const QString& key, const QString& error);

private:
  void onConnected();
  void onDisconnected();
  void onLine(const QString& raw);
  void onHeaderAnswer(const QString& line);
  void onSlotLine(const QString& line);
  bool endPreviousRobot();
  void log(const QString& text) const;

  Environment env_;
  LinkTrace trace_;
  RobotLink link_;
  RobotProcess process_;
  RobotRequestList requests_;
  qint64 reportedPid_ = 0;
  bool headerAccepted_ = false;
  bool headerPending_ = false;
};

}  // namespace update
