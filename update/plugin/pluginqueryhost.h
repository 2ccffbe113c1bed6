// PluginQueryHost (TConsultaProc): one slot's host of the court query
// plug-ins. It starts one query at a time through the bound plug-in, spaces
// consecutive queries by the court's wait, times a silent plug-in out, and
// turns the plug-in's result message into a PluginAnswer.
//
// States: waiting (the court's pause before a query) -> querying ->
// finished. A result message outside "querying" is dropped (its answer block
// released). A time-out asks the plug-in to abort; when it still says
// nothing for the grace that follows, the slot ends with status 2, the
// library is marked never to be unloaded, and the host takes a new window
// id, so a late answer is dropped.
#pragma once

#include "update/plugin/pluginwindows.h"
#include "update/run/pluginhost.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace update {

class DlPluginLibraries;
struct PluginLibrary;

class PluginQueryHost : public QObject, public PluginHost, public PluginWindow {
  Q_OBJECT

public:
  enum class State { Waiting, Querying, Finished };

  PluginQueryHost(DlPluginLibraries& libraries, ResultHandler onResult, ProgressHandler onProgress);
  ~PluginQueryHost() override;

  void bind(int court, int waitSeconds) override;
  int boundCourt() const override { return court_; }
  void start(int folder, const QString& key) override;
  void abort() override;

  void pluginMessage(uint32_t message, uint64_t wparam, PleitorAnswer* answer) override;
  void imageRequest(int id, const QString& image, const QString& html, int value) override;

  // The slot this host serves (shown on captchas).
  void setSlot(int slot) { slot_ = slot; }
  State state() const { return state_; }
  uint64_t window() const { return window_; }

private:
  void query();
  void onTimer();
  void finish(PluginAnswer answer);

  DlPluginLibraries& libraries_;
  ResultHandler onResult_;
  ProgressHandler onProgress_;
  const PluginLibrary* lib_ = nullptr;
  int court_ = 0;
  int waitSeconds_ = 0;
  int slot_ = 0;
  int folder_ = 0;
  QString key_;
  uint64_t window_ = 0;
  State state_ = State::Finished;
  bool started_ = false;   // a query ran on this host (the first one does not wait)
  bool aborting_ = false;  // the time-out asked the plug-in to stop; the grace runs
  QTimer timer_;
};

}  // namespace update
