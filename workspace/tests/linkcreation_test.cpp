// CriaLink on the fixture's links: loops refused before anything is
// written (the lawsuit itself, a chain, a loop already in the data), the
// pair written both ways, and no half pair when the second row is refused.
#include "workspacefixture.h"

#include "workspace/related/linkcreation.h"

#include "storage/linkrecords.h"

#include <gtest/gtest.h>

namespace workspace {
namespace {

using storage::LawsuitId;

class LinkCreationTest : public ::testing::Test {
protected:
  int rows()
  {
    storage::DataSet& l = fx.dados().links();
    int n = 0;
    for (bool more = l.top(); more; more = l.skip())
      ++n;
    return n;
  }
  test::FixtureSession fx;
  storage::LinkRecords links{fx.dados()};
  LinkCreation creation{fx.dados(), fx.inst.prompt};
};

TEST_F(LinkCreationTest, LoopsAreRefusedAndPairsWrittenWhole)
{
  ASSERT_TRUE(fx.opened);
  const LawsuitId p{4, 7, QStringLiteral("TJ.P")}, q{4, 7, QStringLiteral("TJ.Q")}, r{4, 7, QStringLiteral("TJ.R")},
      s{4, 7, QStringLiteral("TJ.S")}, t{4, 7, QStringLiteral("TJ.T")};
  const int before = rows();
  const struct {
    const char* name;
    LinkCreation::Mode mode;
    LawsuitId source, chosen;
    bool made;
    const char* message;
  } cases[] = {
      {"itself", LinkCreation::Mode::Derived, p, {4, 7, QStringLiteral("tj.p")}, false,
       "Este link geraria uma referência circular"},
      {"q derived of p", LinkCreation::Mode::Derived, p, q, true, nullptr},
      {"r derived of q", LinkCreation::Mode::Derived, q, r, true, nullptr},
      {"p as derived of r closes the chain", LinkCreation::Mode::Derived, r, p, false,
       "Este link geraria uma referência circular"},
      {"r as originating of p closes it too", LinkCreation::Mode::Originating, p, r, false,
       "Este link geraria uma referência circular"},
      {"s derived of r", LinkCreation::Mode::Derived, r, s, true, nullptr},
      // p has its derived lawsuit: the first half is refused.
      {"s derived of p", LinkCreation::Mode::Derived, p, s, false, nullptr},
      // s already has its originating lawsuit: the second half is refused
      // and t's row taken back.
      {"s derived of t", LinkCreation::Mode::Derived, t, s, false, "Falha ao criar a associação do processo"},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fx.inst.prompt.clear();
    EXPECT_EQ(creation.criaLink(c.mode, c.source, c.chosen), c.made);
    made += c.made;
    if (c.message)
      EXPECT_TRUE(fx.inst.prompt.saw(QString::fromUtf8(c.message))) << fx.inst.prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(), before + 2 * made);
  }
  EXPECT_FALSE(links.derivedOf(t).has_value());
  EXPECT_EQ(links.derivedOf(p), q);
  EXPECT_EQ(links.originatingOf(q), p);
  EXPECT_EQ(links.derivedOf(q), r);
  EXPECT_EQ(links.originatingOf(s), r);
}

TEST_F(LinkCreationTest, ALoopAlreadyInTheDataEndsTheWalk)
{
  ASSERT_TRUE(fx.opened);
  // u -> v -> u written straight, as a damaged table could hold it.
  const LawsuitId u{4, 7, QStringLiteral("TJ.U")}, v{4, 7, QStringLiteral("TJ.V")}, w{4, 7, QStringLiteral("TJ.W")};
  links.insertRow(u, 'F', v, QStringLiteral("teste"));
  links.insertRow(v, 'F', u, QStringLiteral("teste"));
  EXPECT_TRUE(creation.criaLink(LinkCreation::Mode::Originating, w, u));  // w's originating: walks w's "P" rows
  fx.inst.prompt.clear();
  // From u along "F" rows: v, u, v, ... never w; the walk ends.
  EXPECT_FALSE(links.chainReaches(u, 'F', w));
  EXPECT_TRUE(links.chainReaches(u, 'F', v));
}

}  // namespace
}  // namespace workspace
