// The quick registration dialog's rules against the court-suggestion service
// of the fake-services program: a typed unified number asks once and fills
// the lists; a service that is down, fails, answers garbage or too late
// leaves the lists empty, OK disabled and one line in the log. Last, the
// program's own sources: the session's folders and the real catalogue.
#include "suggestion_fixture.h"
#include "workspacefixture.h"

#include "catalogue/cataloguecourtnames.h"
#include "catalogue/courtlist.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/quickregistration.h"
#include "workspace/tree/treemodel.h"

#include "storage/folderrecords.h"
#include "catalogue/courtcatalogue.h"

#include "tools/fakehttp/testclient.h"

using namespace workspace;
using workspace::test::SuggestionService;

namespace {

// The formatted unified number the dialog shows once its twenty digits are typed, whether they
// were typed bare or with separators.
const QString kUnified = QStringLiteral("0001234-71.2024.8.26.0100");

// Each test gets a running fake suggestion service. The client and the dialog stay empty until
// connectTo builds them, so every test calls connectTo (or builds its own) before it touches reg.
class QuickRegistrationService : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  // A service that fails to start stops the test, and the failure message carries the process's
  // error text.
  void SetUp() override { ASSERT_TRUE(service.start()) << service.process.error().toStdString(); }

  // The dialog's rules over a client of the service.
  void connectTo(SuggestionClient::Settings settings)
  {
    // Emplacing replaces any earlier client, so a test that loops over settings gets a fresh one
    // each time. Error lines go into `log`, which the tests check for exactly one line or for
    // none.
    client.emplace(network, std::move(settings), [this](const QString& line) { log << line; });
    // The query source goes through the live client, so every query the dialog makes becomes one
    // request in service.requests(). The client must be emplaced first because this lambda
    // dereferences it.
    reg.emplace(QuickRegistration::Sources{
        [] { return QStringList{QStringLiteral("Cível"), QStringLiteral("Trabalhista")}; },
        [] { return QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3"), QStringLiteral("TJPE")}; },
        [this](const QString& number, const QString& court) { return client->query(number, court); },
        &courts,
    });
    // Arms the dialog for a new lawsuit; typing does not query until this has been called.
    reg->prepareNew();
  }

  // Each step passes the whole text so far, as an edit of the number field would.
  void type(const QString& text)
  {
    for (const QChar c : text)
      reg->numberEdited(reg->number() + c);
  }

  SuggestionService service;
  QNetworkAccessManager network;
  // Only TJSP (code 7) and TRF3 (code 20) are known to this list.
  catalogue::CourtList courts = [] {
    catalogue::CourtList c;
    c.setCourt(7, QStringLiteral("Tribunal de Justiça de São Paulo"), QStringLiteral("TJSP"));
    c.setCourt(20, QStringLiteral("Tribunal Regional Federal da 3ª Região"), QStringLiteral("TRF3"));
    return c;
  }();
  QStringList log;
  // Both are optional so that connectTo can rebuild them with other settings within one test.
  std::optional<SuggestionClient> client;
  std::optional<QuickRegistration> reg;
};

}  // namespace

