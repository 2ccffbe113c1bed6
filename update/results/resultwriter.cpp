#include "update/results/resultwriter.h"

namespace update {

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

}  // namespace update
