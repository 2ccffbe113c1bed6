// The new-lawsuit command on the fixture session, with the quick dialog's
// rules asking the court-suggestion service of the fake-services program:
// a typed unified number fills the dialog's lists and OK registers the
// lawsuit with its memo headers, its node and the message; the dialog's
// other results hand the node's preset to the advanced window or do
// nothing; a replaced catalogue is read again first.
#include "quickregistration_fixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/newlawsuit.h"
#include "workspace/registration/quickregistration.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/folderrecords.h"
#include "storage/memoheader.h"

#include "core/config.h"

#include "tools/fakehttp/testclient.h"

using namespace workspace;
using workspace::test::SuggestionService;

namespace {

// This number is the formatted form of the twenty digits typed in the first test,
// "00012347120248260100".
const QString kUnified = QStringLiteral("0001234-71.2024.8.26.0100");
// The tree finds court groups by this full name, while the dialog selects the short name "TJSP".
const QString kTjsp = QStringLiteral("Tribunal de Justiça de São Paulo");

class NewLawsuitTest : public workspace::test::QuickRegistrationOnService {
protected:
  // The base setup runs first. If it failed fatally, the fixture is incomplete and the steps below
  // would act on it, so they are skipped.
  void SetUp() override
  {
    QuickRegistrationOnService::SetUp();
    if (HasFatalFailure())
      return;
    // The tree is loaded before any test looks up folder or lawsuit nodes in the model.
    tree.recarregaArvore();
    // Prompt messages are cleared so that the saw() and messages() checks see only what the
    // command under test said.
    fx.inst.prompt.clear();
  }

  // The command with the dialog shown as `quick` and the advanced window
  // recorded.
  NewLawsuit command(std::function<int(QuickRegistration&)> quick)
  {
    // Every command gets the same recorders. The advanced window stores its folder, court and type
    // as a Preset and its number separately, then returns 0. The catalogue reload only counts its
    // calls.
    NewLawsuit::Windows w;
    w.quick = std::move(quick);
    w.advanced = [this](const QString& folder, const QString& court, const QString& type, const QString& number) {
      advanced.push_back({folder, court, type});
      advancedNumbers.push_back(number);
      return 0;
    };
    w.reloadCatalogue = [this] { ++catalogueReloads; };
    // The windows are moved into the command, so each call builds a fresh NewLawsuit with its own
    // callbacks.
    return NewLawsuit(fx.dados(), tree, fx.courts, fx.inst.prompt, reg, std::move(w));
  }

  // This acts like keystrokes: each character goes through numberEdited together with the text the
  // dialog already holds, one call per character.
  static void type(QuickRegistration& r, const QString& text)
  {
    for (const QChar c : text)
      r.numberEdited(r.number() + c);
  }

