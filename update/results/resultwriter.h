// The result sink that writes every answer of an update run into its
// lawsuit: robot answers through RobotAnswerWriter, plug-in answers and
// failures through PluginAnswerWriter, hearings through the agenda.
//
//   env.resultSink = resultWriterFactory(dados, [&](const QString& s) { return catalogue.codigoOrgao(s); });
//
// gives an update manager a writer that takes answered lawsuits off the
// run's query queue and adds failures to its occurrence list.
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

// The sink factory of an update manager that writes into `dados`; `courtCode`
// gives a court's number from its short name (empty: -1).
ResultSinkFactory resultWriterFactory(storage::TmodDados& dados, std::function<int(const QString&)> courtCode);

}  // namespace update
