// Qt's own texts in the program's language: the standard buttons of the
// message and input boxes.
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, StandardButtonsSpeakPortuguese)
{
  int argc = 1;
  char arg0[] = "qttranslations_test";
  char* argv[] = {arg0, nullptr};
  QCoreApplication application(argc, argv);
  ASSERT_TRUE(app::installQtTranslations(application)) << "qt6-translations-l10n (scripts/setup installs it)";
  const struct {
    const char* context;
    const char* source;
    const char* expected;
  } cases[] = {
      {"QPlatformTheme", "&Yes", "&Sim"},
      {"QPlatformTheme", "&No", "&Não"},
      {"QPlatformTheme", "Cancel", "Cancelar"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.expected)) << c.source;
  // The file dialog's dates follow the default locale.
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QStringLiteral("d MMM yyyy")), QStringLiteral("14 dez. 2026"));
}

}  // namespace