  TreeModel model;
  workspace::test::RecordingPageHost page;
  LawsuitTreeController tree{fx.dados(), model, fx.courts, fx.inst.prompt, page};
  std::vector<NewLawsuit::Preset> advanced;
  QStringList advancedNumbers;  // the number each advanced window was given
  int catalogueReloads = 0;
};

TEST_F(NewLawsuitTest, TypedNumberAndOkRegistersTheLawsuitWithItsNodeAndMessage)
{
  // The last fixture folder is made the current node, so the dialog opens with it preset; the
  // check after the run confirms this.
  const QString folder = folders.last();
  TreeNode* folderNode = model.localizaGrupo({}, folder);
  ASSERT_NE(folderNode, nullptr);
  ASSERT_TRUE(tree.defineNoAtual(folderNode));

  QString presetFolder;
  NewLawsuit c = command([&](QuickRegistration& r) {
    presetFolder = r.folderText();
    // The full unified number fills the lists with two courts and two types. typeChosen(1) picks
    // "02 - Segundo Grau", which is why the registered key below begins with "02.".
    type(r, QStringLiteral("00012347120248260100"));
    EXPECT_EQ(r.courts().items, (QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3")}));
    EXPECT_EQ(r.types().items,
              (QStringList{QStringLiteral("01 - Primeiro Grau"), QStringLiteral("02 - Segundo Grau")}));
    r.typeChosen(1);
    return r.accept() ? QuickRegistration::kResultOk : QuickRegistration::kResultCancel;
  });
  EXPECT_EQ(c.run(), QuickRegistration::kResultOk);
  EXPECT_EQ(presetFolder, folder);
  // Twenty keystrokes led to exactly one request to the suggestion service.
  ASSERT_EQ(service.requests().size(), 1);

  const QString key = QStringLiteral("02.") + kUnified;
  EXPECT_EQ(c.registeredKey(), key);
  // The lookup id pairs the folder's code with 7 and the key, the same values the next test passes
  // to addLawsuit.
  const storage::LawsuitId id{storage::FolderRecords(fx.dados()).folderCode(folder), 7, key};
  ASSERT_TRUE(fx.seekLawsuit(id));
  // Every memo header kind must hold the line built from its kind and the id's index key. The
  // streamed field name shows which kind failed.
  for (storage::MemoKind kind : storage::MemoHeader::kAll)
    EXPECT_EQ(fx.dados().processo().memo(storage::MemoHeader::fieldName(kind)),
              storage::MemoHeader::line(kind, id.indexKey()))
        << storage::MemoHeader::fieldName(kind);

  // The new node is found under the court's full name. It shows the never-queried image, both
  // normal and selected.
  const TreeNode* node = model.localizaProcesso(kTjsp, folder, key);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->image, TreeImage::kNeverQueried);
  EXPECT_EQ(node->selectedImage, TreeImage::kNeverQueried);
  EXPECT_TRUE(fx.inst.prompt.saw(QStringLiteral("Processo ") + key + QStringLiteral(" cadastrado.")));
  EXPECT_TRUE(advanced.empty());
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

  // The same number again: the dialog refuses it, nothing more is written.
  fx.inst.prompt.clear();
  // The same number in the same folder is refused at accept. The status text names the key and the
  // folder, and run returns cancel with no key and no message.
  NewLawsuit again = command([&](QuickRegistration& r) {
    type(r, kUnified);
    r.typeChosen(1);
    EXPECT_FALSE(r.accept());
    EXPECT_EQ(r.statusText(), QStringLiteral("Processo %1 já existe na pasta %2").arg(key, folder));
    return QuickRegistration::kResultCancel;
  });
  EXPECT_EQ(again.run(), QuickRegistration::kResultCancel);
  EXPECT_TRUE(again.registeredKey().isEmpty());
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
}

TEST_F(NewLawsuitTest, PresetByNodeLevelGoesToTheDialogAndTheAdvancedWindow)
{
  const QString folder = folders.first();
  const int folderCode = storage::FolderRecords(fx.dados()).folderCode(folder);
  fx.addLawsuit(folderCode, 7, QStringLiteral("02.") + kUnified);
  tree.recarregaArvore();
  TreeNode* lawsuit = model.localizaProcesso(kTjsp, folder, QStringLiteral("02.") + kUnified);
  ASSERT_NE(lawsuit, nullptr);

  // Each level adds one field to the preset. The root gives none, the folder gives its name, the
  // court group adds the court, and the lawsuit adds the type "02", which matches the prefix of
  // its key "02.0001234-…".
  const struct {
    const char* name;
    TreeNode* node;
    NewLawsuit::Preset preset;
    const char* shortName;  // selected in the dialog
  } cases[] = {
      {"root", model.root(), {}, ""},
      {"folder", lawsuit->parent->parent, {folder, {}, {}}, ""},
      {"court group", lawsuit->parent, {folder, kTjsp, {}}, "TJSP"},
      {"lawsuit", lawsuit, {folder, kTjsp, QStringLiteral("02")}, "TJSP"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    advanced.clear();
    QString court, dialogFolder;
    NewLawsuit c = command([&](QuickRegistration& r) {
      court = r.courtText();
      dialogFolder = r.folderText();
      return QuickRegistration::kResultAdvanced;
    });
    EXPECT_EQ(c.runFrom(k.node), QuickRegistration::kResultAdvanced);
    EXPECT_EQ(court, QLatin1String(k.shortName));
    // The dialog's folder is checked only when the preset names one, so the root case leaves it
    // unchecked.
    if (!k.preset.folder.isEmpty()) {
      EXPECT_EQ(dialogFolder, k.preset.folder);
    }
    ASSERT_EQ(advanced.size(), 1u);
    EXPECT_EQ(advanced[0].folder, k.preset.folder);
    EXPECT_EQ(advanced[0].court, k.preset.court);
    EXPECT_EQ(advanced[0].type, k.preset.type);
  }

  // The number typed in the dialog goes on into the advanced window.
  advanced.clear();
  advancedNumbers.clear();
  NewLawsuit typed = command([&](QuickRegistration& r) {
    type(r, QStringLiteral("4321"));
    return QuickRegistration::kResultAdvanced;
  });
  EXPECT_EQ(typed.runFrom(lawsuit), QuickRegistration::kResultAdvanced);
  EXPECT_EQ(advancedNumbers, QStringList{QStringLiteral("4321")});

  // Cancel: neither window registers anything, nothing is said.
  advanced.clear();
  fx.inst.prompt.clear();
  // With nothing typed and the catalogue not replaced, a cancelled run makes no service request
  // and no reload.
  NewLawsuit cancelled = command([](QuickRegistration&) { return QuickRegistration::kResultCancel; });
  EXPECT_EQ(cancelled.runFrom(lawsuit), QuickRegistration::kResultCancel);
  EXPECT_TRUE(advanced.empty());
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
  EXPECT_EQ(catalogueReloads, 0);
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(NewLawsuitTest, ReplacedCatalogueIsReadAgainAndTheTreeRebuiltFirst)
{
  int rebuilds = 0;
  // Rebuilds are counted through the tree's rebuilt signal, so the dialog callback can record how
  // many had happened when it was shown.
  QObject::connect(&tree, &LawsuitTreeController::rebuilt, [&] { ++rebuilds; });
  fx.dados().config().setCatalogueReplaced(true);
  int rebuildsSeenByDialog = -1;
  NewLawsuit c = command([&](QuickRegistration&) {
    rebuildsSeenByDialog = rebuilds;
    return QuickRegistration::kResultCancel;
  });
  // A null node still runs the command. The replaced-catalogue flag is handled before the dialog
  // opens: one reload, one rebuild, and the flag is cleared.
  c.runFrom(nullptr);
  EXPECT_EQ(catalogueReloads, 1);
  EXPECT_FALSE(fx.dados().config().catalogueReplaced());
  EXPECT_EQ(rebuildsSeenByDialog, 1);  // built again before the dialog

  // The flag is now clear, so a second run neither reloads nor rebuilds.
  c.runFrom(nullptr);
  EXPECT_EQ(catalogueReloads, 1);  // once per replacement
  EXPECT_EQ(rebuilds, 1);
}

}  // namespace
