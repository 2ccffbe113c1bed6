#include "update/robot/robotline.h"

namespace update {

std::optional<RobotSlotLine> parseRobotSlotLine(const QString& line)
{
  if (line.size() < 2)
    return std::nullopt;
  const QChar digit = line.at(0);
  if (digit < u'1' || digit > u'4')
    return std::nullopt;
  return RobotSlotLine{digit.digitValue(), line.at(1), line.mid(2).trimmed()};
}

}  // namespace update
