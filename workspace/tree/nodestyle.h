// How a tree node is drawn, from its picture and overlay:
//   1. overlay 0, 1 or 2 (unseen news here or below): bold, navy text;
//   2. otherwise picture 5: silver background, bold, maroon text;
//      picture 7: grey text; picture 8 without overlay 3: blue text;
//   3. selected: silver background and maroon text for picture 5, else
//      maroon background and white text;
//   4. the drop target: silver background.
#pragma once

#include <QColor>

namespace workspace {

struct NodeStyle {
  bool bold = false;
  QColor text;        // invalid = the view's own colour
  QColor background;  // invalid = none

  static NodeStyle of(int image, int overlay, bool selected, bool dropTarget);
};

}  // namespace workspace
