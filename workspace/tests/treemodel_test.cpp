// The tree model on its own: lookups, the node decoder, deleting the last
// lawsuit of a court, clearing the unseen marks upward, the generic build,
// the orderings and the pictures and colours of a lawsuit's state.
#include "workspace/tree/lawsuiticon.h"
#include "workspace/tree/nodestyle.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/treeorder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <random>

using namespace workspace;

namespace {

// Folders "Trabalhista" (1) and "Família" (3); courts TJSP (7), TRT (12).
class Tree : public ::testing::Test {
protected:
  // The fixture tree puts NJ.0003-03 under TRT in both folders, so lookups that ignore the folder
  // have two candidates, and puts two lawsuits under TJSP in Trabalhista, so deleting one of them
  // leaves the group in place.
  void SetUp() override
  {
    model.setRoot(QStringLiteral("Processos"));
    // The arguments are number, folder text, court text, folder code and court code; the decoder
    // test below reads back 3 and 12 for Família under TRT.
    model.garanteProcesso(QStringLiteral("TJ.0001-01"), QStringLiteral("Trabalhista"), QStringLiteral("TJSP"), 1, 7);
    model.garanteProcesso(QStringLiteral("TJ.0002-02"), QStringLiteral("Trabalhista"), QStringLiteral("TJSP"), 1, 7);
    model.garanteProcesso(QStringLiteral("NJ.0003-03"), QStringLiteral("Trabalhista"), QStringLiteral("TRT"), 1, 12);
    // The same number in a second folder: localizaNumero must pick one of the two, and
    // localizaPorCodigos tells them apart by codes.
    model.garanteProcesso(QStringLiteral("NJ.0003-03"), QStringLiteral("Família"), QStringLiteral("TRT"), 3, 12);
    // The only number in the full unified layout, used by the approximate lookup that drops
    // separators.
    model.garanteProcesso(QStringLiteral("01.1234567-89.2019"), QStringLiteral("Família"), QStringLiteral("TJSP"), 3, 7);
  }

