// TTreeNTVexmar: the tree control of the lawsuit tree and of the search,
// agenda and client trees - a QTreeView over a TreeModel with the node
// pictures and overlays (TreeNodeDelegate), multi-selection with Ctrl and
// Shift in which only lawsuits may share the selection, pop-up menu
// requests by node, the Del and Ins keys, double click, and dragging a
// lawsuit onto another folder.
//
// The control tells apart selections made by the user (mouse, keyboard) and
// by the program (selectNode): only the first may mark a lawsuit seen.
//
// The root never collapses: collapsing it closes every node below instead.
#pragma once

#include "workspace/tree/treemodel.h"
#include "workspace/tree/widgets/treeimagelist.h"

#include <QStringList>
#include <QTreeView>

#include <functional>
#include <vector>

namespace storage {
class ProgressReporter;
}

namespace workspace {

class TreeNodeDelegate;

class TTreeNTVexmar : public QTreeView {
  Q_OBJECT

public:
  static const QString kMimeType;  // a lawsuit dragged within the tree

  explicit TTreeNTVexmar(QWidget* parent = nullptr);
  // A pane the window's splitters may close completely.
  QSize minimumSizeHint() const override { return {0, 0}; }
  ~TTreeNTVexmar() override;

  TreeModel* treeModel() const { return model_; }
  // Uses another model (not owned); the control's own is used otherwise.
  void setTreeModel(TreeModel* model);

  // ---- generic build (MontaArvore) ------------------------------------------
  QStringList pastas;                    // code, name, code, name ...
  QStringList tribunais;                 // court names by code; entry 0 none
  QStringList* gruposCriados = nullptr;  // optional
  bool removePastaVazia = false;
  std::function<bool(int folder, int court, TreeNode* group)> onMontaProc;
  void montaArvore(storage::ProgressReporter* progress = nullptr);
  bool building() const { return building_; }

  // ---- selection --------------------------------------------------------------
  std::vector<TreeNode*> selectedNodes() const;
  TreeNode* selectedNode() const;  // the current node of the view
  // Selects one node as the program (not as the user).
  void selectNode(TreeNode* node);
  bool dragging() const { return dragging_; }
  // Whether a lawsuit may be dropped on a node (the main window decides).
  std::function<bool(TreeNode* target)> acceptsDrop;
  // Expands the root one level.
  void expandRoot();
  const TreeImageList& images() const { return images_; }

signals:
  void nodeSelectionChanged(const std::vector<workspace::TreeNode*>& selected, bool byUser);
  void nodeClicked(workspace::TreeNode* node);
  void nodeDoubleClicked(workspace::TreeNode* node);
  void contextMenuRequested(workspace::TreeNode* node, const QPoint& globalPos);
  void deletePressed(workspace::TreeNode* node);
  void insertPressed(workspace::TreeNode* node);
  void lawsuitDropped(workspace::TreeNode* target);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  // When the selected node goes (a removed lawsuit or folder), a neighbour
  // is selected once the rows are gone, as the system's tree control does,
  // so the page never shows what is no longer there.
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void keepOnlyLawsuits();
  void rootCollapsed(const QModelIndex& index);
  void setDropTarget(const QModelIndex& index);

  TreeImageList images_;
  TreeModel ownModel_;
  TreeModel* model_ = nullptr;
  TreeNodeDelegate* delegate_ = nullptr;
  int userInput_ = 0;
  bool dragging_ = false;
  bool building_ = false;
  bool pruning_ = false;
  bool selectedGoing_ = false;
};

}  // namespace workspace
