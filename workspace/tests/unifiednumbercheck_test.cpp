// The check-digit check of both registration windows: unified numbers in
// any of their written forms, with or without the query type, and numbers
// in other layouts, which are left to the courts.
#include "workspace/registration/unifiednumbercheck.h"

#include <gtest/gtest.h>

using workspace::UnifiedNumberCheck;

namespace {

TEST(UnifiedNumberCheck, WrongCheckDigitsAreRefusedWithTheRightOnes)
{
  const QString wrong = QStringLiteral(
      "O número 0001234-56.2024.8.26.0100 é inválido: o dígito verificador não confere (o correto seria 71).");
  const struct {
    const char* typed;
    QString problem;
  } cases[] = {
      {"0001234-71.2024.8.26.0100", {}},
      {"00012347120248260100", {}},
      {"01.0001234-71.2024.8.26.0100", {}},
      {" PE.0001234-71.2024.8.26.0100 ", {}},
      {"0001234-56.2024.8.26.0100", wrong},
      {"00012345620248260100", wrong},
      {"NJ.0001234-56.2024.8.26.0100", wrong},
      {"02.00012345620248260100", wrong},
      // Other layouts are not unified numbers.
      {"0004711", {}},
      {"02.0004711", {}},
      {"0001234-56.2024.8.26.010", {}},
      {"NU.01234-2009-011-02-00-5", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnifiedNumberCheck::problem(QString::fromUtf8(c.typed)), c.problem) << c.typed;
}

}  // namespace
