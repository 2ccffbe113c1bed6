// The quick registration dialog's rules on the fixture installation, with a
// scripted suggestion service: when typing queries (twenty digits at once,
// the timer from the sixth character), the lists an answer fills, the change
// of query type, the folder change that leads to the advanced window, a
// given answer, and the OK checks in their order.
#include "workspacefixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/quickregistration.h"
#include "workspace/tree/treemodel.h"

#include "storage/folderrecords.h"

#include <QCoreApplication>
#include <QHash>
#include <QTest>

using namespace workspace;
using workspace::test::FixtureSession;
using workspace::test::RecordingPageHost;

namespace {

const QString kUnified = QStringLiteral("0001234-71.2024.8.26.0100");

// Court and description are read as UTF-8 because they may carry accented text; the type code is
// plain digits.
Suggestion answer(const QString& number, const char* court, const char* type, const char* description)
{
  return {number, QString::fromUtf8(court), QString::fromLatin1(type), QString::fromUtf8(description)};
}

// Answers by number, filtered by court as the service does; remembers what
// it was asked.
struct ScriptedService {
  QHash<QString, QList<Suggestion>> answers;
  // Each call as (number, court), in the order the dialog made it.
  QList<QPair<QString, QString>> calls;

  QList<Suggestion> operator()(const QString& number, const QString& court)
  {
    // The call is recorded before filtering, so a query with no answers still counts.
    calls.append({number, court});
    QList<Suggestion> out;
    for (const Suggestion& s : answers.value(number))
      if (court.isEmpty() || s.orgao == court)
        out << s;
    return out;
  }
};

class QuickRegistrationTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    folders = storage::FolderRecords(fx.dados()).folderNames();
    // Some tests choose folders[1], so at least two folders are needed.
    ASSERT_GE(folders.size(), 2);
    // Type 02 appears twice for TJSP so the tests can show that only the first description of a
    // type is kept. TRF3 has a single type, which leaves its types list disabled.
    service.answers.insert(kUnified, {answer(kUnified, "TJSP", "01", "Primeiro Grau"),
                                      answer(kUnified, "TJSP", "02", "Segundo Grau"),
                                      answer(kUnified, "TJSP", "02", "Segundo Grau (repetido)"),
                                      answer(kUnified, "TRF3", "01", "Eletrônico")});
    // The dialog gets the tree model here; OkChecksInOrder fills that model before it looks for an
    // existing lawsuit.
    reg.setTree(&model);
  }

  // The user types `text` one character at a time.
  void type(const QString& text)
  {
    for (const QChar c : text)
      reg.numberEdited(reg.number() + c);
  }

  // Members are built in declaration order: the application first, then the session, and the model
  // before the tree and dialog that use it.
  int argc = 0;
  QCoreApplication app{argc, nullptr};
  FixtureSession fx;
  QStringList folders;
  ScriptedService service;
  TreeModel model;
  RecordingPageHost page;
  LawsuitTreeController tree{fx.dados(), model, fx.courts, fx.inst.prompt, page};
  // Folder names are read again on each call. The court list mixes in an empty name, an
  // "(Inválido)" name and lowercase text so that the dialog's filtering and sorting are visible.
  QuickRegistration reg{{
      [this] { return storage::FolderRecords(fx.dados()).folderNames(); },
      [] {
        return QStringList{QString(), QStringLiteral("TJSP"), QStringLiteral("(Inválido) T2"), QStringLiteral("trf3"),
                           QStringLiteral("TRF5"), QStringLiteral("TJPE")};
      },
      [this](const QString& number, const QString& court) { return service(number, court); },
      &fx.courts,
  }};
};

}  // namespace