TEST_F(QuickRegistrationService, TypedNumberAsksOnceAndFillsTheLists)
{
  connectTo(service.settings());
  // prepareNew before each pass clears the lists that the previous pass filled.
  for (const QString& typed : {QStringLiteral("00012347120248260100"), kUnified}) {
    SCOPED_TRACE(typed.toStdString());
    reg->prepareNew();
    type(typed);
    EXPECT_EQ(reg->number(), kUnified);
    EXPECT_EQ(reg->courts().items, (QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3")}));
    EXPECT_TRUE(reg->courts().enabled);
    EXPECT_EQ(reg->types().items,
              (QStringList{QStringLiteral("01 - Primeiro Grau"), QStringLiteral("02 - Segundo Grau")}));
    EXPECT_TRUE(reg->types().enabled);
    EXPECT_EQ(reg->statusText(), QStringLiteral("TJSP.01.") + kUnified);
    EXPECT_EQ(reg->statusColour(), QuickRegistration::keyColour());
    EXPECT_TRUE(reg->okEnabled());
  }
  const auto requests = service.requests();
  // There are exactly two requests, so the characters typed before the twentieth did not query.
  ASSERT_EQ(requests.size(), 2);  // one per number typed
  for (const QJsonObject& r : requests) {
    EXPECT_EQ(SuggestionService::queryValue(r, "numero"), kUnified);
    // No court was selected, so the request carries no court parameter.
    EXPECT_FALSE(r.value(QStringLiteral("query")).toObject().contains(QStringLiteral("orgao")));
  }

  // The other court: one type, so its list is not for choosing.
  reg->courtChosen(1);
  // TRF3 has a single type, so the types list is disabled.
  EXPECT_FALSE(reg->types().enabled);
  EXPECT_EQ(reg->statusText(), QStringLiteral("TRF3.01.") + kUnified);
  EXPECT_TRUE(reg->accept());
  // The key leaves the court out: it is the type, a dot, then the number.
  EXPECT_EQ(reg->key(), QStringLiteral("01.") + kUnified);
  // An empty log means that no error line was written on any path.
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(QuickRegistrationService, CourtOfTheQueryIsSentEncoded)
{
  connectTo(service.settings());
  // query returns the number of answers: one for TRF3, and that court alone fills a locked list.
  EXPECT_EQ(reg->query(kUnified, QStringLiteral("TRF3")), 1);
  EXPECT_EQ(reg->courts().items, QStringList{QStringLiteral("TRF3")});
  EXPECT_FALSE(reg->courts().enabled);
  EXPECT_EQ(reg->query(QStringLiteral("1 2&3"), QStringLiteral("TRT 2ª")), 0);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(SuggestionService::queryValue(requests[0], "orgao"), QStringLiteral("TRF3"));
  EXPECT_EQ(SuggestionService::queryValue(requests[1], "numero"), QStringLiteral("1 2&3"));
  EXPECT_EQ(SuggestionService::queryValue(requests[1], "orgao"), QStringLiteral("TRT 2ª"));
  // The raw target shows percent-encoding: a space becomes %20, & becomes %26, and ª is sent as
  // its UTF-8 bytes %C2%AA.
  EXPECT_EQ(requests[1].value(QStringLiteral("target")).toString(),
            QStringLiteral("/orgaos/v1/pedidos?numero=1%202%263&orgao=TRT%202%C2%AA"));
}

TEST_F(QuickRegistrationService, FailingServiceLeavesNothingToChoose)
{
  const struct {
    const char* name;
    const char* number;  // typed
    bool down;
  } cases[] = {
      {"down", "0001234-71.2024.8.26.0100", true},
      {"500", "0000500-00.2024.8.26.0100", false},
      {"bad JSON", "0000666-00.2024.8.26.0100", false},
      {"no answer in time", "0000777-00.2024.8.26.0100", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is cleared per case so that the check of one line counts only that case's error.
    log.clear();
    SuggestionClient::Settings settings = service.settings(400);
    // Only the port changes, so the service stays up but the client reaches nothing.
    if (c.down)
      settings.base.setPort(1);  // nothing listens there
    // A new client and dialog per case, so no answers or state carry over from an earlier case.
    connectTo(settings);
    type(QString::fromLatin1(c.number));
    // The numbers are already formatted, so the text stays as typed even though the query failed.
    EXPECT_EQ(reg->number(), QString::fromLatin1(c.number));
    EXPECT_TRUE(reg->courts().items.isEmpty());
    EXPECT_TRUE(reg->types().items.isEmpty());
    EXPECT_FALSE(reg->okEnabled());
    EXPECT_TRUE(reg->armed());
    // Each failure writes exactly one log line, whatever the kind of failure.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Erro acessando serviço pra sugestâo de cadastro-número ")))
        << log[0].toStdString();
  }
}

TEST_F(QuickRegistrationService, FolderChangeWithoutAnswersGoesAdvanced)
{
  connectTo(service.settings());
  reg->selectCourt(QStringLiteral("TJPE"));
  type(QStringLiteral("98765"));
  // Five characters with TJPE selected send no request while typing.
  EXPECT_TRUE(service.requests().isEmpty());
  // Choosing a folder queries the short number; with no answers the dialog asks for the advanced
  // window.
  EXPECT_EQ(reg->folderChosen(1), QuickRegistration::kResultAdvanced);
  const auto requests = service.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(SuggestionService::queryValue(requests[0], "numero"), QStringLiteral("98765"));
}

TEST_F(QuickRegistrationService, ProgramSourcesSessionFoldersAndTheCatalogue)
{
  workspace::test::FixtureSession fx;
  ASSERT_TRUE(fx.opened);
  const QString programDir = fx.dados().programDir();
  // QFile::copy does not overwrite an existing file, so any old catalogue is removed first.
  QFile::remove(programDir + QStringLiteral("orgaos.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"), programDir + QStringLiteral("orgaos.xml")));
  catalogue::CourtCatalogue catalogue(programDir);
  ASSERT_TRUE(catalogue.reload().readable);
  // The real catalogue must hold an "Inválido" name so that the filter checked below is exercised.
  ASSERT_TRUE(std::any_of(catalogue.shortNames().begin(), catalogue.shortNames().end(),
                          [](const QString& n) { return n.contains(QStringLiteral("Inválido")); }));
  const catalogue::CatalogueCourtNames names(catalogue);
  SuggestionClient suggestions(network, service.settings(), [this](const QString& line) { log << line; });
  TreeModel model;
  workspace::test::RecordingPageHost page;
  LawsuitTreeController tree(fx.dados(), model, names, fx.inst.prompt, page);
  // The tree is filled from the session before the dialog is given its model.
  tree.recarregaArvore();

  // sourcesFrom builds the dialog's four sources from the session, the catalogue, the names and
  // the client.
  QuickRegistration quick(QuickRegistration::sourcesFrom(fx.dados(), catalogue, names, suggestions));
  quick.setTree(&model);
  quick.prepareNew();
  const QStringList folders = storage::FolderRecords(fx.dados()).folderNames();
  EXPECT_EQ(quick.folders().items, folders);
  // The court choices are the catalogue's short names passed through the same filter the unit
  // tests check.
  EXPECT_EQ(quick.courts().items, QuickRegistration::courtChoices(catalogue.shortNames()));
  EXPECT_TRUE(quick.courts().items.contains(QStringLiteral("TJSP")));
  for (const QString& court : quick.courts().items)
    EXPECT_FALSE(court.contains(QStringLiteral("Inválido"))) << court.toStdString();

  quick.selectFolder(folders.last());
  for (const QChar c : QStringLiteral("00012347120248260100"))
    quick.numberEdited(quick.number() + c);
  EXPECT_EQ(quick.statusText(), QStringLiteral("TJSP.01.") + kUnified);
  ASSERT_TRUE(quick.accept()) << quick.statusText().toStdString();
  EXPECT_EQ(quick.courtText(), QStringLiteral("TJSP"));
  EXPECT_EQ(quick.folderText(), folders.last());
  EXPECT_EQ(quick.key(), QStringLiteral("01.") + kUnified);
  // The catalogue names map the chosen short name back to its code, which is 7 for TJSP.
  EXPECT_EQ(names.code(quick.courtText()), 7);
  // Typing twenty digits sends exactly one request here as well.
  EXPECT_EQ(service.requests().size(), 1);
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}
