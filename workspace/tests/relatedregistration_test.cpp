// Registering the related lawsuits a court query reported, on the fixture
// installation: new ones go into the lawsuit's folder under their own court
// groups, ones the folder holds already are passed over without a message,
// keys of an unknown court ("-1") are passed over, and a memo without the
// lawsuit's own header registers nothing. Also the one parser of related
// keys that the page shares.
#include "workspacefixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/relatedregistration.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/fieldnames.h"
#include "storage/outrosmemo.h"


using namespace workspace;
using workspace::test::FixtureTree;

namespace {

const QString kExisting = QStringLiteral("01.4347527-17.2013.8.26.0011");  // folder 6, TJSP

class RelatedRegistrationTest : public ::testing::Test, protected FixtureTree {
protected:
  void SetUp() override { ASSERT_TRUE(fx.opened); }

  // A lawsuit of folder 6 ("Tributário") at TJSP whose OUTROS memo is
  // `header` + `lines`; an empty header means the lawsuit's own.
  storage::LawsuitId addLawsuit(const QString& lines, const QString& header = QString())
  {
    const storage::LawsuitId id{6, 7, QStringLiteral("TJ.0000001-00.2024.8.26.0100")};
    fx.addLawsuit(id.folder, id.court, id.key);
    storage::DataSet& p = fx.dados().processo();
    p.edit();
    p.setMemo(storage::processo::Outros,
              (header.isEmpty() ? storage::MemoHeader::line(storage::MemoKind::Outros, id.indexKey()) : header) +
                  lines);
    EXPECT_TRUE(p.post());
    return id;
  }

  bool inTable(const storage::LawsuitId& id) { return fx.seekLawsuit(id); }

  int lawsuitRows()
  {
    storage::DataSet& p = fx.dados().processo();
    p.selectTag(QString());
    int n = 0;
    for (bool ok = p.top(); ok && !p.eof(); ok = p.skip())
      ++n;
    return n;
  }

  int refreshes = 0;
  RelatedRegistration related{fx.dados(), tree, fx.courts, fx.inst.prompt, [this] { ++refreshes; }};
};

}  // namespace

TEST_F(RelatedRegistrationTest, RegistersNewOnesUnderTheirCourtsAndPassesOverKnownAndUnknown)
{
  const storage::LawsuitId own = addLawsuit(QStringLiteral("_Chave_1=26:pj.0001111-11.2023.8.17.0000\r\n"
                                                           "_Relac_1=Apenso\r\n"
                                                           "_Chave_2=TRF5:01.0800001-22.2023.4.05.8300\r\n"
                                                           "_Relac_2=Recurso=Apelação\r\n"
                                                           "_Chave_3=7:") + kExisting +
                                            QStringLiteral("\r\n_Relac_3=Principal\r\n"
                                                           "_Chave_4=-1:PJ.9999999-99.2023.5.06.0000\r\n"
                                                           "_Chave_5=-1\r\n"));
  tree.recarregaArvore();
  TreeNode* tributario = model.localizaGrupo({}, QStringLiteral("Tributário"));
  ASSERT_NE(tributario, nullptr);
  ASSERT_EQ(model.localizaGrupo(QStringLiteral("Tribunal de Justiça de Pernambuco"), QStringLiteral("Tributário")),
            nullptr);
  const int rows = lawsuitRows();

  EXPECT_EQ(related.registerRelated(own), 2);

  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty()) << fx.inst.prompt.texts().join(u'\n').toStdString();
  EXPECT_EQ(lawsuitRows(), rows + 2);
  const storage::LawsuitId pe{6, 26, QStringLiteral("PJ.0001111-11.2023.8.17.0000")};
  const storage::LawsuitId trf5{6, 101, QStringLiteral("01.0800001-22.2023.4.05.8300")};
  EXPECT_TRUE(inTable(pe));
  EXPECT_TRUE(inTable(trf5));

  TreeNode* peNode = model.localizaProcesso(QStringLiteral("Tribunal de Justiça de Pernambuco"),
                                            QStringLiteral("Tributário"), pe.key);
  TreeNode* trf5Node = model.localizaProcesso(QStringLiteral("Tribunal Regional Federal da 5ª Região"),
                                              QStringLiteral("Tributário"), trf5.key);
  ASSERT_NE(peNode, nullptr);
  ASSERT_NE(trf5Node, nullptr);
  EXPECT_EQ(peNode->text, pe.key);  // upper-cased
  for (TreeNode* n : {peNode, trf5Node}) {
    EXPECT_EQ(n->image, TreeImage::kNeverQueried);
    EXPECT_EQ(n->selectedImage, TreeImage::kNeverQueried);
    EXPECT_EQ(n->parent->parent, tributario);
  }
  EXPECT_EQ(refreshes, 1);

  // Again: both are there now, nothing more is registered and nothing said.
  EXPECT_EQ(related.registerRelated(own), 0);
  EXPECT_EQ(lawsuitRows(), rows + 2);
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
  EXPECT_EQ(refreshes, 2);
}

