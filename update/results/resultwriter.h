// The result sink that writes every answer of an update run into its
// lawsuit: robot answers through RobotAnswerWriter, plug-in answers and
// failures through PluginAnswerWriter, hearings through the agenda.
//
//   manager.setResultSink(std::make_unique<ResultWriter>(dados, ResultHooks{
//       [&](int f, int c, const QString& k) { return manager.queue().removeConsulta(f, c, k); },
//       [&](const QString& pk, const QString& m) { manager.occurrences().add(pk, m); },
//       [&](const QString& s) { return catalogue.codigoOrgao(s); }}));
#pragma once

#include "update/results/pluginanswerwriter.h"
#include "update/results/resulthooks.h"
#include "update/results/robotanswerwriter.h"
#include "update/run/resultsink.h"

#include "agenda/agendarecords.h"

namespace storage {
class TmodDados;
}

namespace update {

class ResultWriter : public ResultSink {
public:
  ResultWriter(storage::TmodDados& dados, ResultHooks hooks);

  RobotAnswerOutcome applyRobotAnswer(const RobotAnswer& answer) override;
  PluginOutcome applyPluginAnswer(int folder, int court, const QString& key, const PluginAnswer& answer) override;
  void storePluginError(int folder, int court, const QString& key, const QString& message) override;

private:
  agenda::AgendaRecords agenda_;
  RobotAnswerWriter robot_;
  PluginAnswerWriter plugin_;
};

}  // namespace update
