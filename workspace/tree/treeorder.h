// TreeOrder: the orderings of the lawsuit tree (OrdenaArvore), chosen by the
// setting "Ordenação da lista de processos":
//   0 "Vara > Ano > Número"         pattern lawsuits by key chars 20-28, 15-18, 4-17, 1-2, descending
//   1 "Ano > Número > Vara"         pattern lawsuits by key chars 15-18, 4-17, 20-28, 1-2, descending
//   2 "Tipo > Número > Ano > Vara"  every node by text, ascending
//   other                           not sorted
// Folders and court groups always go by text, ignoring case, ascending.
//
// A lawsuit "matches the pattern" when its text is longer than 27
// characters and, for order 0, its 14th character is ".". Two matching
// lawsuits compare by key; any other pair by text. That pairwise rule is
// not an ordering (it is not transitive across the two kinds), so the
// children of a court are ordered in two sorted runs - the matching
// lawsuits by key, descending, and the others by text, ascending - merged
// by text. Every pair within a run keeps the pairwise rule, and the two
// kinds still interleave by their texts.
#pragma once

#include "workspace/tree/treenode.h"

#include <QString>

namespace workspace {

class TreeModel;

class TreeOrder {
public:
  static constexpr int kByCourt = 0;
  static constexpr int kByYear = 1;
  static constexpr int kByText = 2;

  // Sorts every level of the model by `mode`.
  static void apply(TreeModel& model, int mode);
  // Orders one parent's children by `mode`.
  static void sortChildren(TreeNode& parent, int mode);

  // True when the lawsuit text takes part in the key comparison.
  static bool matchesPattern(const QString& text, int mode);
  // The sort key of a lawsuit text (upper case).
  static QString sortKey(const QString& text, int mode);
};

}  // namespace workspace
