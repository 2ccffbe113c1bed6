// What the robot's "P" and "R" lines carry, read once by the robot channel:
// the request it took up and one lawsuit's answer.
//
// A request: {"pedido": {...}}. An answer: the payload of an "R" line,
// {"resposta": {...}}:
//
//   resposta.pedido            required: codPasta, idOrgao, tipoProcesso,
//                              numeroProcesso (the lawsuit asked for)
//   resposta.tipoResposta      "erro" (any case) for an error answer,
//                              "COMPLETA" (any case) for a complete history
//   resposta.data              ISO date-time of the answer
//   resposta.meta              optional object, kept for the next request
//   resposta.novaChaveConsulta optional {tipoProcesso, numeroProcesso}
//   resposta.processo          the lawsuit's data (answers)
//   resposta.tipoErro, resposta.mensagemErro   (error answers)
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace update {

struct RobotPedido {
  int court = 0;       // idOrgao
  int folder = 0;      // codPasta
  QString queryType;   // tipoProcesso
  QString number;      // numeroProcesso
  QString key() const { return queryType + u'.' + number; }
};

// The "pedido" object of a line's payload: {"pedido": {...}} or
// {"resposta": {"pedido": {...}, ...}}. Throws core::Error with a Portuguese
// text when it is missing or malformed.
RobotPedido readRobotPedido(const QString& json);

struct RobotAnswer : RobotPedido {
  Q_DECLARE_TR_FUNCTIONS(RobotAnswer)
public:
  QString type;       // tipoResposta
  QString dateText;   // data, as sent
  QDateTime when;     // data, read; invalid when the answer has none
  bool hasMeta = false;
  QJsonObject meta;
  QString newNumber;  // novaChaveConsulta as tipoProcesso + "." + numeroProcesso
  QJsonObject lawsuit;  // processo
  QString errorType;    // tipoErro
  QString errorMessage; // mensagemErro

  bool isError() const { return type.toLower() == QLatin1String("erro"); }
  bool isComplete() const { return type.toUpper() == QLatin1String("COMPLETA"); }

  // Reads the payload; throws core::Error with the reason when it is not a
  // JSON object, has no "resposta" or no "pedido", names no court or no
  // number, or its "data" cannot be read.
  static RobotAnswer read(const QString& payload);
};

}  // namespace update
