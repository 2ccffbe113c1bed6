/*
 * Computes the visibility, captions and hints of the pop-up menu items from the current node
 * alone, plus the selection count and the current lawsuit's state.
 */
#include "workspace/tree/treemenustate.h"

#include "workspace/tree/treeimages.h"
#include "workspace/tree/treenode.h"

namespace workspace {

TreeMenuState TreeMenuState::of(const TreeNode* current, int selectionCount, bool lawsuitsOpen, bool suspended,
                                const QString& pushState)
{
  TreeMenuState s;
  // For example, 3 selected nodes give the suffix " [3]"; with 0 or 1 the captions get no suffix.
  const QString count = selectionCount > 1 ? QStringLiteral(" [%1]").arg(selectionCount) : QString();
  // Shown for a folder (level 1) carrying any overlay at all.
  s.markAllSeenVisible = current && current->level() == 1 && current->overlay >= 0;
  const bool lawsuit = current && current->isLawsuit();
  s.markNotSeenVisible = lawsuit && current->overlay != TreeOverlay::kLawsuitNews;
  s.markNotSeenCaption = QStringLiteral("Marcar como não visto") + count;
  s.moveCaption = QStringLiteral("Mover") + count;
  s.selectChecked = lawsuit && current->image == TreeImage::kExpress;
  s.selectCaption = (s.selectChecked ? QStringLiteral("Deselecionar") : QStringLiteral("Selecionar")) + count;
  s.selectEnabled = lawsuit;
  s.forcePushVisible = lawsuit && !pushState.trimmed().isEmpty();
  // When PROCESSO is not open, the suspend caption is shown whatever `suspended` says.
  if (lawsuitsOpen && suspended) {
    s.suspendCaption = QStringLiteral("Reativar Consultas") + count;
    s.suspendHint = QStringLiteral("Reativa as consultas para o processo");
  } else {
    s.suspendCaption = QStringLiteral("Suspender Consultas") + count;
    s.suspendHint = QStringLiteral("Suspender as consultas para o processo");
  }
  return s;
}

}  // namespace workspace
