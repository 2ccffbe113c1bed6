/*
 * Turns a lawsuit's flags into its node's picture and overlay. The picture and the overlay are
 * chosen separately, so every call sets both fields.
 */
#include "workspace/tree/lawsuiticon.h"

#include "workspace/tree/treeimages.h"

namespace workspace {

NodeLook LawsuitIcon::look(const LawsuitFlags& f)
{
  NodeLook out;
  if (f.suspended) {
    out.image = TreeImage::kSuspended;
  } else {
    // The value is trimmed first, so a padded stored value such as "1 " still matches. An empty or
    // unknown value falls to the plain queried or never-queried pictures.
    const QString push = f.pushState.trimmed();
    if (push == u"5" || push == u"1")
      out.image = f.queried ? TreeImage::kPush1Queried : TreeImage::kPush1Never;
    else if (push == u"3")
      out.image = f.queried ? TreeImage::kPush3Queried : TreeImage::kPush3Never;
    else if (push == u"2")
      out.image = f.queried ? TreeImage::kPush2Queried : TreeImage::kPush2Never;
    else
      out.image = f.queried ? TreeImage::kQueried : TreeImage::kNeverQueried;
  }
  if (f.seen)
    out.overlay = f.failed ? TreeOverlay::kError : TreeOverlay::kNone;
  else
    out.overlay = TreeOverlay::kLawsuitNews;
  return out;
}

NodeLook LawsuitIcon::expressLook() { return {TreeImage::kExpress, TreeOverlay::kNone}; }

}  // namespace workspace
