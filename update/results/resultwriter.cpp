/*
 * Passes each result of an update run to the writer for its kind, and builds the factory that ties
 * those writers to one run. Robot answers go to the robot writer; plug-in answers and failures go
 * to the plug-in writer. Both share one agenda.
 */
#include "update/results/resultwriter.h"

#include "update/run/occurrencelist.h"
#include "update/run/queryqueue.h"

namespace update {

// agenda_ is declared before robot_ and plugin_, so it is built before they keep a reference to
// it.
ResultWriter::ResultWriter(storage::TmodDados& dados, ResultHooks hooks)
    : agenda_(dados), robot_(dados, agenda_, std::move(hooks)), plugin_(dados, agenda_)
{
}

RobotAnswerOutcome ResultWriter::applyRobotAnswer(const RobotAnswer& answer) { return robot_.aplicaRespostaRobot(answer); }

PluginOutcome ResultWriter::applyPluginAnswer(int folder, int court, const QString& key, const PluginAnswer& answer)
{
  return plugin_.aplicaRespostaPlugin(folder, court, key, answer);
}

void ResultWriter::storePluginError(int folder, int court, const QString& key, const QString& message)
{
  plugin_.guardaErroPlugin(folder, court, key, message);
}

ResultSinkFactory resultWriterFactory(storage::TmodDados& dados, std::function<int(const QString&)> courtCode)
{
  // dados, queue and occurrences are captured by reference, so each must outlive every writer made
  // here.
  return [&dados, courtCode = std::move(courtCode)](QueryQueue& queue, OccurrenceList& occurrences) {
    return std::make_unique<ResultWriter>(
        dados, ResultHooks{[&queue](int folder, int court, const QString& key) {
                             return queue.removeConsulta(folder, court, key);
                           },
                           [&occurrences](const QString& primaryKey, const QString& message) {
                             occurrences.add(primaryKey, message);
                           },
                           courtCode});
  };
}

}  // namespace update
