// What the lawsuit tree and the lawsuit page need from the court catalogue:
// names by court number and back, and the address of a court's page for a
// lawsuit type. The catalogue module answers through this interface, so the
// tree does not depend on how the catalogue is read or kept.
#pragma once

#include <QString>
#include <QStringList>

namespace catalogue {

class CourtNames {
public:
  virtual ~CourtNames() = default;
  // Full name of the court (NomeOrgao); a number outside the catalogue gives
  // the number as decimal text.
  virtual QString fullName(int code) const = 0;
  // Short name (SiglaOrgao); empty outside the catalogue.
  virtual QString shortName(int code) const = 0;
  // Court number of a full name, else of a short name (CodigoOrgao); -1 when
  // neither is known.
  virtual int code(const QString& name) const = 0;
  // Address of the court's page for lawsuits of a type (UrlOrgao); empty
  // when there is none.
  virtual QString url(const QString& shortName, const QString& option) const = 0;
  // Full names indexed by court number; entry 0 holds no court.
  virtual QStringList fullNames() const = 0;
};

}  // namespace catalogue
