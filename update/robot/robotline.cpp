/*
 * Reads the robot's slot lines and the request ("pedido") carried in a JSON payload.
 * parseRobotSlotLine splits a line into slot digit, type letter and trimmed payload, without
 * checking the letter. readRobotPedido throws core::Error with translated text when the payload
 * has no request object or no positive court.
 */
#include "update/robot/robotline.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace update {

std::optional<RobotSlotLine> parseRobotSlotLine(const QString& line)
{
  // A digit and a type letter are the least a line needs; "3P" gives an empty payload.
  if (line.size() < 2)
    return std::nullopt;
  const QChar digit = line.at(0);
  // '0', '5' or any non-digit is refused, so digitValue() here is always 1 to 4.
  if (digit < u'1' || digit > u'4')
    return std::nullopt;
  return RobotSlotLine{digit.digitValue(), line.at(1), line.mid(2).trimmed()};
}

RobotPedido readRobotPedido(const QString& json)
{
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
  if (!doc.isObject())
    throw core::Error(QCoreApplication::translate("RobotLine", "JSON inválido: %1").arg(error.errorString()));
  QJsonObject top = doc.object();
  // An answer carries the request inside "resposta".
  if (top.value(QStringLiteral("resposta")).isObject())
    top = top.value(QStringLiteral("resposta")).toObject();
  const QJsonValue pedidoValue = top.value(QStringLiteral("pedido"));
  if (!pedidoValue.isObject())
    throw core::Error(QCoreApplication::translate("RobotLine", "Resposta inválida. \"pedido\" não identificado."));
  const QJsonObject pedido = pedidoValue.toObject();
  RobotPedido out;
  // The variant conversion accepts 12 or "12" alike; a missing or non-numeric value gives 0, which
  // the check below refuses.
  out.court = pedido.value(QStringLiteral("idOrgao")).toVariant().toInt();
  out.folder = pedido.value(QStringLiteral("codPasta")).toVariant().toInt();
  // The query type and number are not checked; a missing or non-string value gives empty text.
  out.queryType = pedido.value(QStringLiteral("tipoProcesso")).toString();
  out.number = pedido.value(QStringLiteral("numeroProcesso")).toString();
  // Only the court is required; a folder of 0 passes.
  if (out.court <= 0)
    throw core::Error(QCoreApplication::translate("RobotLine", "Resposta inválida. \"idOrgao\" não identificado."));
  return out;
}

}  // namespace update
