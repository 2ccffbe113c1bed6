// A court directory for the tests: the robot's courts and the names given.
#pragma once

#include "update/run/courtdirectory.h"

#include <QMap>

namespace update::test {

class TestCourts : public CourtDirectory {
public:
  QStringList robot;                // court numbers as text
  QMap<int, QString> names;         // full names; missing: "Tribunal " + number
  QMap<int, int> waits;

  QStringList robotCourts() const override { return robot; }
  QString courtName(int court) const override
  {
    return names.value(court, QStringLiteral("Tribunal %1").arg(court));
  }
  QString courtShortName(int court) const override { return QStringLiteral("T%1").arg(court); }
  int waitSeconds(int court) const override { return waits.value(court, 0); }
};

}  // namespace update::test
