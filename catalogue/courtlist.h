// CourtList: court names held in memory, indexed by court number, with the
// court-page addresses keyed by short name + "." + lawsuit type. Serves
// tests, the generic tree builds that are handed plain lists, and as the
// stand-in until a catalogue answers.
#pragma once

#include "catalogue/courtnames.h"

#include <QHash>

namespace catalogue {

class CourtList : public CourtNames {
public:
  CourtList() = default;
  // Entry i of each list belongs to court i; entry 0 is empty.
  CourtList(QStringList fullNames, QStringList shortNames, QHash<QString, QString> urls = {});

  void setCourt(int code, const QString& fullName, const QString& shortName);
  void setUrl(const QString& shortName, const QString& option, const QString& address);

  QString fullName(int code) const override;
  QString shortName(int code) const override;
  int code(const QString& name) const override;
  QString url(const QString& shortName, const QString& option) const override;
  QStringList fullNames() const override { return full_; }

private:
  QStringList full_{QString()};
  QStringList short_{QString()};
  QHash<QString, QString> urls_;
};

}  // namespace catalogue
