// The move dialog in real (offscreen) widgets on the fixture installation:
// it names one lawsuit or counts several, selects the lawsuits' folder,
// gives the folder chosen, and has no "Ok" without a folder.
#include "lawsuitedit_guifixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/lawsuitmove.h"
#include "workspace/registration/windows/tfrmmoveproc.h"
#include "workspace/tree/treemodel.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace workspace;

namespace {

// Fixture for the real dialog windows. The two helpers find the dialog's label and Ok button by
// object name, so these names must match the object names the dialog gives its widgets.
class MoveDialog : public workspace::test::WindowTest {
protected:
  static QString label(const TfrmMoveProc& w) { return w.findChild<QLabel*>(QStringLiteral("lblProcesso"))->text(); }
  static QPushButton* ok(const TfrmMoveProc& w) { return w.findChild<QPushButton*>(QStringLiteral("btnOk")); }
};

TEST_F(MoveDialog, NamesTheLawsuitsSelectsTheirFolderAndNeedsOneToMove)
{
  TreeNode* group = model.localizaGrupo(QStringLiteral("Tribunal de Justiça de São Paulo"), QStringLiteral("Tributário"));
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(tree.defineNoAtual(group->child(0)));
  // The MoveChoice from choiceFor is what each dialog below is built from. The current node was
  // set to the first lawsuit of the group just before.
  LawsuitMove move(fx.dados(), tree, fx.inst.prompt);

  TfrmMoveProc one(move.choiceFor({group->child(0)}));
  EXPECT_EQ(one.windowTitle(), QStringLiteral("Movimentação de processos"));
  EXPECT_EQ(label(one), group->child(0)->text);
  auto* folders = one.findChild<QTreeWidget*>(QStringLiteral("trvPastas"));
  ASSERT_NE(folders, nullptr);
  // Eight top-level items, one for each folder of the fixture installation, with no nesting.
  EXPECT_EQ(folders->topLevelItemCount(), 8);
  EXPECT_EQ(folders->toolTip(), QStringLiteral("Selecione a pasta de destino"));
  ASSERT_NE(folders->currentItem(), nullptr);
  EXPECT_EQ(folders->currentItem()->text(0), QStringLiteral("Tributário"));
  EXPECT_TRUE(ok(one)->isEnabled());
  // The dialog opens on Tributário, the folder of the chosen lawsuit, so chosenFolder gives its
  // code 6. Picking Família by hand in the loop below changes it to 3.
  EXPECT_EQ(one.chosenFolder(), std::optional<int>(6));
  for (int i = 0; i < folders->topLevelItemCount(); ++i)
    if (folders->topLevelItem(i)->text(0) == QStringLiteral("Família"))
      folders->setCurrentItem(folders->topLevelItem(i));
  EXPECT_EQ(one.chosenFolder(), std::optional<int>(3));

  // With three lawsuits the label shows a count instead of a lawsuit number.
  TfrmMoveProc several(move.choiceFor({group->child(0), group->child(1), group->child(2)}));
  EXPECT_EQ(label(several), QStringLiteral("3 Processos"));

  // A MoveChoice that carries only a label offers no folder to start on. Ok stays disabled and
  // chosenFolder is empty.
  MoveChoice empty;
  empty.lawsuitLabel = group->child(0)->text;
  TfrmMoveProc none(empty);
  EXPECT_FALSE(ok(none)->isEnabled());
  EXPECT_EQ(none.chosenFolder(), std::nullopt);
}

}  // namespace
