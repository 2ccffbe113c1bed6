/*
 * Paints each tree row as a 16-pixel picture with an optional overlay mark on it, followed by the
 * node's text in a box to the picture's right. Colours and weight come from NodeStyle::of. The
 * drop target set through setDropTarget is compared with each painted index, so only the hovered
 * target gets the drop style. sizeHint measures the text in bold whatever the node's style, so a
 * row keeps its width when a node turns bold.
 */
#include "workspace/tree/widgets/treenodedelegate.h"

#include "workspace/tree/nodestyle.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/widgets/treeimagelist.h"

#include <QPainter>

namespace workspace {

namespace {
constexpr int kGap = 4;
}

TreeNodeDelegate::TreeNodeDelegate(const TreeImageList& images, QObject* parent)
    : QStyledItemDelegate(parent), images_(images)
{
}

// Width is picture, gap, text and a gap each side: a 60-pixel text gives 16 + 4 + 60 + 8 = 88.
// Height is at least 18, room for the picture plus one pixel above and below.
QSize TreeNodeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QFont f = option.font;
  f.setBold(true);
  const QFontMetrics fm(f);
  const int w = TreeImageList::kSize + kGap + fm.horizontalAdvance(index.data().toString()) + 2 * kGap;
  return QSize(w, std::max(TreeImageList::kSize + 2, fm.height() + 2));
}

void TreeNodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  const int image = index.data(TreeModel::ImageRole).toInt();
  const int selectedImage = index.data(TreeModel::SelectedImageRole).toInt();
  const int overlay = index.data(TreeModel::OverlayRole).toInt();
  const bool selected = option.state & QStyle::State_Selected;
  const NodeStyle style = NodeStyle::of(image, overlay, selected, dropTarget_.isValid() && dropTarget_ == index);

  painter->save();
  QFont font = option.font;
  font.setBold(style.bold);
  const QFontMetrics fm(font);
  const QString text = index.data().toString();
  // The picture is centred vertically in the row; the text box starts one gap after it and is as
  // tall as the row.
  const QRect pic(option.rect.left(), option.rect.top() + (option.rect.height() - TreeImageList::kSize) / 2,
                  TreeImageList::kSize, TreeImageList::kSize);
  const QRect textRect(pic.right() + kGap, option.rect.top(), fm.horizontalAdvance(text) + 2 * kGap,
                       option.rect.height());

  // The selected picture replaces the normal one only while the row is selected.
  painter->drawPixmap(pic.topLeft(), images_.image(selected ? selectedImage : image));
  const int mark = TreeOverlay::image(overlay);
  if (mark != TreeImage::kNone)
    painter->drawPixmap(pic.topLeft(), images_.image(mark));

  // When selected, the background is widened to the row's right edge; otherwise it covers only the
  // text box.
  if (style.background.isValid())
    painter->fillRect(selected ? textRect.adjusted(0, 0, option.rect.right() - textRect.right(), 0) : textRect,
                      style.background);
  painter->setFont(font);
  painter->setPen(style.text.isValid() ? style.text : option.palette.color(QPalette::Text));
  painter->drawText(textRect.adjusted(kGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  // Focus is drawn by hand as a dotted grey frame around the text box.
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(textRect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

}  // namespace workspace
