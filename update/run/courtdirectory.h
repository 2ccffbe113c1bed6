// What an update run needs to know about courts: which the robot serves and
// their names and wait times (the catalogue's lookups OrgaosRobot,
// NomeOrgao, SiglaOrgao and TempoEsperaOrgao).
#pragma once

#include <QString>
#include <QStringList>

namespace update {

class CourtDirectory {
public:
  virtual ~CourtDirectory() = default;
  // Court numbers (as text, in catalogue order) served by the robot.
  virtual QStringList robotCourts() const = 0;
  virtual QString courtName(int court) const = 0;       // full name
  virtual QString courtShortName(int court) const = 0;  // short name ("siglaOrgao")
  virtual int waitSeconds(int court) const = 0;
};

}  // namespace update
