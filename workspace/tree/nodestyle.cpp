/*
 * Picks a node's font weight and colours from its picture, overlay, selection and drop-target
 * state, with later steps overriding earlier ones.
 */
#include "workspace/tree/nodestyle.h"

#include "workspace/tree/treeimages.h"

namespace workspace {

namespace {
const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);
const QColor kMaroon(128, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
}  // namespace

NodeStyle NodeStyle::of(int image, int overlay, bool selected, bool dropTarget)
{
  NodeStyle s;
  if (TreeOverlay::isNews(overlay)) {
    s.bold = true;
    s.text = kNavy;
  } else if (image == TreeImage::kExpress) {
    s.background = kSilver;
    s.bold = true;
    s.text = kMaroon;
  } else if (image == TreeImage::kSuspended) {
    s.text = kGrey;
  } else if (image == TreeImage::kNeverQueried && overlay != TreeOverlay::kError) {
    s.text = kBlue;
  }
  if (selected) {
    if (image == TreeImage::kExpress) {
      s.background = kSilver;
      s.text = kMaroon;
    } else {
      s.background = kMaroon;
      s.text = kWhite;
    }
  }
  // Only the background is replaced, so a selected drop target keeps its selected text colour.
  if (dropTarget)
    s.background = kSilver;
  return s;
}

}  // namespace workspace
