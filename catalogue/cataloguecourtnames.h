// CatalogueCourtNames: the tree's and the page's court names answered by
// the court catalogue ("orgaos.xml").
#pragma once

#include "catalogue/courtnames.h"

namespace catalogue {
class CourtCatalogue;
}

namespace catalogue {

class CatalogueCourtNames : public CourtNames {
public:
  explicit CatalogueCourtNames(const catalogue::CourtCatalogue& catalogue) : c_(catalogue) {}

  QString fullName(int code) const override;
  QString shortName(int code) const override;
  int code(const QString& name) const override;
  QString url(const QString& shortName, const QString& option) const override;
  QStringList fullNames() const override;

private:
  const catalogue::CourtCatalogue& c_;
};

}  // namespace catalogue
