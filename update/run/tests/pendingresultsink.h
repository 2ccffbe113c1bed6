// The result sink used until the result writer is in place: it counts each
// answer (court, key, answer or error), takes an answered lawsuit off the
// query queue as the writer will, and logs it. No lawsuit record is touched.
#pragma once

#include "update/run/resultsink.h"

#include <functional>

namespace update {

class QueryQueue;

class PendingResultSink : public ResultSink {
public:
  using Log = std::function<void(const QString&)>;

  PendingResultSink(QueryQueue& queue, Log log);

  RobotAnswerOutcome applyRobotAnswer(const RobotAnswer& answer) override;
  PluginOutcome applyPluginAnswer(int folder, int court, const QString& key, const PluginAnswer& answer) override;
  void storePluginError(int folder, int court, const QString& key, const QString& message) override;

  int received() const { return received_; }

private:
  QueryQueue& queue_;
  Log log_;
  int received_ = 0;
};

}  // namespace update
