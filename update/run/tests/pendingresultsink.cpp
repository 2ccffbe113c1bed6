/*
 * Stands in for the result writer. Each robot answer, plug-in answer and plug-in error increments
 * received_ and writes one log line. Only a robot answer that is not an error removes its lawsuit
 * from the queue. Plug-in answers come back as code 1 with the answer's message, whatever they
 * hold.
 */
#include "update/run/tests/pendingresultsink.h"

#include "update/robot/robotanswer.h"
#include "update/run/queryqueue.h"

namespace update {

PendingResultSink::PendingResultSink(QueryQueue& queue, Log log) : queue_(queue), log_(std::move(log)) {}

RobotAnswerOutcome PendingResultSink::applyRobotAnswer(const RobotAnswer& answer)
{
  RobotAnswerOutcome out;
  out.court = answer.court;
  out.folder = answer.folder;
  out.key = answer.key();
  ++received_;
  if (answer.isError()) {
    out.status = RobotAnswerOutcome::Status::ErrorStored;
    out.errorType = answer.errorType;
    out.errorMessage = answer.errorMessage;
  } else {
    out.status = RobotAnswerOutcome::Status::Stored;
    // Error answers are left in the queue; only this branch removes anything.
    queue_.removeConsulta(out.folder, out.court, out.key);
  }
  log_(QStringLiteral("Resposta recebida (gravação pendente): [%1] ").arg(out.court) + out.key + u' ' +
       (answer.type.isEmpty() ? QStringLiteral("-") : answer.type));
  return out;
}

PluginOutcome PendingResultSink::applyPluginAnswer(int folder, int court, const QString& key,
                                                   const PluginAnswer& answer)
{
  ++received_;
  log_(QStringLiteral("Resposta recebida (gravação pendente): [T%1] ").arg(court) + key);
  // Fixed code 1, second field false, and the message passed through; nothing else in the answer
  // is consulted.
  return PluginOutcome{1, false, answer.message};
}

void PendingResultSink::storePluginError(int folder, int court, const QString& key, const QString& message)
{
  ++received_;
  log_(QStringLiteral("Erro recebido (gravação pendente): [T%1] ").arg(court) + key + QStringLiteral(" ") + message);
}

}  // namespace update
