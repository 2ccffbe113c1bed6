// TreeNodeDelegate: draws a node of the lawsuit tree - its picture with the
// overlay mark over it, and its text in the colours and weight of
// NodeStyle (unseen news bold navy, express selection on silver, suspended
// grey, never queried blue, the selection maroon, the drop target silver).
#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace workspace {

class TreeImageList;

class TreeNodeDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  TreeNodeDelegate(const TreeImageList& images, QObject* parent = nullptr);

  void setDropTarget(const QModelIndex& index) { dropTarget_ = index; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  const TreeImageList& images_;
  QPersistentModelIndex dropTarget_;
};

}  // namespace workspace