TEST_F(QuickRegistrationTest, NewLawsuitStartsWithTheCataloguesCourtsAndTheFirstFolder)
{
  reg.prepareNew();
  // The empty and invalid names are dropped and the rest sorted without regard to case, so "trf3"
  // falls between TJSP and TRF5.
  EXPECT_EQ(reg.courts().items,
            (QStringList{QStringLiteral("TJPE"), QStringLiteral("TJSP"), QStringLiteral("trf3"), QStringLiteral("TRF5")}));
  // No court is selected at first, which is why typed numbers query without a court.
  EXPECT_EQ(reg.courts().current, -1);
  EXPECT_EQ(reg.folders().items, folders);
  EXPECT_EQ(reg.folderText(), folders.first());
  EXPECT_EQ(reg.caption(), QStringLiteral("Cadastra Novo Processo"));
  EXPECT_EQ(reg.okText(), QStringLiteral("Cadastra Novo Processo"));
  EXPECT_TRUE(reg.armed());
  EXPECT_TRUE(reg.advancedVisible());
  EXPECT_TRUE(reg.courts().visible && reg.courts().enabled && reg.folders().enabled && reg.numberEnabled());
  EXPECT_EQ(reg.statusColour(), QuickRegistration::neutralColour());

  reg.selectFolder(folders[1]);
  reg.selectCourt(QStringLiteral("TJSP"));
  EXPECT_EQ(reg.folderText(), folders[1]);
  EXPECT_EQ(reg.courtText(), QStringLiteral("TJSP"));
  // A text that matches no item only by case clears the selection instead of matching.
  reg.selectCourt(QStringLiteral("tjsp"));  // exact text only
  EXPECT_EQ(reg.courtText(), QString());
  EXPECT_TRUE(service.calls.isEmpty());
}

