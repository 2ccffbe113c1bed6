// One lawsuit's answer from the robot: the payload of an "R" line,
// {"resposta": {...}}, read into values.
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

struct RobotAnswer {
  Q_DECLARE_TR_FUNCTIONS(RobotAnswer)
public:
  int folder = 0;
  int court = 0;
  QString queryType;  // tipoProcesso
  QString number;     // numeroProcesso
  QString type;       // tipoResposta
  QString dateText;   // data, as sent
  QDateTime when;     // data, read
  bool hasMeta = false;
  QJsonObject meta;
  QString newNumber;  // novaChaveConsulta as tipoProcesso + "." + numeroProcesso
  QJsonObject lawsuit;  // processo
  QString errorType;    // tipoErro
  QString errorMessage; // mensagemErro

  QString key() const { return queryType + u'.' + number; }
  bool isError() const { return type.toLower() == QLatin1String("erro"); }
  bool isComplete() const { return type.toUpper() == QLatin1String("COMPLETA"); }

  // Reads the payload; throws core::Error with the reason when it has no
  // "pedido", names no court, or its "data" cannot be read. Without "data"
  // the answer is dated `now`.
  static RobotAnswer read(const QString& payload, const QDateTime& now);
};

}  // namespace update
