/*
 * Orders tree nodes' children for the three TreeOrder settings. apply passes sortChildren to
 * TreeModel::reorder, which calls it once per parent. Folders and court groups sort by text. A
 * court group's lawsuits split into a pattern run, sorted by sortKey, and a plain run, and the two
 * are merged by text.
 */
#include "workspace/tree/treeorder.h"

#include "workspace/tree/treemodel.h"

#include <algorithm>
#include <memory>

namespace workspace {

namespace {

using NodePtr = std::unique_ptr<TreeNode>;

// Characters a to b, counted from 1 (shorter when the text ends sooner).
QString chars(const QString& text, int a, int b) { return text.mid(a - 1, b - a + 1); }

// Compares ignoring case first, then with case to break ties, so "ABC" and "abc" still get a fixed
// order: "ABC" comes first, as 'A' sorts before 'a'.
int compareText(const QString& a, const QString& b)
{
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c : a.compare(b);
}

bool textLess(const NodePtr& a, const NodePtr& b) { return compareText(a->text, b->text) < 0; }

}  // namespace

bool TreeOrder::matchesPattern(const QString& text, int mode)
{
  // A text longer than 27 characters also makes at(13) a valid index. kByText never matches.
  if (text.size() <= 27)
    return false;
  return mode == kByYear || (mode == kByCourt && text.at(13) == u'.');
}

QString TreeOrder::sortKey(const QString& text, int mode)
{
  QString key = mode == kByCourt
                    ? chars(text, 20, 28) + chars(text, 15, 18) + chars(text, 4, 17) + chars(text, 1, 2)
                    : chars(text, 15, 18) + chars(text, 4, 17) + chars(text, 20, 28) + chars(text, 1, 2);
  // Upper case lets the plain comparison of two keys ignore case.
  return key.toUpper();
}

void TreeOrder::sortChildren(TreeNode& parent, int mode)
{
  if (mode != kByCourt && mode != kByYear && mode != kByText)
    return;
  auto& kids = parent.children;
  if (mode == kByText || parent.level() < 2) {
    std::stable_sort(kids.begin(), kids.end(), textLess);
    return;
  }
  // A court group: two runs merged by text.
  std::vector<NodePtr> keyed;
  std::vector<NodePtr> plain;
  for (NodePtr& n : kids)
    (matchesPattern(n->text, mode) ? keyed : plain).push_back(std::move(n));
  // The moves left null pointers in kids; clear drops them before the merged order is pushed.
  kids.clear();
  std::stable_sort(plain.begin(), plain.end(), textLess);
  std::vector<std::pair<QString, NodePtr>> byKey;
  byKey.reserve(keyed.size());
  for (NodePtr& n : keyed)
    byKey.emplace_back(sortKey(n->text, mode), std::move(n));
  std::stable_sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
    const int c = a.first.compare(b.first);
    // c > 0 puts the greater key first, which gives the descending order. Equal keys fall back to
    // text, ascending.
    return c != 0 ? c > 0 : compareText(a.second->text, b.second->text) < 0;
  });
  size_t i = 0;
  size_t j = 0;
  while (i < byKey.size() || j < plain.size()) {
    const bool takeKeyed =
        j == plain.size() || (i < byKey.size() && compareText(byKey[i].second->text, plain[j]->text) <= 0);
    kids.push_back(takeKeyed ? std::move(byKey[i++].second) : std::move(plain[j++]));
  }
}

void TreeOrder::apply(TreeModel& model, int mode)
{
  // Any other mode returns here, so reorder is never called.
  if (mode != kByCourt && mode != kByYear && mode != kByText)
    return;
  model.reorder([mode](TreeNode& parent) { sortChildren(parent, mode); });
}

}  // namespace workspace
