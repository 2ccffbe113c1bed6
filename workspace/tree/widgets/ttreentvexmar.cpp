/*
 * A QTreeView for TreeModel nodes that turns clicks, keys, context menu requests and drops into
 * signals carrying TreeNode pointers, and keeps its own selection rules. Flags shared across
 * methods gate those signals. userInput_ counts nested user events so nodeSelectionChanged can
 * report byUser. building_ and pruning_ silence selection signals while the tree is rebuilt or the
 * selection trimmed. selectedGoing_ passes word from rowsAboutToBeRemoved to the rowsRemoved
 * handler that setTreeModel installs. A drag carries only a lawsuit's text; the move itself is
 * left to whoever handles lawsuitDropped.
 */
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "workspace/tree/widgets/treenodedelegate.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

namespace workspace {

const QString TTreeNTVexmar::kMimeType = QStringLiteral("application/x-pleitor-lawsuit");

namespace {

// Counts the user's own input while the view handles it.
class UserInput {
public:
  // The depth rises for the lifetime of the guard and falls when it leaves scope, even on an early
  // return. Nested events therefore leave the count correct, and only the outermost exit brings it
  // back to 0.
  explicit UserInput(int& depth) : depth_(depth) { ++depth_; }
  ~UserInput() { --depth_; }
  UserInput(const UserInput&) = delete;
  UserInput& operator=(const UserInput&) = delete;

private:
  int& depth_;
};

}  // namespace

TTreeNTVexmar::TTreeNTVexmar(QWidget* parent) : QTreeView(parent)
{
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIndentation(19);
  setFrameShape(QFrame::NoFrame);
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(false);
  // The column is as wide as its widest row: a narrow pane scrolls sideways
  // instead of hiding the end of a lawsuit number.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(13);
  setFont(f);
  setStatusTip(tr("Mostra lista de processos"));
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  // The selection is drawn maroon across the row, as the delegate draws it.
  QPalette pal = palette();
  pal.setColor(QPalette::Highlight, QColor(128, 0, 0));
  pal.setColor(QPalette::HighlightedText, Qt::white);
  setPalette(pal);
  // The delegate keeps a reference to images_, a member of this view; parenting it to the view
  // ties its lifetime to the view's.
  delegate_ = new TreeNodeDelegate(images_, this);
  setItemDelegate(delegate_);
  // Starts on the control's own model, so model_ is never null after construction.
  setTreeModel(&ownModel_);
  connect(this, &QTreeView::collapsed, this, &TTreeNTVexmar::rootCollapsed);
}

TTreeNTVexmar::~TTreeNTVexmar()
{
  // The model may outlive the view; the view lets go of it first.
  setModel(nullptr);
}

void TTreeNTVexmar::setTreeModel(TreeModel* model)
{
  // Removes this view's rowsRemoved connections to the previous model before a new one is
  // attached, so a removal on the old model no longer reaches the handler below.
  if (model_)
    disconnect(model_, &QAbstractItemModel::rowsRemoved, this, nullptr);
  // A null argument falls back to the control's own model.
  model_ = model ? model : &ownModel_;
  setModel(model_);
  // After the view's own handling, which has moved the current index on.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    // Runs only when rowsAboutToBeRemoved saw a selected row go. If the view's handling left a
    // current index but no selected rows, that index becomes the sole selection, which reaches
    // nodeSelectionChanged through selectionChanged.
    if (!selectedGoing_)
      return;
    selectedGoing_ = false;
    const QModelIndex next = currentIndex();
    if (next.isValid() && selectionModel()->selectedRows().isEmpty())
      selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
}

void TTreeNTVexmar::montaArvore(storage::ProgressReporter* progress)
{
  // building_ stays true for the whole build and is cleared by Done's destructor even if
  // montaArvore throws, so selection changes during the build emit nothing.
  building_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{building_};
  // The public fields are read into the request on each call, so they must be set before calling.
  TreeModel::GenericBuild b;
  b.folders = pastas;
  b.courts = tribunais;
  b.createdGroups = gruposCriados;
  b.removeEmptyFolders = removePastaVazia;
  b.addLawsuits = onMontaProc;
  b.progress = progress;
  model_->montaArvore(b);
  expandRoot();
}

void TTreeNTVexmar::expandRoot()
{
  if (model_->root())
    expand(model_->indexOf(model_->root()));
}

std::vector<TreeNode*> TTreeNTVexmar::selectedNodes() const
{
  std::vector<TreeNode*> out;
  if (!selectionModel())
    return out;
  for (const QModelIndex& i : selectionModel()->selectedRows())
    out.push_back(TreeModel::nodeOf(i));
  // Selection order follows the tree's order.
  std::sort(out.begin(), out.end(), [this](TreeNode* a, TreeNode* b) {
    return model_->absoluteIndex(a) < model_->absoluteIndex(b);
  });
  return out;
}

TreeNode* TTreeNTVexmar::selectedNode() const
{
  const QModelIndex i = currentIndex();
  // Prefers the current index when it is selected; otherwise returns the topmost selected node, or
  // null when nothing is selected.
  if (i.isValid() && selectionModel()->isSelected(i))
    return TreeModel::nodeOf(i);
  const std::vector<TreeNode*> all = selectedNodes();
  return all.empty() ? nullptr : all.front();
}

void TTreeNTVexmar::selectNode(TreeNode* node)
{
  const QModelIndex i = model_->indexOf(node);
  if (!i.isValid())
    return;
  // Every ancestor is expanded so the node is visible before it becomes current and is scrolled
  // to.
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
    expand(p);
  // Runs outside any user event, so userInput_ is 0 and the resulting signal reports byUser false.
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(i);
}

void TTreeNTVexmar::keepOnlyLawsuits()
{
  const QModelIndexList rows = selectionModel()->selectedRows();
  // A single selected row may be any kind of node. With two or more, the non-lawsuits are
  // deselected, and pruning_ keeps each of those deselections from emitting nodeSelectionChanged.
  if (rows.size() <= 1)
    return;
  pruning_ = true;
  for (const QModelIndex& i : rows)
    if (!TreeModel::nodeOf(i)->isLawsuit())
      selectionModel()->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  pruning_ = false;
}

void TTreeNTVexmar::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
  QTreeView::selectionChanged(selected, deselected);
  // Silent while pruning, while this view builds, or while the model reports it is building.
  if (pruning_ || building_ || model_->building())
    return;
  emit nodeSelectionChanged(selectedNodes(), userInput_ > 0);
}

