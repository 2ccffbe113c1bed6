// The check both registration windows make on a typed lawsuit number: a
// number in the unified (CNJ) layout, with or without its separators and
// with or without the query type in front ("01.", "PE."), must carry the
// right check digits. Numbers in other layouts are the courts' own and are
// not checked here.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace workspace {

class UnifiedNumberCheck {
  Q_DECLARE_TR_FUNCTIONS(UnifiedNumberCheck)
public:
  // Why the number cannot be registered; empty when it can.
  static QString problem(const QString& number);
};

}  // namespace workspace
