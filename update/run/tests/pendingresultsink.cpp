#include "update/run/tests/pendingresultsink.h"

#include "update/robot/robotline.h"
#include "update/run/queryqueue.h"

#include "core/error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace update {

PendingResultSink::PendingResultSink(QueryQueue& queue, Log log) : queue_(queue), log_(std::move(log)) {}

RobotAnswerOutcome PendingResultSink::applyRobotAnswer(const QString& payload)
{
  RobotAnswerOutcome out;
  try {
    const RobotPedido pedido = readRobotPedido(payload);
    out.court = pedido.court;
    out.folder = pedido.folder;
    out.key = pedido.key();
  } catch (const core::Error& e) {
    out.status = RobotAnswerOutcome::Status::Failed;
    out.errorText = e.message();
    return out;
  }
  ++received_;
  const QJsonObject resposta =
      QJsonDocument::fromJson(payload.toUtf8()).object().value(QStringLiteral("resposta")).toObject();
  const QString type = resposta.value(QStringLiteral("tipoResposta")).toString();
  if (type.toLower() == QLatin1String("erro")) {
    out.status = RobotAnswerOutcome::Status::ErrorStored;
    out.errorType = resposta.value(QStringLiteral("tipoErro")).toString();
    out.errorMessage = resposta.value(QStringLiteral("mensagemErro")).toString();
  } else {
    out.status = RobotAnswerOutcome::Status::Stored;
    queue_.removeConsulta(out.folder, out.court, out.key);
  }
  log_(QStringLiteral("Resposta recebida (gravação pendente): [%1] ").arg(out.court) + out.key + u' ' +
       (type.isEmpty() ? QStringLiteral("-") : type));
  return out;
}

PluginOutcome PendingResultSink::applyPluginAnswer(int folder, int court, const QString& key,
                                                   const PluginAnswer& answer)
{
  ++received_;
  log_(QStringLiteral("Resposta recebida (gravação pendente): [T%1] ").arg(court) + key);
  return PluginOutcome{1, false, answer.message};
}

void PendingResultSink::storePluginError(int folder, int court, const QString& key, const QString& message)
{
  ++received_;
  log_(QStringLiteral("Erro recebido (gravação pendente): [T%1] ").arg(court) + key + QStringLiteral(" ") + message);
}

}  // namespace update
