// One node of a lawsuit tree. Levels: 0 root, 1 folder, 2 court group,
// 3 lawsuit. A node keeps, besides its text and pictures, the folder code and
// court code it stands for, so a lawsuit under a court the catalogue no
// longer names (the group then shows the bare number) is still found.
//
// Invariants (checked by TreeModel::checkInvariants):
//   (1) children[i]->parent == this and children[i]->row == i.
//   (2) level() == depth below the root, at most 3.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace workspace {

struct TreeNode {
  QString text;            // node text: folder name, court name, lawsuit number
  int image = -1;          // picture index (treeimages.h)
  int selectedImage = -1;  // picture while selected
  int overlay = -1;        // overlay index, -1 for none
  int folder = 0;          // folder code; 0 when not known
  int court = 0;           // court code; 0 when not known
  TreeNode* parent = nullptr;
  int row = 0;             // position among the parent's children
  std::vector<std::unique_ptr<TreeNode>> children;

  int level() const
  {
    int l = 0;
    for (const TreeNode* p = parent; p; p = p->parent)
      ++l;
    return l;
  }
  bool isLawsuit() const { return level() == 3; }
  int childCount() const { return int(children.size()); }
  TreeNode* child(int i) const { return children[size_t(i)].get(); }
};

}  // namespace workspace