  // gtest builds a new fixture for each test, so every test starts from the five SetUp lawsuits.
  TreeModel model;
};

// Court groups read with their short name first and keep the full name as
// text and tool tip; lookups still go by the full name.
TEST_F(Tree, CourtGroupsShowTheirShortNameFirst)
{
  // Code 19 has a long court text, so the short name can be seen in front of it.
  model.garanteProcesso(QStringLiteral("TJ.0009-09"), QStringLiteral("Trabalhista"),
                        QStringLiteral("Tribunal de Justiça do Estado do Rio de Janeiro"), 1, 19);
  // The callback gives no short name for code 12, so TRT must read unchanged.
  model.setCourtShortNames([](int court) {
    return court == 19 ? QStringLiteral("TJRJ") : court == 7 ? QStringLiteral("TJSP") : QString();
  });
  // The lookup takes the stored full text, not the text shown in the view.
  TreeNode* rj = model.localizaGrupo(QStringLiteral("Tribunal de Justiça do Estado do Rio de Janeiro"),
                                     QStringLiteral("Trabalhista"));
  ASSERT_NE(rj, nullptr);
  const QModelIndex index = model.indexOf(rj);
  // The shown text is the short name, an en dash and the stored text.
  EXPECT_EQ(index.data(Qt::DisplayRole).toString(),
            QStringLiteral("TJRJ – Tribunal de Justiça do Estado do Rio de Janeiro"));
  EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), QStringLiteral("Tribunal de Justiça do Estado do Rio de Janeiro"));
  // Editing starts from the raw node text, so an edit never carries the short-name prefix.
  EXPECT_EQ(index.data(Qt::EditRole).toString(), rj->text);
  // A name that already starts with the short name, a court without one,
  // folders and lawsuits read as they are.
  EXPECT_EQ(model.indexOf(model.localizaGrupo(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"))).data().toString(),
            QStringLiteral("TJSP"));
  EXPECT_EQ(model.indexOf(model.localizaGrupo(QStringLiteral("TRT"), QStringLiteral("Família"))).data().toString(),
            QStringLiteral("TRT"));
  // An empty court text makes localizaGrupo look up a folder.
  EXPECT_EQ(model.indexOf(model.localizaGrupo({}, QStringLiteral("Família"))).data().toString(), QStringLiteral("Família"));
}

TEST_F(Tree, LookupsFindByTheirOwnRules)
{
  // An empty court asks for a folder, which sits at level 1, directly under the root.
  TreeNode* trab = model.localizaGrupo({}, QStringLiteral("Trabalhista"));
  ASSERT_NE(trab, nullptr);
  EXPECT_EQ(trab->level(), 1);
  EXPECT_EQ(model.localizaGrupo({}, QStringLiteral("trabalhista")), nullptr);  // exact text
  // A court group sits one level below its folder.
  EXPECT_EQ(model.localizaGrupo(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"))->level(), 2);

  // Every lookup is run while the array is built, all against the unchanged SetUp tree.
  struct Case {
    const char* what;
    TreeNode* found;
    const char* folder;  // nullptr: none expected
    // The expected node text, exactly as it was stored.
    const char* number;
  } cases[] = {
      {"LocalizaProcesso ignores case",
       model.localizaProcesso(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"), QStringLiteral("tj.0002-02")),
       "Trabalhista", "TJ.0002-02"},
      {"LocalizaProcesso in the wrong court",
       model.localizaProcesso(QStringLiteral("TRT"), QStringLiteral("Trabalhista"), QStringLiteral("TJ.0002-02")),
       nullptr, nullptr},
      {"LocalizaNumero finds the first in absolute order",
       model.localizaNumero(QStringLiteral("nj.0003-03")), "Trabalhista", "NJ.0003-03"},
      {"LocalizaNumeroAproximado by part", model.localizaNumeroAproximado(QStringLiteral("0002")), "Trabalhista",
       "TJ.0002-02"},
      {"LocalizaNumeroAproximado without separators",
       model.localizaNumeroAproximado(QStringLiteral("12345678.9/2019")), "Família", "01.1234567-89.2019"},
      {"LocalizaNoTribunal in any folder", model.localizaNoTribunal(QStringLiteral("TRT"), QStringLiteral("NJ.0003-03")),
       "Trabalhista", "NJ.0003-03"},
      {"LocalizaNoTribunal is exact",
       model.localizaNoTribunal(QStringLiteral("TRT"), QStringLiteral("nj.0003-03")), nullptr, nullptr},
      {"by codes", model.localizaPorCodigos(3, 12, QStringLiteral("NJ.0003-03")), "Família", "NJ.0003-03"},
  };
  for (const Case& c : cases) {
    // Labels any failure below with the case's description.
    SCOPED_TRACE(c.what);
    // With no expected folder, the case only checks for nullptr; continue skips the parent checks,
    // which would dereference null.
    if (!c.folder) {
      EXPECT_EQ(c.found, nullptr);
      continue;
    }
    // ASSERT ends the test here, so a missing node is never dereferenced.
    ASSERT_NE(c.found, nullptr);
    EXPECT_EQ(c.found->text, QString::fromUtf8(c.number));
    // A lawsuit's parent is its court group, and that group's parent is the folder.
    EXPECT_EQ(c.found->parent->parent->text, QString::fromUtf8(c.folder));
  }
}

TEST_F(Tree, DecoderGivesTextsByLevelAndTheKeptCodes)
{
  // The same Decoded is reused for every call; each call's checks name the fields that level
  // fills.
  TreeModel::Decoded d;
  // Only a lawsuit node decodes to true; the root gives false and leaves the texts empty.
  EXPECT_FALSE(TreeModel::decompoeNo(model.root(), d));
  EXPECT_TRUE(d.folder.isEmpty() && d.court.isEmpty() && d.number.isEmpty());

  TreeNode* folder = model.localizaGrupo({}, QStringLiteral("Família"));
  // A folder gives false but still fills its text and its code.
  EXPECT_FALSE(TreeModel::decompoeNo(folder, d));
  EXPECT_EQ(d.folder, QStringLiteral("Família"));
  EXPECT_TRUE(d.court.isEmpty());
  EXPECT_EQ(d.folderCode, 3);

  TreeNode* group = model.localizaGrupo(QStringLiteral("TRT"), QStringLiteral("Família"));
  EXPECT_FALSE(TreeModel::decompoeNo(group, d));
  EXPECT_EQ(d.court, QStringLiteral("TRT"));
  EXPECT_EQ(d.folder, QStringLiteral("Família"));

  TreeNode* lawsuit = model.localizaProcesso(QStringLiteral("TRT"), QStringLiteral("Família"), QStringLiteral("NJ.0003-03"));
  // A lawsuit fills all three texts and both codes, taken from the group and folder above it.
  EXPECT_TRUE(TreeModel::decompoeNo(lawsuit, d));
  EXPECT_EQ(d.number, QStringLiteral("NJ.0003-03"));
  EXPECT_EQ(d.court, QStringLiteral("TRT"));
  EXPECT_EQ(d.folder, QStringLiteral("Família"));
  EXPECT_EQ(d.folderCode, 3);
  EXPECT_EQ(d.courtCode, 12);
}

TEST_F(Tree, GaranteKeepsWhatExistsAndDeletingTheLastLawsuitTakesItsCourt)
{
  // The count is taken before garanteProcesso is asked for an existing lawsuit.
  const int before = model.nodeCount();
  // The lower-case number and omitted codes still find TJ.0001-01: no node is added, and the
  // stored case is kept.
  TreeNode* again = model.garanteProcesso(QStringLiteral("tj.0001-01"), QStringLiteral("Trabalhista"), QStringLiteral("TJSP"));
  EXPECT_EQ(model.nodeCount(), before);
  EXPECT_EQ(again->text, QStringLiteral("TJ.0001-01"));
  EXPECT_EQ(model.absoluteIndex(again), 3);  // root, folder, group, lawsuit

  QStringList created;
  // Nova is new as well, but created lists only the group text.
  model.garanteGrupo(QStringLiteral("TRF3"), QStringLiteral("Nova"), &created);
  EXPECT_EQ(created, QStringList{QStringLiteral("TRF3")});
  EXPECT_NE(model.localizaGrupo(QStringLiteral("TRF3"), QStringLiteral("Nova")), nullptr);

  TreeNode* one = model.localizaProcesso(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"), QStringLiteral("TJ.0001-01"));
  // The spy is attached after the group is created, so it counts only the two removals below.
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  // One TJSP lawsuit remains, so the group survives.
  model.removeNode(one);
  EXPECT_NE(model.localizaGrupo(QStringLiteral("TJSP"), QStringLiteral("Trabalhista")), nullptr);
  // This removes the group's last lawsuit; the folder keeps its TRT group.
  model.removeNode(model.localizaProcesso(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"), QStringLiteral("TJ.0002-02")));
  EXPECT_EQ(model.localizaGrupo(QStringLiteral("TJSP"), QStringLiteral("Trabalhista")), nullptr);
  // Two removeNode calls give three rowsRemoved signals, so the call that empties the group
  // reports more than its lawsuit's row.
  EXPECT_EQ(removed.count(), 3);
  // The model's own consistency check runs after the structural changes.
  model.checkInvariants();
}

TEST_F(Tree, SeeingTheLastUnseenLawsuitClearsTheMarksAbove)
{
  TreeNode* a = model.localizaProcesso(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"), QStringLiteral("TJ.0001-01"));
  TreeNode* b = model.localizaProcesso(QStringLiteral("TJSP"), QStringLiteral("Trabalhista"), QStringLiteral("TJ.0002-02"));
  // Both TJSP lawsuits start unseen, with the group and folder marked above them.
  for (TreeNode* n : {a, b})
    model.setOverlay(n, TreeOverlay::kLawsuitNews);
  model.setOverlay(a->parent, TreeOverlay::kCourtNews);
  model.setOverlay(a->parent->parent, TreeOverlay::kFolderNews);

  model.setOverlay(a, TreeOverlay::kNone);
  // The group keeps its mark while b, a sibling, still has kLawsuitNews.
  model.limpaMarcasAcima(a);
  EXPECT_EQ(a->parent->overlay, TreeOverlay::kCourtNews);  // b is still unseen
  EXPECT_EQ(a->parent->parent->overlay, TreeOverlay::kFolderNews);

  model.setOverlay(b, TreeOverlay::kError);  // seen, update failed: not news
  // No lawsuit of the group is news now, and the TRT lawsuit in the same folder never was, so both
  // marks clear.
  model.limpaMarcasAcima(b);
  EXPECT_EQ(b->parent->overlay, TreeOverlay::kNone);
  EXPECT_EQ(b->parent->parent->overlay, TreeOverlay::kNone);
}

TEST(GenericBuild, KeepsCourtsThatGotLawsuitsAndSortsByText)
{
  TreeModel model;
  QStringList created;
  TreeModel::GenericBuild b;
  // As the expectations bear out, the list reads as code/text pairs: 2 zeta, 1 Alfa, 5 Vazia.
  b.folders = {QStringLiteral("2"), QStringLiteral("zeta"), QStringLiteral("1"), QStringLiteral("Alfa"),
               QStringLiteral("5"), QStringLiteral("Vazia")};
  // The index is the court code: 1 is TRT and 3 is STJ; entries 0 and 2 have no text.
  b.courts = {QString(), QStringLiteral("TRT"), QString(), QStringLiteral("STJ")};
  b.createdGroups = &created;
  // Vazia (code 5) gets no lawsuits from the callback, so it is dropped.
  b.removeEmptyFolders = true;
  std::vector<std::pair<int, int>> asked;
  // The callback records each pair; for folder 5 or court 2 it returns false and adds nothing.
  // Otherwise it adds b-N before A-N, so sorting by text must swap them.
  b.addLawsuits = [&](int folder, int court, TreeNode* group) {
    asked.emplace_back(folder, court);
    if (folder == 5 || court == 2)
      return false;
    model.addNode(group, QStringLiteral("b-%1").arg(court), TreeImage::kQueried);
    model.addNode(group, QStringLiteral("A-%1").arg(court), TreeImage::kQueried);
    return true;
  };
  model.montaArvore(b);

  // Three folders times courts 1, 2 and 3 make 9, so courts index 0 is never asked.
  EXPECT_EQ(asked.size(), 9u);  // every folder x court pair
  ASSERT_NE(model.root(), nullptr);
  // No setRoot was called; montaArvore names the root itself.
  EXPECT_EQ(model.root()->text, QStringLiteral("Pleitor"));
  ASSERT_EQ(model.root()->childCount(), 2);  // "Vazia" dropped
  // zeta was listed first, so this order is not the input order.
  EXPECT_EQ(model.root()->child(0)->text, QStringLiteral("Alfa"));
  EXPECT_EQ(model.root()->child(1)->text, QStringLiteral("zeta"));
  const TreeNode* alfa = model.root()->child(0);
  ASSERT_EQ(alfa->childCount(), 2);
  // STJ (code 3) comes before TRT (code 1): sorting is by text, not by code. Court 2 has no group
  // because its callback returned false.
  EXPECT_EQ(alfa->child(0)->text, QStringLiteral("STJ"));
  EXPECT_EQ(alfa->child(0)->court, 3);
  EXPECT_EQ(alfa->child(0)->child(0)->text, QStringLiteral("A-3"));
  // TRT and STJ are created once in each of the two kept folders.
  EXPECT_EQ(created, (QStringList{QStringLiteral("TRT"), QStringLiteral("STJ"), QStringLiteral("TRT"), QStringLiteral("STJ")}));
}

// ---- orderings ----------------------------------------------------------------

std::vector<QString> orderOf(std::vector<QString> texts, int mode)
{
  // The chain root → folder → group gives the children the depth that lawsuits have in a real
  // tree; the group owns them through unique_ptr.
  TreeNode group;
  TreeNode folder;
  TreeNode root;
  folder.parent = &root;
  group.parent = &folder;
  for (const QString& t : texts) {
    auto n = std::make_unique<TreeNode>();
    n->text = t;
    n->parent = &group;
    group.children.push_back(std::move(n));
  }
  // sortChildren sorts the group's children in place; out reads them back in their new order.
  TreeOrder::sortChildren(group, mode);
  std::vector<QString> out;
  for (const auto& c : group.children)
    out.push_back(c->text);
  return out;
}

TEST(TreeOrder, OrderZeroSortsPatternLawsuitsByCourtYearAndNumberDescending)
{
  // 28 characters with "." at 14: by origin (20-28), year, number, type; newest first.
  const QString a = QStringLiteral("TJ.0000001-11.2019.8.26.0100");
  const QString b = QStringLiteral("TJ.0000002-22.2021.8.26.0100");
  const QString c = QStringLiteral("TJ.0000003-33.2015.8.26.0200");
  // By court, descending: c has origin 0200, above the 0100 of a and b; b's 2021 then comes before
  // a's 2019.
  EXPECT_EQ(orderOf({a, b, c}, TreeOrder::kByCourt), (std::vector<QString>{c, b, a}));
  // Order 1: year first.
  EXPECT_EQ(orderOf({a, b, c}, TreeOrder::kByYear), (std::vector<QString>{b, a, c}));
  // Order 2: plain text.
  EXPECT_EQ(orderOf({c, b, a}, TreeOrder::kByText), (std::vector<QString>{a, b, c}));
  // Any other value: left alone.
  EXPECT_EQ(orderOf({c, a, b}, 7), (std::vector<QString>{c, a, b}));
}

TEST(TreeOrder, TextsOutsideThePatternGoByText)
{
  EXPECT_TRUE(TreeOrder::matchesPattern(QStringLiteral("TJ.0000001-11.2019.8.26.0100"), TreeOrder::kByCourt));
  // Only 27 characters long, so it is outside the kByCourt pattern.
  EXPECT_FALSE(TreeOrder::matchesPattern(QStringLiteral("TJ.0000001-11.2019.8.26.010"), TreeOrder::kByCourt));   // 27
  EXPECT_FALSE(TreeOrder::matchesPattern(QStringLiteral("TJ.0000001-11-2019.8.26.0100"), TreeOrder::kByCourt));  // no "."
  // kByYear accepts the text without the "." that kByCourt requires.
  EXPECT_TRUE(TreeOrder::matchesPattern(QStringLiteral("TJ.0000001-11-2019.8.26.0100"), TreeOrder::kByYear));
  const QString x = QStringLiteral("TJ.0000001-11.2019.8.26.010");
  const QString y = QStringLiteral("tj.0000000-11.2019.8.26.01");
  // Both texts are outside the pattern. The result, y before x, could not come from a
  // case-sensitive comparison, where "T" sorts before "t"; ignoring case, 0000000 sorts before
  // 0000001.
  EXPECT_EQ(orderOf({x, y}, TreeOrder::kByCourt), (std::vector<QString>{y, x}));
}

TEST(TreeOrder, MixedCourtsGiveOneOrderWhateverTheInputOrder)
{
  // Pattern numbers are mixed with short texts and near-misses, so matching and non-matching texts
  // are sorted together.
  const std::vector<QString> texts{
      QStringLiteral("TJ.0000001-11.2019.8.26.0100"), QStringLiteral("TJ.0000002-22.2021.8.26.0100"),
      QStringLiteral("TJ.0000003-33.2015.8.26.0200"), QStringLiteral("AB.1"),
      QStringLiteral("TJ.5"),                          QStringLiteral("zz.9"),
      QStringLiteral("TJ.0000009-99.2010.8.26.0000"), QStringLiteral("TJ.0000009-9"),
  };
  for (int mode : {TreeOrder::kByCourt, TreeOrder::kByYear}) {
    // The order from the given input is the reference order.
    const std::vector<QString> first = orderOf(texts, mode);
    // Within each kind the pairwise rule holds.
    std::vector<QString> keyed;
    for (const QString& t : first)
      if (TreeOrder::matchesPattern(t, mode))
        keyed.push_back(t);
    // Pattern texts are in descending key order, with equal keys allowed.
    for (size_t i = 1; i < keyed.size(); ++i)
      EXPECT_GE(TreeOrder::sortKey(keyed[i - 1], mode), TreeOrder::sortKey(keyed[i], mode));
    std::vector<QString> shuffled = texts;
    // A fixed seed makes any failure repeatable. Each of the 30 shuffles must reproduce the
    // reference, so the sort never depends on input order.
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
      std::shuffle(shuffled.begin(), shuffled.end(), rng);
      EXPECT_EQ(orderOf(shuffled, mode), first) << "mode " << mode << " round " << round;
    }
  }
}

// ---- state pictures -----------------------------------------------------------

TEST(LawsuitIcon, PictureAndOverlayFollowTheRecord)
{
  struct Case {
    bool suspended;
    const char* push;
    bool queried, seen, failed;
    int image, overlay;
  } cases[] = {
      {false, "", true, true, false, TreeImage::kQueried, TreeOverlay::kNone},
      {false, " ", false, true, false, TreeImage::kNeverQueried, TreeOverlay::kNone},
      {false, "0", true, false, false, TreeImage::kQueried, TreeOverlay::kLawsuitNews},
      {false, "1", true, true, false, TreeImage::kPush1Queried, TreeOverlay::kNone},
      {false, "5", false, true, false, TreeImage::kPush1Never, TreeOverlay::kNone},
      {false, "3", true, true, true, TreeImage::kPush3Queried, TreeOverlay::kError},
      {false, "3", false, true, false, TreeImage::kPush3Never, TreeOverlay::kNone},
      {false, "2", true, false, true, TreeImage::kPush2Queried, TreeOverlay::kLawsuitNews},
      {false, "2", false, true, false, TreeImage::kPush2Never, TreeOverlay::kNone},
      {true, "3", true, false, false, TreeImage::kSuspended, TreeOverlay::kLawsuitNews},
      {true, "", true, true, true, TreeImage::kSuspended, TreeOverlay::kError},
  };
  for (const Case& c : cases) {
    // Fields in brace order: suspended, push, queried, seen, failed. From the table: suspension
    // overrides the picture; pushes "", " " and "0" use the plain pictures; an unseen record shows
    // news even if it failed; only a seen, failed record shows kError.
    const NodeLook look =
        LawsuitIcon::look({c.suspended, QString::fromLatin1(c.push), c.queried, c.seen, c.failed});
    EXPECT_EQ(look.image, c.image) << "push '" << c.push << "' suspended " << c.suspended;
    EXPECT_EQ(look.overlay, c.overlay) << "push '" << c.push << "' seen " << c.seen;
  }
}

TEST(NodeStyle, ColoursFollowPictureOverlayAndSelection)
{
  const QColor navy(0, 0, 128), silver(192, 192, 192), maroon(128, 0, 0), grey(128, 128, 128),
      blue(0, 0, 255), white(255, 255, 255);
  struct Case {
    int image, overlay;
    bool selected, drop, bold;
    QColor text, background;
  } cases[] = {
      {TreeImage::kSuspended, TreeOverlay::kLawsuitNews, false, false, true, navy, QColor()},
      {TreeImage::kExpress, TreeOverlay::kNone, false, false, true, maroon, silver},
      {TreeImage::kSuspended, TreeOverlay::kNone, false, false, false, grey, QColor()},
      {TreeImage::kNeverQueried, TreeOverlay::kNone, false, false, false, blue, QColor()},
      {TreeImage::kNeverQueried, TreeOverlay::kError, false, false, false, QColor(), QColor()},
      {TreeImage::kQueried, TreeOverlay::kNone, true, false, false, white, maroon},
      {TreeImage::kExpress, TreeOverlay::kNone, true, false, true, maroon, silver},
      {TreeImage::kFolder, TreeOverlay::kNone, false, true, false, QColor(), silver},
  };
  for (const Case& c : cases) {
    // From the table: a default QColor means no override; selection gives white on maroon, but
    // kExpress keeps maroon on silver; an error overlay drops the blue of kNeverQueried.
    const NodeStyle s = NodeStyle::of(c.image, c.overlay, c.selected, c.drop);
    EXPECT_EQ(s.bold, c.bold) << c.image << "/" << c.overlay;
    EXPECT_EQ(s.text, c.text) << c.image << "/" << c.overlay;
    EXPECT_EQ(s.background, c.background) << c.image << "/" << c.overlay;
  }
}

}  // namespace
