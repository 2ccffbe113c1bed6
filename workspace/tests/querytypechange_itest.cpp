// The change of query type ("sugereChave:") with the quick dialog's rules
// asking the court-suggestion service of the fake-services program: the
// lawsuit's own query type is not offered, the folder and number are fixed,
// the court hidden, and OK gives the new stored number; a number the
// service does not know gets the message.
#include "quickregistration_fixture.h"

#include "workspace/registration/quickregistration.h"
#include "workspace/registration/querytypechange.h"

#include "storage/folderrecords.h"

#include "tools/fakehttp/testclient.h"

using namespace workspace;
using workspace::test::SuggestionService;

namespace {

class QueryTypeChangeTest : public workspace::test::QuickRegistrationOnService {};

TEST_F(QueryTypeChangeTest, OffersTheOtherTypesOfTheCourtAndGivesTheNewKey)
{
  const QString folder = folders.last();
  QStringList shownTypes;
  bool numberLocked = false, folderLocked = false, courtHidden = false;
  QString caption, shownFolder;
  QueryTypeChange change(reg, fx.inst.prompt, [&](QuickRegistration& r) {
    shownTypes = r.types().items;
    numberLocked = !r.numberEnabled();
    folderLocked = !r.folders().enabled;
    courtHidden = !r.courts().visible;
    caption = r.caption();
    shownFolder = r.folderText();
    return r.accept() ? QuickRegistration::kResultOk : QuickRegistration::kResultCancel;
  });
  const std::optional<QString> key =
      change.ask(folder, QStringLiteral("TJSP"), QStringLiteral("01.0001234-71.2024.8.26.0100"));
  ASSERT_TRUE(key.has_value()) << fx.inst.prompt.texts().join(u'|').toStdString();
  EXPECT_EQ(*key, QStringLiteral("02.0001234-71.2024.8.26.0100"));
  EXPECT_EQ(shownTypes, QStringList{QStringLiteral("02 - Segundo Grau")});  // "01" is the lawsuit's own
  EXPECT_TRUE(numberLocked);
  EXPECT_TRUE(folderLocked);
  EXPECT_TRUE(courtHidden);
  EXPECT_EQ(caption, QStringLiteral("Alterar Processo"));
  EXPECT_EQ(shownFolder, folder);
  // The service was asked for the lawsuit number in the lawsuit's court.
  ASSERT_EQ(service.requests().size(), 1);
  EXPECT_EQ(SuggestionService::queryValue(service.requests().front(), "numero"),
            QStringLiteral("0001234-71.2024.8.26.0100"));
  EXPECT_EQ(SuggestionService::queryValue(service.requests().front(), "orgao"), QStringLiteral("TJSP"));

  // Cancelled: nothing.
  QueryTypeChange cancelled(reg, fx.inst.prompt, [](QuickRegistration&) { return QuickRegistration::kResultCancel; });
  EXPECT_FALSE(cancelled.ask(folder, QStringLiteral("TJSP"), QStringLiteral("01.0001234-71.2024.8.26.0100")));

  // A number the service does not know: the message, no dialog.
  bool shown = false;
  QueryTypeChange unknown(reg, fx.inst.prompt, [&](QuickRegistration&) {
    shown = true;
    return QuickRegistration::kResultOk;
  });
  EXPECT_FALSE(unknown.ask(folder, QStringLiteral("TJSP"), QStringLiteral("01.0009999-11.2020.8.26.0100")));
  EXPECT_FALSE(shown);
  EXPECT_TRUE(fx.inst.prompt.saw(QStringLiteral("Não foi possível oferecer uma sugestão nesse momento.")));
}

}  // namespace
