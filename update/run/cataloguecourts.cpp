/*
 * Answers an update run's court questions by forwarding each to the matching court catalogue
 * lookup. The robot court list asks for test courts only when the test-mode callback is set and
 * returns true.
 */
#include "update/run/cataloguecourts.h"

#include "catalogue/courtcatalogue.h"

namespace update {

CatalogueCourts::CatalogueCourts(const catalogue::CourtCatalogue& catalogue, std::function<bool()> testMode)
    : catalogue_(catalogue), testMode_(std::move(testMode))
{
}

QStringList CatalogueCourts::robotCourts() const
{
  return catalogue_.orgaosRobot(testMode_ && testMode_());
}

QString CatalogueCourts::courtName(int court) const
{
  return catalogue_.nomeOrgao(court);
}

QString CatalogueCourts::courtShortName(int court) const
{
  return catalogue_.siglaOrgao(court);
}

int CatalogueCourts::waitSeconds(int court) const
{
  return catalogue_.tempoEsperaOrgao(court);
}

}  // namespace update
