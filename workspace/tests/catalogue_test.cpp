// The tree and the page with the court names of the real catalogue
// ("orgaos.xml" of resources/): every court of the fixture gets its full
// name, the page its short name and court-page link, and a court the
// catalogue lacks keeps its number.
#include "workspacefixture.h"

#include "catalogue/cataloguecourtnames.h"
#include "workspace/page/lawsuitpage.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treemodel.h"

#include "catalogue/courtcatalogue.h"

#include <QCoreApplication>

using namespace workspace;
using catalogue::CatalogueCourtNames;
using workspace::test::FixtureSession;
using workspace::test::RecordingPageHost;

namespace {

TEST(Catalogue, NamesTheFixtureCourts)
{
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  FixtureSession fx;
  ASSERT_TRUE(fx.opened);
  const QString programDir = fx.dados().programDir();
  // Any existing copy is removed first because QFile::copy does not overwrite an existing file.
  QFile::remove(programDir + QStringLiteral("orgaos.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"), programDir + QStringLiteral("orgaos.xml")));
  catalogue::CourtCatalogue catalogue(programDir);
  ASSERT_TRUE(catalogue.reload().readable);
  const CatalogueCourtNames courts(catalogue);

  EXPECT_EQ(courts.fullName(7), QStringLiteral("Tribunal de Justiça do Estado de São Paulo"));
  EXPECT_EQ(courts.shortName(26), QStringLiteral("TJPE"));
  EXPECT_EQ(courts.code(QStringLiteral("TRF5")), 101);
  // A code missing from the catalogue falls back to the number written as text.
  EXPECT_EQ(courts.fullName(9999), QStringLiteral("9999"));

  // The lawsuit at court 9999 is added before the tree is built, so it appears under a court the
  // catalogue does not know.
  fx.addLawsuit(1, 9999, QStringLiteral("TJ.FORA-DO-CATALOGO"));
  TreeModel model;
  RecordingPageHost host;
  LawsuitTreeController tree(fx.dados(), model, courts, fx.inst.prompt, host);
  tree.recarregaArvore();
  // Nodes at level 2 carry a court and are labelled with its full name. None may use the
  // "(Inválido)" label.
  for (const TreeNode* folder : model.nodesInOrder()) {
    if (folder->level() != 2)
      continue;
    EXPECT_EQ(folder->text, courts.fullName(folder->court));
    EXPECT_FALSE(folder->text.startsWith(QStringLiteral("(Inválido)")));
  }
  TreeNode* orphan = model.localizaNumero(QStringLiteral("TJ.FORA-DO-CATALOGO"));
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->parent->text, QStringLiteral("9999"));
  // Selecting the lawsuit must still show its page, carrying the uncatalogued court number.
  tree.selectionChanged({orphan}, true);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].court, 9999);

  LawsuitPage page(fx.dados(), courts, fx.inst.prompt, {});
  ASSERT_TRUE(page.montaPaginaProcesso({7, 7, QStringLiteral("TJ.3760389-65.2014.8.26.0001")}, false, false));
  // The page heading is the court's short name followed by the key with its dot as a space. Court
  // 9999 has no short name, so its heading starts with a bare space.
  EXPECT_TRUE(page.html().contains(QStringLiteral("TJSP TJ")));
  ASSERT_TRUE(page.montaPaginaProcesso({1, 9999, QStringLiteral("TJ.FORA-DO-CATALOGO")}, false, false));
  EXPECT_TRUE(page.html().contains(QStringLiteral("<strong> TJ FORA-DO-CATALOGO</strong>")));
}

}  // namespace