void TTreeNTVexmar::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
  // Walks up from each selected row: if the row or any ancestor lies in the removed range under
  // parent, the selection is about to vanish. Removing a folder at rows 2 to 2 flags a selected
  // lawsuit inside it.
  if (!building_ && !model_->building() && selectionModel())
    for (const QModelIndex& selected : selectionModel()->selectedRows())
      for (QModelIndex i = selected; i.isValid(); i = i.parent())
        if (i.parent() == parent && i.row() >= start && i.row() <= end)
          selectedGoing_ = true;
  // The flag is set before the base class runs, so the rowsRemoved handler finds it afterwards.
  QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

void TTreeNTVexmar::mousePressEvent(QMouseEvent* event)
{
  UserInput user(userInput_);
  QTreeView::mousePressEvent(event);
  keepOnlyLawsuits();
}

void TTreeNTVexmar::mouseReleaseEvent(QMouseEvent* event)
{
  UserInput user(userInput_);
  QTreeView::mouseReleaseEvent(event);
  // nodeClicked fires on a left release only if the row under the pointer ended up selected; a
  // Ctrl-click that deselects it emits nothing.
  const QModelIndex i = indexAt(event->position().toPoint());
  if (i.isValid() && event->button() == Qt::LeftButton && selectionModel()->isSelected(i))
    emit nodeClicked(TreeModel::nodeOf(i));
}

