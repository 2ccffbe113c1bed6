// The robot's lines after an accepted header: slot digit (1-4), type letter,
// payload. What "P" and "R" payloads carry is read in robotanswer.h.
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

}  // namespace update