TEST_F(QuickRegistrationTest, TwentyDigitsQueryAtOnceFormattedWithOrWithoutSeparators)
{
  for (const QString& typed : {QStringLiteral("00012347120248260100"), kUnified}) {
    SCOPED_TRACE(typed.toStdString());
    service.calls.clear();
    reg.prepareNew();
    type(typed);
    // Twenty digits query at once, one call per pass, and the court is empty since none was
    // selected.
    ASSERT_EQ(service.calls.size(), 1);
    EXPECT_EQ(service.calls[0], qMakePair(kUnified, QString()));
    // The timer, started at the sixth character, is stopped by the query.
    EXPECT_FALSE(reg.timerActive());  // started at the sixth character, made moot by the query
    EXPECT_EQ(reg.number(), kUnified);
    EXPECT_TRUE(reg.armed());

    // Courts come from the answers without repeats, in the order they first appear, and the first
    // one is selected.
    EXPECT_EQ(reg.courts().items, (QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3")}));
    EXPECT_EQ(reg.courtText(), QStringLiteral("TJSP"));
    EXPECT_TRUE(reg.courts().enabled);
    // The repeated type 02 shows once, with the first description it came with.
    EXPECT_EQ(reg.types().items,
              (QStringList{QStringLiteral("01 - Primeiro Grau"), QStringLiteral("02 - Segundo Grau")}));
    EXPECT_TRUE(reg.types().enabled);
    EXPECT_EQ(reg.statusText(), QStringLiteral("TJSP.01.") + kUnified);
    EXPECT_EQ(reg.statusColour(), QuickRegistration::keyColour());
    EXPECT_TRUE(reg.okEnabled());
    EXPECT_EQ(reg.key(), QStringLiteral("01.") + kUnified);
  }

  // Another type, then another court with a single type.
  reg.typeChosen(1);
  EXPECT_EQ(reg.statusText(), QStringLiteral("TJSP.02.") + kUnified);
  reg.courtChosen(1);
  EXPECT_EQ(reg.types().items, QStringList{QStringLiteral("01 - Eletrônico")});
  EXPECT_FALSE(reg.types().enabled);
  EXPECT_EQ(reg.statusText(), QStringLiteral("TRF3.01.") + kUnified);
  EXPECT_EQ(reg.courtText(), QStringLiteral("TRF3"));
  EXPECT_EQ(service.calls.size(), 1);
}

TEST_F(QuickRegistrationTest, SixthCharacterStartsTheTimerWhichQueriesTheTextThen)
{
  reg.prepareNew();
  type(QStringLiteral("12345"));
  EXPECT_FALSE(reg.timerActive());
  type(QStringLiteral("6"));
  EXPECT_TRUE(reg.timerActive());
  // A single-shot one-second timer.
  EXPECT_EQ(reg.timer().interval(), 1000);
  EXPECT_TRUE(reg.timer().isSingleShot());
  // Typing on does not start it again: what is left of it keeps shrinking.
  QTest::qSleep(200);
  type(QStringLiteral("7/8 "));
  EXPECT_TRUE(reg.timerActive());
  EXPECT_LT(reg.timer().remainingTime(), 900);
  EXPECT_TRUE(service.calls.isEmpty());

  // Called directly in place of waiting for it to run out; the query sends the text with its
  // trailing space trimmed.
  reg.timerFired();  // as when it runs out
  EXPECT_FALSE(reg.timerActive());
  ASSERT_EQ(service.calls.size(), 1);
  EXPECT_EQ(service.calls[0], qMakePair(QStringLiteral("1234567/8"), QString()));
  EXPECT_EQ(reg.number(), QStringLiteral("1234567/8"));
  EXPECT_TRUE(reg.courts().items.isEmpty());
  EXPECT_FALSE(reg.okEnabled());

  // Not armed (not prepared for a new lawsuit): typing starts nothing.
  QuickRegistration idle{{}};
  for (const char* text : {"1234567", "00012347120248260100"})
    idle.numberEdited(QString::fromLatin1(text));
  EXPECT_FALSE(idle.timerActive());
  EXPECT_EQ(idle.number(), QStringLiteral("00012347120248260100"));
}

TEST_F(QuickRegistrationTest, ChangeOfQueryTypeDoesNotOfferTheCurrentType)
{
  // The service is asked for the lawsuit number without the stored type.
  const QString stored = QStringLiteral("01.") + kUnified;
  // The stored key's "01." prefix is stripped before asking, and the TJSP filter leaves three
  // answers.
  ASSERT_EQ(reg.query(stored, QStringLiteral("TJSP")), 3);
  reg.prepareTypeChange();
  EXPECT_EQ(service.calls.value(0), qMakePair(kUnified, QStringLiteral("TJSP")));
  // The type to leave out comes from the stored key's prefix, so only 02 is offered, and only
  // once.
  EXPECT_EQ(reg.excludedType(), QStringLiteral("01"));
  EXPECT_EQ(reg.courtFilter(), QStringLiteral("TJSP"));
  EXPECT_EQ(reg.types().items, QStringList{QStringLiteral("02 - Segundo Grau")});
  EXPECT_EQ(reg.statusText(), QStringLiteral("TJSP.02.") + kUnified);
  EXPECT_EQ(reg.caption(), QStringLiteral("Alterar Processo"));
  EXPECT_EQ(reg.okText(), QStringLiteral("Alterar Processo"));
  // A type change locks everything except the type, and the advanced window is not offered.
  EXPECT_FALSE(reg.folders().enabled);
  EXPECT_FALSE(reg.numberEnabled());
  EXPECT_FALSE(reg.courts().visible);
  EXPECT_FALSE(reg.advancedVisible());
  EXPECT_TRUE(reg.okEnabled());
}

TEST_F(QuickRegistrationTest, FolderChangeQueriesAShortNumberAndWithoutAnswersGoesAdvanced)
{
  reg.prepareNew();
  reg.selectCourt(QStringLiteral("TJSP"));
  type(QStringLiteral("12345"));
  ASSERT_TRUE(service.calls.isEmpty());
  // The court TJSP is selected, yet the service is asked with an empty court. With no answers, the
  // advanced result is returned.
  EXPECT_EQ(reg.folderChosen(1), QuickRegistration::kResultAdvanced);
  ASSERT_EQ(service.calls.size(), 1);
  EXPECT_EQ(service.calls[0], qMakePair(QStringLiteral("12345"), QString()));

  // With answers the dialog stays and OK is enabled.
  service.calls.clear();
  service.answers.insert(QStringLiteral("54321"), {answer(QStringLiteral("54321"), "TJPE", "03", "Recursal")});
  reg.prepareNew();
  reg.selectCourt(QStringLiteral("TJPE"));
  type(QStringLiteral("54321"));
  // With answers, 0 is returned: the dialog stays, the folder becomes folders[1] and OK is
  // enabled.
  EXPECT_EQ(reg.folderChosen(1), 0);
  EXPECT_EQ(service.calls.size(), 1);
  EXPECT_EQ(reg.statusText(), QStringLiteral("TJPE.03.54321"));
  EXPECT_TRUE(reg.okEnabled());
  EXPECT_EQ(reg.folderText(), folders[1]);

  // Answers held: another folder asks nothing.
  EXPECT_EQ(reg.folderChosen(0), 0);
  EXPECT_EQ(service.calls.size(), 1);
  // No court selected: nothing asked either.
  reg.prepareNew();
  type(QStringLiteral("999"));
  EXPECT_EQ(reg.folderChosen(1), 0);
  EXPECT_EQ(service.calls.size(), 1);
}

TEST_F(QuickRegistrationTest, GivenAnswerShowsAtOnceWithoutAskingTheService)
{
  reg.prepareNew();
  type(QStringLiteral("1234"));
  // A given answer replaces the typed text and fills a locked list with one court. The type's
  // description does not come from the service, which is never called.
  reg.prepareAnswer(QStringLiteral("TJSP"), QStringLiteral("21"), QStringLiteral("1000123-75.2023.8.26.0001"));
  EXPECT_TRUE(service.calls.isEmpty());
  EXPECT_FALSE(reg.timerActive());
  EXPECT_EQ(reg.number(), QStringLiteral("1000123-75.2023.8.26.0001"));
  EXPECT_EQ(reg.courts().items, QStringList{QStringLiteral("TJSP")});
  EXPECT_EQ(reg.courtText(), QStringLiteral("TJSP"));
  EXPECT_FALSE(reg.courts().enabled);
  EXPECT_EQ(reg.types().items, QStringList{QStringLiteral("21 - processo eletrônico")});
  EXPECT_EQ(reg.statusText(), QStringLiteral("TJSP.21.1000123-75.2023.8.26.0001"));
  EXPECT_EQ(reg.statusColour(), QuickRegistration::keyColour());
  EXPECT_TRUE(reg.okEnabled());
  EXPECT_TRUE(reg.accept());
  EXPECT_EQ(reg.key(), QStringLiteral("21.1000123-75.2023.8.26.0001"));
}

TEST_F(QuickRegistrationTest, OkChecksInOrder)
{
  // The tree is filled from the session so that existing lawsuits can be found in the model.
  tree.recarregaArvore();
  // An existing lawsuit of TJSP: its key is query type + "." + number.
  const TreeNode* group = nullptr;
  // Looks for TJSP's court group, the level-2 node named after court 7, that has a child whose key
  // holds a dot after its first character.
  for (const TreeNode* node : model.nodesInOrder())
    if (node->level() == 2 && node->text == fx.courts.fullName(7))
      for (const auto& child : node->children)
        if (!group && child->text.indexOf(u'.') > 0)
          group = node;
  ASSERT_NE(group, nullptr);
  const TreeNode* existing = nullptr;
  for (const auto& child : group->children)
    if (!existing && child->text.indexOf(u'.') > 0)
      existing = child.get();
  // The key is split at its first dot into the type before it and the number after it.
  const qsizetype dot = existing->text.indexOf(u'.');
  const QString existingType = existing->text.left(dot);
  const QString existingNumber = existing->text.mid(dot + 1);
  // The group's parent is the folder that holds the lawsuit.
  const QString existingFolder = group->parent->text;

  using C = QuickRegistration::Control;
  const struct Case {
    const char* name;
    std::function<void()> arrange;
    QString status;
    // The control that accept should point the user to; None when no control applies.
    C focus;
  } cases[] = {
      {"no folder",
       [&] {
         reg.prepareAnswer(QStringLiteral("TJSP"), QStringLiteral("01"), QStringLiteral("1"));
         reg.selectFolder(QStringLiteral("no such folder"));
       },
       QStringLiteral("Selecione uma pasta"), C::Folder},
      {"no number", [&] { reg.prepareNew(); }, QStringLiteral("Informe o número do processo"), C::Number},
      {"no court", [&] { reg.prepareNew(); type(QStringLiteral("123")); },
       QStringLiteral("Selecione um orgão/tribunal"), C::Court},
      {"no type",
       [&] {
         reg.prepareNew();
         reg.selectCourt(QStringLiteral("TJSP"));
         type(QStringLiteral("123"));
       },
       QStringLiteral("Selecione um Tipo de Processo"), C::Type},
      {"unified number with wrong check digits",
       [&] {
         reg.prepareAnswer(QStringLiteral("TJSP"), QStringLiteral("01"), QStringLiteral("1234567-89.2023.8.26.0001"));
       },
       QStringLiteral("O número 1234567-89.2023.8.26.0001 é inválido: o dígito verificador não confere (o correto "
                      "seria 53)."),
       C::Number},
      {"court the catalogue does not know",
       [&] { reg.prepareAnswer(QStringLiteral("TJXX"), QStringLiteral("01"), QStringLiteral("1")); },
       QStringLiteral("O órgão TJXX não consta da tabela de órgãos"), C::Court},
      {"lawsuit exists",
       [&] {
         reg.prepareAnswer(QStringLiteral("TJSP"), existingType, existingNumber);
         // The error names the folder where the lawsuit already lies, even though folders.last()
         // is the folder chosen here.
         reg.selectFolder(folders.last());
       },
       QStringLiteral("Processo ") + existing->text + QStringLiteral(" já existe na pasta ") + existingFolder, C::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Seeded with Court, so a None expectation shows that accept wrote the value.
    C focus = C::Court;
    EXPECT_FALSE(reg.accept(&focus));
    EXPECT_EQ(reg.statusText(), c.status);
    EXPECT_EQ(reg.statusColour(), QuickRegistration::errorColour());
    EXPECT_FALSE(reg.okEnabled());
    EXPECT_EQ(focus, c.focus);
  }

  // Typing takes the error away (OK comes back with a key only).
  reg.prepareNew();
  reg.accept();
  type(QStringLiteral("1"));
  EXPECT_EQ(reg.statusText(), QString());
  EXPECT_EQ(reg.statusColour(), QuickRegistration::neutralColour());

  // A lawsuit of the same number under another court group passes.
  reg.prepareAnswer(QStringLiteral("TRF3"), existingType, existingNumber);
  EXPECT_TRUE(reg.accept());
  EXPECT_EQ(reg.courtText(), QStringLiteral("TRF3"));
  EXPECT_EQ(reg.key(), existing->text);
  // prepareAnswer does not reset the folder chosen in the last case.
  EXPECT_EQ(reg.folderText(), folders.last());  // the folder chosen before stays chosen
}

TEST(QuickRegistrationCourts, CatalogueShortNamesWithoutInvalidOnesSorted)
{
  // Empty names and names containing "Inválido" are dropped, and the rest are sorted without
  // regard to case, so "stf" comes first.
  EXPECT_EQ(QuickRegistration::courtChoices({QString(), QStringLiteral("TRF5"), QStringLiteral("(Inválido) T2"),
                                             QStringLiteral("stf"), QStringLiteral("TJSP"), QStringLiteral("Inválido")}),
            (QStringList{QStringLiteral("stf"), QStringLiteral("TJSP"), QStringLiteral("TRF5")}));
}