void TTreeNTVexmar::mouseDoubleClickEvent(QMouseEvent* event)
{
  UserInput user(userInput_);
  QTreeView::mouseDoubleClickEvent(event);
  const QModelIndex i = indexAt(event->position().toPoint());
  if (i.isValid())
    emit nodeDoubleClicked(TreeModel::nodeOf(i));
}

void TTreeNTVexmar::keyPressEvent(QKeyEvent* event)
{
  UserInput user(userInput_);
  TreeNode* node = selectedNode();
  // With a node selected, Delete and Insert are consumed here and never reach the base class; with
  // none, they fall through to it.
  if (node && event->key() == Qt::Key_Delete) {
    emit deletePressed(node);
    return;
  }
  if (node && event->key() == Qt::Key_Insert) {
    emit insertPressed(node);
    return;
  }
  QTreeView::keyPressEvent(event);
  keepOnlyLawsuits();
}

void TTreeNTVexmar::contextMenuEvent(QContextMenuEvent* event)
{
  const QModelIndex i = indexAt(event->pos());
  // On empty space the menu targets the selected node; with no selection, no signal.
  TreeNode* node = i.isValid() ? TreeModel::nodeOf(i) : selectedNode();
  if (node)
    emit contextMenuRequested(node, event->globalPos());
}

void TTreeNTVexmar::rootCollapsed(const QModelIndex& index)
{
  // Only top-level indexes count. pruning_ stops re-entry, since collapseAll can report the root
  // collapsed again.
  if (index.parent().isValid() || pruning_)
    return;
  // The root stays open; everything below it closes.
  pruning_ = true;
  collapseAll();
  expand(index);
  pruning_ = false;
}

// ---- drag and drop -------------------------------------------------------------

void TTreeNTVexmar::startDrag(Qt::DropActions)
{
  // Only a lawsuit can be dragged. The payload is its text in UTF-8 under kMimeType, and the drag
  // picture is its node image.
  TreeNode* node = selectedNode();
  if (!node || !node->isLawsuit())
    return;
  auto* mime = new QMimeData;
  mime->setData(kMimeType, node->text.toUtf8());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(images_.image(node->image));
  // dragging_ is true only for the blocking exec call; the workspace reads it through dragging()
  // when the selection changes.
  dragging_ = true;
  drag->exec(Qt::MoveAction);
  dragging_ = false;
  // Clears the drop highlight however the drag ended.
  setDropTarget({});
}

void TTreeNTVexmar::setDropTarget(const QModelIndex& index)
{
  delegate_->setDropTarget(index);
  viewport()->update();
}

void TTreeNTVexmar::dragEnterEvent(QDragEnterEvent* event)
{
  // Drags from other widgets, or in other formats, are refused.
  if (event->source() == this && event->mimeData()->hasFormat(kMimeType))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TTreeNTVexmar::dragMoveEvent(QDragMoveEvent* event)
{
  const QModelIndex i = indexAt(event->position().toPoint());
  TreeNode* target = TreeModel::nodeOf(i);
  // Each move asks acceptsDrop again; with no callback set, nothing is ever accepted.
  const bool ok = event->source() == this && target && acceptsDrop && acceptsDrop(target);
  setDropTarget(ok ? i : QModelIndex());
  if (ok)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TTreeNTVexmar::dragLeaveEvent(QDragLeaveEvent* event)
{
  setDropTarget({});
  QTreeView::dragLeaveEvent(event);
}

void TTreeNTVexmar::dropEvent(QDropEvent* event)
{
  setDropTarget({});
  TreeNode* target = TreeModel::nodeOf(indexAt(event->position().toPoint()));
  // The target is checked again at drop time, since it is taken from the drop position.
  if (event->source() != this || !target || !acceptsDrop || !acceptsDrop(target)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::IgnoreAction);  // the model is changed by the move command, not by the view
  event->accept();
  emit lawsuitDropped(target);
}

}  // namespace workspace
