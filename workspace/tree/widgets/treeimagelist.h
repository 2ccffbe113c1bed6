// TreeImageList: the pictures of the lawsuit tree (imlArvore), drawn here at
// the fixed indexes of treeimages.h: root, folder, court group, the lawsuit
// states, the four overlay marks and the two client pictures.
#pragma once

#include <QPixmap>

#include <vector>

namespace workspace {

class TreeImageList {
public:
  static constexpr int kSize = 16;

  TreeImageList();
  // An empty pixmap for an index without a picture.
  const QPixmap& image(int index) const;

private:
  std::vector<QPixmap> images_;
};

}  // namespace workspace
