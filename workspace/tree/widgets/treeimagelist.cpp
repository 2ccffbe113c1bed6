/*
 * Draws every picture of the lawsuit tree with QPainter into a table indexed by TreeImage. Small
 * helpers each paint one shape into a transparent pixmap. Lawsuit pictures combine a paper sheet
 * with an optional badge, and express and suspended paint over a lawsuit pixmap. The constructor
 * fills the table once, and image() hands pictures out by index, falling back to a blank one.
 */
#include "workspace/tree/widgets/treeimagelist.h"

#include "workspace/tree/treeimages.h"

#include <QPainter>
#include <QPainterPath>

namespace workspace {

namespace {

QPixmap blank()
{
  // Transparent, so anything left unpainted shows whatever lies behind the picture.
  QPixmap p(TreeImageList::kSize, TreeImageList::kSize);
  p.fill(Qt::transparent);
  return p;
}

// A sheet of paper with a folded corner, the lawsuit's picture.
void paper(QPainter& p, const QColor& edge, const QColor& fill)
{
  QPainterPath path;
  // The outline cuts the top right corner from (10,1) to (13,4); the two lines drawn after the
  // path make the fold.
  path.moveTo(3, 1);
  path.lineTo(10, 1);
  path.lineTo(13, 4);
  path.lineTo(13, 15);
  path.lineTo(3, 15);
  path.closeSubpath();
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawPath(path);
  p.drawLine(10, 1, 10, 4);
  p.drawLine(10, 4, 13, 4);
  p.setPen(QPen(edge.lighter(150), 1));
  // Four lighter text lines, at y 6, 8, 10 and 12.
  for (int y = 6; y <= 12; y += 2)
    p.drawLine(5, y, 11, y);
}

// A small badge in the lower right corner (push states).
void badge(QPainter& p, const QColor& colour, const QString& letter)
{
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // An 8 by 8 circle whose box starts at (8,8), with the letter centred in the same box.
  p.drawEllipse(QRectF(8, 8, 8, 8));
  QFont f;
  f.setPixelSize(7);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(8, 8, 8, 8), Qt::AlignCenter, letter);
}

QPixmap lawsuit(const QColor& edge, const QColor& fill, const QColor& badgeColour = QColor(), const QString& letter = {})
{
  QPixmap pm = blank();
  QPainter p(&pm);
  // The paper is drawn without antialiasing so its one-pixel lines stay sharp; antialiasing is
  // turned on only for the round badge.
  p.setRenderHint(QPainter::Antialiasing, false);
  paper(p, edge, fill);
  // The default QColor is invalid, so lawsuit(edge, fill) draws no badge.
  if (badgeColour.isValid()) {
    p.setRenderHint(QPainter::Antialiasing);
    badge(p, badgeColour, letter);
  }
  return pm;
}

QPixmap root()
{
  QPixmap pm = blank();
  QPainter p(&pm);
  const QColor colours[3] = {QColor(128, 0, 0), QColor(0, 0, 128), QColor(0, 100, 0)};
  for (int i = 0; i < 3; ++i) {
    p.setPen(colours[i].darker(130));
    p.setBrush(colours[i]);
    // Each book starts one pixel lower and is one pixel shorter: i = 1 gives y 3 and height 11.
    // All three bottoms therefore meet at y 14, just above the shelf line at 15.
    p.drawRect(2 + i * 4, 2 + i, 3, 12 - i);
  }
  p.setPen(QColor(80, 80, 80));
  p.drawLine(1, 15, 14, 15);
  return pm;
}

QPixmap folder()
{
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setPen(QColor(150, 110, 20));
  p.setBrush(QColor(250, 205, 90));
  p.drawRect(1, 4, 14, 10);
  p.setBrush(QColor(240, 190, 70));
  p.drawRect(1, 2, 6, 2);
  return pm;
}

QPixmap court()
{
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(70, 70, 90));
  p.setBrush(QColor(210, 210, 225));
  QPolygonF roof;
  roof << QPointF(1, 5.5) << QPointF(8, 1) << QPointF(15, 5.5);
  p.drawPolygon(roof);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Three columns under the roof, at x 3, 7 and 11, standing on a base from y 13.
  for (int x : {3, 7, 11})
    p.drawRect(x, 6, 2, 7);
  p.drawRect(1, 13, 14, 2);
  return pm;
}