TEST_F(RelatedRegistrationTest, AMemoWithoutTheLawsuitsOwnHeaderRegistersNothing)
{
  const QString foreignHeader =
      storage::MemoHeader::line(storage::MemoKind::Outros, storage::LawsuitId{6, 7, kExisting}.indexKey());
  const storage::LawsuitId own =
      addLawsuit(QStringLiteral("_Chave_1=26:PJ.0001111-11.2023.8.17.0000\r\n"), foreignHeader);
  tree.recarregaArvore();
  const int rows = lawsuitRows();

  EXPECT_EQ(related.registerRelated(own), 0);
  EXPECT_EQ(lawsuitRows(), rows);
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());

  // Through the current node: a lawsuit node is needed.
  tree.defineNoAtual(model.localizaGrupo({}, QStringLiteral("Tributário")));
  EXPECT_EQ(related.registerRelatedOfCurrent(), 0);
  EXPECT_EQ(lawsuitRows(), rows);
}

TEST_F(RelatedRegistrationTest, TheCurrentLawsuitsRelatedKeysAreRegistered)
{
  const storage::LawsuitId own = addLawsuit(QStringLiteral("_Chave_1=PJ.0001111-11.2023.5.02.0001\r\n"));
  tree.recarregaArvore();
  ASSERT_TRUE(tree.defineNoAtual(model.localizaPorCodigos(own.folder, own.court, own.key)));

  EXPECT_EQ(related.registerRelatedOfCurrent(), 1);
  // A key without a court belongs to the lawsuit's own court.
  EXPECT_TRUE(inTable({6, 7, QStringLiteral("PJ.0001111-11.2023.5.02.0001")}));
}

TEST(RelatedKey, OneValueTakenApart)
{
  const storage::OutrosMemo::CourtCodeOf codes = [](const QString& name) {
    return name == QLatin1String("TJSP") ? QStringLiteral("7") : QString();
  };
  struct Case {
    const char* value;
    int court;
    const char* number;
    bool usable;
  } cases[] = {
      {"26:PJ.1", 26, "PJ.1", true},
      {" 101 : 01.2 ", 101, "01.2", true},
      {"PJ.3", 35, "PJ.3", true},         // no court: the lawsuit's own
      {"TJSP:01.4", 7, "01.4", true},     // a court name the catalogue knows
      {"XXXX:01.5", 0, "01.5", false},    // one it does not
      {"-1:PJ.6", -1, "PJ.6", false},     // the query could not name the court
      {"0:PJ.7", 0, "PJ.7", false},
      {"-1", 35, "-1", false},
      {"35:-1", 35, "-1", false},
      {"26:", 26, "", false},
  };
  for (const Case& c : cases) {
    const auto k = storage::OutrosMemo::relatedKey(QString::fromUtf8(c.value), 35, codes);
    EXPECT_EQ(k.court, c.court) << c.value;
    EXPECT_EQ(k.number, QString::fromUtf8(c.number)) << c.value;
    EXPECT_EQ(k.usable(), c.usable) << c.value;
  }
}
