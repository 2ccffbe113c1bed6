// How the tree's and the page's pop-up menus look for what is selected.
#include "workspace/page/pagemenustate.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemenustate.h"
#include "workspace/tree/treemodel.h"

#include <gtest/gtest.h>

using namespace workspace;

namespace {

// The folder is tested first and then the lawsuit, and the overlay set on one node changes only
// what that node's menu shows. The folder's "mark all seen" item appears only once kFolderNews is
// set on it.
TEST(TreeMenuState, CaptionsAndVisibilityFollowTheNodeAndSelection)
{
  TreeModel model;
  model.setRoot(QStringLiteral("Processos"));
  TreeNode* lawsuit = model.garanteProcesso(QStringLiteral("TJ.1"), QStringLiteral("Pasta"), QStringLiteral("TJSP"));
  // The lawsuit sits under its court group, which sits under the folder, so two parent steps reach
  // the folder node.
  TreeNode* folder = lawsuit->parent->parent;

  TreeMenuState s = TreeMenuState::of(folder, 1, true, false, {});
  EXPECT_FALSE(s.markAllSeenVisible);
  model.setOverlay(folder, TreeOverlay::kFolderNews);
  EXPECT_TRUE(TreeMenuState::of(folder, 1, true, false, {}).markAllSeenVisible);

  // With the overlay cleared, the lawsuit menu offers "Marcar como não visto". Passed 1 and " ",
  // the captions carry no count suffix.
  model.setOverlay(lawsuit, TreeOverlay::kNone);
  s = TreeMenuState::of(lawsuit, 1, true, false, QStringLiteral(" "));
  EXPECT_TRUE(s.markNotSeenVisible);
  EXPECT_EQ(s.markNotSeenCaption, QStringLiteral("Marcar como não visto"));
  EXPECT_EQ(s.selectCaption, QStringLiteral("Selecionar"));
  EXPECT_FALSE(s.selectChecked);
  EXPECT_TRUE(s.selectEnabled);
  EXPECT_FALSE(s.forcePushVisible);
  EXPECT_EQ(s.suspendCaption, QStringLiteral("Suspender Consultas"));
  EXPECT_EQ(s.suspendHint, QStringLiteral("Suspender as consultas para o processo"));

  // Several inputs change at once here: the news overlay, the express image, a count of 3, the
  // fourth flag set and the text "3". The checks below cover only their combined effect, so this
  // case alone does not show which input flips which item.
  model.setOverlay(lawsuit, TreeOverlay::kLawsuitNews);
  model.setImage(lawsuit, TreeImage::kExpress, TreeImage::kExpress);
  s = TreeMenuState::of(lawsuit, 3, true, true, QStringLiteral("3"));
  EXPECT_FALSE(s.markNotSeenVisible);
  // Even when the item is hidden, its caption still gets the " [3]" suffix.
  EXPECT_EQ(s.markNotSeenCaption, QStringLiteral("Marcar como não visto [3]"));
  EXPECT_EQ(s.moveCaption, QStringLiteral("Mover [3]"));
  EXPECT_EQ(s.selectCaption, QStringLiteral("Deselecionar [3]"));
  EXPECT_TRUE(s.selectChecked);
  EXPECT_TRUE(s.forcePushVisible);
  EXPECT_EQ(s.suspendCaption, QStringLiteral("Reativar Consultas [3]"));
  EXPECT_EQ(s.suspendHint, QStringLiteral("Reativa as consultas para o processo"));
  // With the lawsuit table closed the item offers to suspend.
  EXPECT_EQ(TreeMenuState::of(lawsuit, 1, false, true, {}).suspendCaption, QStringLiteral("Suspender Consultas"));
}

// The table shows how the link items follow what the page's lawsuit already has. A link item is
// disabled once that kind of link exists, and the items for that kind are enabled instead.
TEST(PageMenuState, LinkItemsFollowTheLinks)
{
  // Each row has the five inputs followed by the seven expected outputs, in the order they are
  // compared in the loop. Rows 2 and 4 trace the rule: with nothing linked, both "link" items are
  // enabled and no item lists are. With originating set, "link originating" turns off and the
  // originating items turn on.
  struct Case {
    bool lawsuit, selection, derived, originating, related;
    bool visible, copy, registerRelated, linkDerived, derivedItems, linkOriginating, originatingItems;
  } cases[] = {
      {false, true, true, true, true, false, true, false, false, false, false, false},
      {true, false, false, false, false, true, false, false, true, false, true, false},
      {true, true, true, false, true, true, true, true, false, true, true, false},
      {true, false, false, true, false, true, false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    const PageMenuState s = PageMenuState::of(c.lawsuit, c.selection, c.derived, c.originating, c.related);
    EXPECT_EQ(s.lawsuitItemsVisible, c.visible);
    EXPECT_EQ(s.copyEnabled, c.copy);
    EXPECT_EQ(s.registerRelatedVisible, c.registerRelated);
    EXPECT_EQ(s.linkDerivedEnabled, c.linkDerived);
    EXPECT_EQ(s.derivedEnabled, c.derivedItems);
    EXPECT_EQ(s.linkOriginatingEnabled, c.linkOriginating);
    EXPECT_EQ(s.originatingEnabled, c.originatingItems);
  }
}

}  // namespace
