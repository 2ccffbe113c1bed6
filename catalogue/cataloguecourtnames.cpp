/*
 * Answers each CourtNames query by passing it unchanged to the court catalogue, which is held only
 * by reference and so must outlive this object.
 */
#include "catalogue/cataloguecourtnames.h"

#include "catalogue/courtcatalogue.h"

namespace catalogue {

QString CatalogueCourtNames::fullName(int code) const { return c_.nomeOrgao(code); }
QString CatalogueCourtNames::shortName(int code) const { return c_.siglaOrgao(code); }
int CatalogueCourtNames::code(const QString& name) const { return c_.codigoOrgao(name); }
// The catalogue alone builds the URL from the short name and option.
QString CatalogueCourtNames::url(const QString& shortName, const QString& option) const
{
  return c_.urlOrgao(shortName, option);
}
QStringList CatalogueCourtNames::fullNames() const { return c_.fullNames(); }

}  // namespace catalogue
