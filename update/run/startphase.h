// The start phase of an update run (the window "Acompanhamento da conexão
// com a Vexmar"): takes the run lock, waiting while another run holds it,
// then refreshes the system files, and hands over to the run proper.
//
//   idle --begin--> waiting for the lock (polled every 200 ms)
//        --lock taken--> refreshing --> done (finished(false))
//   waiting --cancel--> done without the lock (finished(true))
//   refreshing --cancel--> marked cancelled; done after the refresh
//                          (finished(true), the lock is held)
//   refreshing --exception--> lock released, failed()
//
// The status label always shows what happens ("Situação Atual: ...").
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace update {

class RunLock;

class StartPhase : public QObject {
  Q_OBJECT
public:
  static constexpr int kPollMsecs = 200;

  // Refreshes the system files, reporting its steps through `status`; false
  // with `error` on failure.
  using Refresh = std::function<bool(const std::function<void(const QString&)>& status, QString* error)>;

  StartPhase(RunLock& lock, std::function<void(const QString&)> log, QObject* parent = nullptr);

  void setRefresh(Refresh refresh) { refresh_ = std::move(refresh); }
  // Stops a refresh that is running (called by "Cancela").
  void setRefreshCancel(std::function<void()> cancel) { cancelRefresh_ = std::move(cancel); }
  void setPollInterval(int msecs) { poll_.setInterval(msecs); }

  void begin();
  // "Cancela" (or closing the window while waiting).
  void cancel();
  // The run proper hides the window.
  void hide();

  bool visible() const { return visible_; }
  bool cancelled() const { return cancelled_; }
  bool completed() const { return completed_; }  // reached the run proper with the lock
  bool waiting() const { return poll_.isActive(); }
  const QString& status() const { return status_; }
  bool cancelVisible() const { return cancelVisible_; }
  int progress() const { return progress_; }
  void setStatus(const QString& text);

signals:
  void changed();
  void finished(bool cancelled);
  // The start phase broke down (the lock is released again); no run follows.
  void failed();

private:
  void tryLock();
  void locked();

  RunLock& lock_;
  std::function<void(const QString&)> log_;
  Refresh refresh_;
  std::function<void()> cancelRefresh_;
  QTimer poll_;
  QTimer progressTimer_;
  QString status_;
  bool visible_ = false;
  bool cancelled_ = false;
  bool completed_ = false;
  bool refreshing_ = false;
  bool cancelVisible_ = false;
  int progress_ = 0;
};

}  // namespace update
