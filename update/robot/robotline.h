// The robot's lines after an accepted header: slot digit (1-4), type letter,
// payload. And the request object ({"pedido": {...}}) that "P" lines and
// answers carry.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace update {

struct RobotSlotLine {
  int slot = 0;    // 1..4
  QChar type;      // 'P', 'D', 'R', 'B', 'E' or anything else
  QString payload; // trimmed text after the type letter
};

// Empty when the line does not start with a slot digit 1-4 and a type.
std::optional<RobotSlotLine> parseRobotSlotLine(const QString& line);

struct RobotPedido {
  int court = 0;
  int folder = 0;
  QString queryType;  // "tipoProcesso"
  QString number;     // "numeroProcesso"
  QString key() const { return queryType + u'.' + number; }
};

// The "pedido" object of a line's payload: {"pedido": {...}} or
// {"resposta": {"pedido": {...}, ...}}. Throws core::Error with a Portuguese
// text when it is missing or malformed.
RobotPedido readRobotPedido(const QString& json);

}  // namespace update
