/*
 * Derives the pop-up menu's visibility and enable flags from five facts about the tree selection,
 * the page selection and the lawsuit's links.
 */
#include "workspace/page/pagemenustate.h"

namespace workspace {

PageMenuState PageMenuState::of(bool lawsuitSelected, bool pageHasSelection, bool hasDerived, bool hasOriginating,
                                bool namesRelated)
{
  PageMenuState s;
  s.lawsuitItemsVisible = lawsuitSelected;
  s.copyEnabled = pageHasSelection;
  s.registerRelatedVisible = lawsuitSelected && namesRelated;
  // Without a selected lawsuit, all four link flags keep their false defaults.
  if (lawsuitSelected) {
    s.linkDerivedEnabled = !hasDerived;
    s.derivedEnabled = hasDerived;
    s.linkOriginatingEnabled = !hasOriginating;
    s.originatingEnabled = hasOriginating;
  }
  return s;
}

}  // namespace workspace