// Overlay marks sit in the lower left corner over the node's picture.
QPixmap mark(const QColor& colour, bool exclamation)
{
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(colour);
  // The circle stays in the lower left corner, so most of the node's own picture shows around it.
  p.drawEllipse(QRectF(0.5, 8.5, 7, 7));
  if (exclamation) {
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(4, 10), QPointF(4, 12.6));
    p.drawPoint(QPointF(4, 14.2));
  }
  return pm;
}

QPixmap person(const QColor& colour)
{
  QPixmap pm = blank();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(colour.darker(150));
  p.setBrush(colour);
  p.drawEllipse(QRectF(5, 1.5, 6, 6));
  p.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3, 3);
  return pm;
}

QPixmap express()
{
  // A lawsuit sheet with a dark red edge, then a green tick drawn over it.
  QPixmap pm = lawsuit(QColor(128, 0, 0), QColor(255, 245, 230));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 140, 0), 2));
  p.drawLine(QPointF(5, 9), QPointF(8, 12));
  p.drawLine(QPointF(8, 12), QPointF(14, 4));
  return pm;
}

QPixmap suspended()
{
  QPixmap pm = lawsuit(QColor(128, 128, 128), QColor(230, 230, 230));
  QPainter p(&pm);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 90, 90));
  p.drawRect(6, 6, 2, 6);
  p.drawRect(10, 6, 2, 6);
  return pm;
}

}  // namespace

TreeImageList::TreeImageList() : images_(size_t(TreeImage::kCount))
{
  const QColor queriedEdge(60, 60, 60), queriedFill(255, 255, 255);
  const QColor neverEdge(0, 0, 255), neverFill(225, 235, 255);
  const QColor push3(0, 128, 0), push2(200, 120, 0), push1(0, 90, 200);
  images_[TreeImage::kRoot] = root();
  images_[TreeImage::kFolder] = folder();
  images_[TreeImage::kCourt] = court();
  images_[TreeImage::kQueried] = lawsuit(queriedEdge, queriedFill);
  images_[TreeImage::kExpress] = express();
  images_[TreeImage::kSuspended] = suspended();
  images_[TreeImage::kNeverQueried] = lawsuit(neverEdge, neverFill);
  images_[TreeImage::kFolderNews] = mark(QColor(200, 0, 0), false);
  // Folder and court groups share the same red mark.
  images_[TreeImage::kCourtNews] = mark(QColor(200, 0, 0), false);
  images_[TreeImage::kLawsuitNews] = mark(QColor(230, 0, 0), false);
  images_[TreeImage::kPush3Queried] = lawsuit(queriedEdge, queriedFill, push3, QStringLiteral("P"));
  images_[TreeImage::kPush2Queried] = lawsuit(queriedEdge, queriedFill, push2, QStringLiteral("P"));
  images_[TreeImage::kPush1Queried] = lawsuit(queriedEdge, queriedFill, push1, QStringLiteral("P"));
  images_[TreeImage::kPush3Never] = lawsuit(neverEdge, neverFill, push3, QStringLiteral("P"));
  images_[TreeImage::kPush2Never] = lawsuit(neverEdge, neverFill, push2, QStringLiteral("P"));
  images_[TreeImage::kPush1Never] = lawsuit(neverEdge, neverFill, push1, QStringLiteral("P"));
  images_[TreeImage::kErrorMark] = mark(QColor(230, 140, 0), true);
  images_[TreeImage::kClientActive] = person(QColor(40, 150, 60));
  images_[TreeImage::kClientInactive] = person(QColor(160, 160, 160));
  // A slot not assigned above still holds a null pixmap and becomes blank, so every stored picture
  // is usable.
  for (QPixmap& pm : images_)
    if (pm.isNull())
      pm = blank();
}

const QPixmap& TreeImageList::image(int index) const
{
  static const QPixmap none = blank();
  // An index out of range, such as -1 (a node's image or overlay when none is set), gets one
  // shared transparent picture.
  if (index < 0 || index >= int(images_.size()))
    return none;
  return images_[size_t(index)];
}

}  // namespace workspace
