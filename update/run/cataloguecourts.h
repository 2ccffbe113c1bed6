// The court catalogue as an update run sees it.
#pragma once

#include "update/run/courtdirectory.h"

#include <functional>

namespace catalogue {
class CourtCatalogue;
}
namespace update {


class CatalogueCourts : public CourtDirectory {
public:
  // `testMode` tells whether courts marked "teste" go to the robot too.
  CatalogueCourts(const catalogue::CourtCatalogue& catalogue, std::function<bool()> testMode);

  QStringList robotCourts() const override;
  QString courtName(int court) const override;
  QString courtShortName(int court) const override;
  int waitSeconds(int court) const override;

private:
  const catalogue::CourtCatalogue& catalogue_;
  std::function<bool()> testMode_;
};

}  // namespace update
