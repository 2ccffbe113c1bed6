// CatalogueCourtNames: the tree's and the page's court names answered by
// the court catalogue ("orgaos.xml").
#pragma once

#include "workspace/courtnames.h"

namespace update {
class CourtCatalogue;
}

namespace workspace {

class CatalogueCourtNames : public CourtNames {
public:
  explicit CatalogueCourtNames(const update::CourtCatalogue& catalogue) : c_(catalogue) {}

  QString fullName(int code) const override;
  QString shortName(int code) const override;
  int code(const QString& name) const override;
  QString url(const QString& shortName, const QString& option) const override;
  QStringList fullNames() const override;

private:
  const update::CourtCatalogue& c_;
};

}  // namespace workspace
