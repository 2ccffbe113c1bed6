/*
 * Serves a tree of TreeNode objects, each owning its children through unique_ptr, as a one-column
 * Qt item model whose index pointer is the node itself. The invisible top level has one row, the
 * root; folders, court groups and lawsuits sit at levels 1 to 3. Nested Update guards turn a batch
 * of changes into a single model reset, and while one is open the mutators send no row or data
 * signals. Lookups walk the folder, group and lawsuit levels by names or codes. reorder sorts
 * siblings and moves persistent indexes with their nodes.
 */
#include "workspace/tree/treemodel.h"

#include "workspace/tree/treeimages.h"

#include "storage/progressreporter.h"

#include <QSet>

#include <algorithm>
#include <cassert>

namespace workspace {

namespace {

const QString kGenericRoot = QStringLiteral("Pleitor");

bool equalsIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Each node's row must equal its position in its parent after every erase or sort, because
// index(), parent() and indexOf() read it.
void renumber(TreeNode& parent)
{
  for (int i = 0; i < parent.childCount(); ++i)
    parent.child(i)->row = i;
}

// Visits a parent before its children, in child order; nodesInOrder and absoluteIndex depend on
// this order.
template <class Visit>
void preOrder(TreeNode* node, Visit&& visit)
{
  if (!node)
    return;
  visit(node);
  for (const auto& c : node->children)
    preOrder(c.get(), visit);
}

// For example "1.234/56-7" becomes "1234567".
QString withoutSeparators(QString text)
{
  text.remove(u'.');
  text.remove(u'/');
  text.remove(u'-');
  return text;
}

// Stable, so names equal when case is ignored keep their previous order.
void sortByText(TreeNode& parent)
{
  std::stable_sort(parent.children.begin(), parent.children.end(),
                   [](const std::unique_ptr<TreeNode>& a, const std::unique_ptr<TreeNode>& b) {
                     return a->text.compare(b->text, Qt::CaseInsensitive) < 0;
                   });
}

}  // namespace

// ---- Update ------------------------------------------------------------------

TreeModel::Update::Update(TreeModel& model) : m_(model) { m_.beginUpdate(); }
TreeModel::Update::~Update() { m_.endUpdate(); }

void TreeModel::beginUpdate()
{
  // Only the outermost guard starts the reset. For example, build opens depth 1, and setRoot's own
  // guard goes to 2 without a second beginResetModel.
  if (updateDepth_++ == 0)
    beginResetModel();
}

void TreeModel::endUpdate()
{
  assert(updateDepth_ > 0);
  // The invariants are checked before the views re-read the tree.
  if (--updateDepth_ == 0) {
    checkInvariants();
    endResetModel();
  }
}

// ---- item model --------------------------------------------------------------

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent) {}
TreeModel::~TreeModel() = default;

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
  if (column != 0 || row < 0)
    return {};
  if (!parent.isValid())
    return row == 0 && root_ ? createIndex(0, 0, root_.get()) : QModelIndex();
  TreeNode* p = nodeOf(parent);
  if (!p || row >= p->childCount())
    return {};
  return createIndex(row, 0, p->child(row));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
  TreeNode* n = nodeOf(child);
  if (!n || !n->parent)
    return {};
  // A node's parent index uses the parent's stored row, so rows must be current.
  return createIndex(n->parent->row, 0, n->parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
  if (!parent.isValid())
    return root_ ? 1 : 0;
  if (parent.column() != 0)
    return 0;
  const TreeNode* p = nodeOf(parent);
  return p ? p->childCount() : 0;
}

int TreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
  const TreeNode* n = nodeOf(index);
  if (!n)
    return {};
  switch (role) {
  case Qt::DisplayRole:
    // Court groups are prefixed with the court's short name unless the text already starts with
    // it. For example, short name "X" and text "Y" display as "X – Y".
    if (n->level() == 2 && n->court > 0 && shortName_) {
      const QString shortName = shortName_(n->court).trimmed();
      if (!shortName.isEmpty() && !n->text.startsWith(shortName))
        return shortName + QStringLiteral(" – ") + n->text;
    }
    return n->text;
  case Qt::EditRole:
    return n->text;
  case Qt::ToolTipRole:
    // Only groups and lawsuits get a tooltip.
    return n->level() >= 2 ? QVariant(n->text) : QVariant();
  case ImageRole:
    return n->image;
  case SelectedImageRole:
    return n->selectedImage;
  case OverlayRole:
    return n->overlay;
  case LevelRole:
    return n->level();
  default:
    return {};
  }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const
{
  const TreeNode* n = nodeOf(index);
  if (!n)
    return Qt::NoItemFlags;
  // Only lawsuits can be dragged, and any node but the root accepts drops.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (n->isLawsuit())
    f |= Qt::ItemIsDragEnabled;
  if (n->level() > 0)
    f |= Qt::ItemIsDropEnabled;
  return f;
}

void TreeModel::setCourtShortNames(std::function<QString(int court)> shortName)
{
  shortName_ = std::move(shortName);
  if (root_)
    emit dataChanged(index(0, 0), index(0, 0));  // the view asks again as it draws
}

QModelIndex TreeModel::indexOf(const TreeNode* node) const
{
  if (!node)
    return {};
  return createIndex(node->row, 0, const_cast<TreeNode*>(node));
}

TreeNode* TreeModel::nodeOf(const QModelIndex& index)
{
  return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

// ---- nodes -------------------------------------------------------------------

void TreeModel::clear()
{
  Update u(*this);
  // Destroys every node, so pointers to nodes kept elsewhere dangle afterwards.
  root_.reset();
}

TreeNode* TreeModel::setRoot(const QString& text)
{
  Update u(*this);
  // Replacing the root destroys the whole previous tree.
  root_ = std::make_unique<TreeNode>();
  root_->text = text;
  root_->image = root_->selectedImage = TreeImage::kRoot;
  return root_.get();
}

TreeNode* TreeModel::addNode(TreeNode* parent, const QString& text, int image, int folder, int court)
{
  assert(parent);
  auto node = std::make_unique<TreeNode>();
  node->text = text;
  node->image = node->selectedImage = image;
  node->folder = folder;
  node->court = court;
  node->parent = parent;
  // New nodes are always appended, so their row is the old child count.
  node->row = parent->childCount();
  TreeNode* raw = node.get();
  // Inside an open update, the pending reset covers the insertion and no row signals are sent.
  const bool signal = !building();
  if (signal)
    beginInsertRows(indexOf(parent), raw->row, raw->row);
  parent->children.push_back(std::move(node));
  if (signal)
    endInsertRows();
  return raw;
}

void TreeModel::detach(TreeNode* node)
{
  // Erasing the unique_ptr destroys the node and its subtree, and later siblings move up one row.
  TreeNode* parent = node->parent;
  const int row = node->row;
  const bool signal = !building();
  if (signal)
    beginRemoveRows(indexOf(parent), row, row);
  parent->children.erase(parent->children.begin() + row);
  renumber(*parent);
  if (signal)
    endRemoveRows();
}

void TreeModel::removeNode(TreeNode* node)
{
  if (!node)
    return;
  if (!node->parent) {
    clear();
    return;
  }
  TreeNode* parent = node->parent;
  // Checked before detaching, while the count still includes this node. Removing a group's last
  // lawsuit also removes the group, but never the folder.
  const bool lastOfCourt = node->isLawsuit() && parent->childCount() == 1;
  detach(node);
  if (lastOfCourt)
    detach(parent);
}

void TreeModel::setImage(TreeNode* node, int image, int selectedImage)
{
  // An unchanged value returns early, so no dataChanged is sent.
  if (node->image == image && node->selectedImage == selectedImage)
    return;
  node->image = image;
  node->selectedImage = selectedImage;
  if (!building()) {
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i, {ImageRole, SelectedImageRole});
  }
}

void TreeModel::setText(TreeNode* node, const QString& text)
{
  if (node->text == text)
    return;
  node->text = text;
  if (!building()) {
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i, {Qt::DisplayRole});
  }
}

void TreeModel::setOverlay(TreeNode* node, int overlay)
{
  if (node->overlay == overlay)
    return;
  node->overlay = overlay;
  if (!building()) {
    const QModelIndex i = indexOf(node);
    emit dataChanged(i, i, {OverlayRole});
  }
}

int TreeModel::nodeCount() const
{
  int n = 0;
  // Counts the root too; 0 when there is no root.
  preOrder(root_.get(), [&](TreeNode*) { ++n; });
  return n;
}

std::vector<TreeNode*> TreeModel::nodesInOrder() const
{
  std::vector<TreeNode*> out;
  preOrder(root_.get(), [&](TreeNode* n) { out.push_back(n); });
  return out;
}

int TreeModel::absoluteIndex(const TreeNode* node) const
{
  // The node's pre-order position with the root at 0, or -1 when the node is not in the tree; the
  // whole tree is always walked.
  int i = 0;
  int found = -1;
  preOrder(root_.get(), [&](TreeNode* n) {
    if (n == node)
      found = i;
    ++i;
  });
  return found;
}

// ---- lookups -----------------------------------------------------------------

TreeNode* TreeModel::folderNamed(const QString& name) const
{
  if (!root_)
    return nullptr;
  // Case-sensitive, first match in folder order.
  for (const auto& f : root_->children)
    if (f->text == name)
      return f.get();
  return nullptr;
}

template <class Match>
TreeNode* TreeModel::firstLawsuit(Match&& match) const
{
  if (!root_)
    return nullptr;
  // Only level 3 nodes are tested, in folder, group, lawsuit order, and the match sees the group
  // with the lawsuit.
  for (const auto& f : root_->children)
    for (const auto& g : f->children)
      for (const auto& p : g->children)
        if (match(*g, *p))
          return p.get();
  return nullptr;
}

TreeNode* TreeModel::adicionaPasta(const QString& name, int folderCode)
{
  if (!root_)
    return nullptr;
  return addNode(root_.get(), name, TreeImage::kFolder, folderCode);
}

TreeNode* TreeModel::garanteGrupo(const QString& courtName, const QString& folderName,
                                  QStringList* createdGroups, int folderCode, int courtCode)
{
  if (!root_)
    return nullptr;
  // The court name is appended on every call, whether the group is found or created.
  if (createdGroups)
    createdGroups->append(courtName);
  TreeNode* folder = folderNamed(folderName);
  if (!folder)
    folder = adicionaPasta(folderName, folderCode);
  // Groups are matched by text only; a new group takes the found folder's code, not `folderCode`.
  for (const auto& g : folder->children)
    if (g->text == courtName)
      return g.get();
  return addNode(folder, courtName, TreeImage::kCourt, folder->folder, courtCode);
}

TreeNode* TreeModel::garanteProcesso(const QString& number, const QString& folderName,
                                     const QString& courtName, int folderCode, int courtCode)
{
  TreeNode* group = garanteGrupo(courtName, folderName, nullptr, folderCode, courtCode);
  if (!group)
    return nullptr;
  for (const auto& p : group->children)
    if (equalsIgnoringCase(p->text, number))
      return p.get();
  return addNode(group, number, TreeImage::kNeverQueried, group->folder, group->court);
}

TreeNode* TreeModel::localizaGrupo(const QString& courtName, const QString& folderName) const
{
  TreeNode* folder = folderNamed(folderName);
  // An empty court name returns the folder itself.
  if (!folder || courtName.isEmpty())
    return folder;
  for (const auto& g : folder->children)
    if (g->text == courtName)
      return g.get();
  return nullptr;
}

TreeNode* TreeModel::localizaProcesso(const QString& courtName, const QString& folderName,
                                      const QString& number) const
{
  if (courtName.isEmpty())
    return nullptr;
  TreeNode* group = localizaGrupo(courtName, folderName);
  if (!group)
    return nullptr;
  for (const auto& p : group->children)
    if (equalsIgnoringCase(p->text, number))
      return p.get();
  return nullptr;
}

TreeNode* TreeModel::localizaNumero(const QString& number) const
{
  return firstLawsuit([&](const TreeNode&, const TreeNode& p) { return equalsIgnoringCase(p.text, number); });
}

TreeNode* TreeModel::localizaNumeroAproximado(const QString& number) const
{
  const QString bare = withoutSeparators(number);
  return firstLawsuit([&](const TreeNode&, const TreeNode& p) {
    // Matches a lawsuit that contains the number, or whose text after its first dot equals the
    // number once separators are stripped. For example, "A.12.34-5" matches "12345".
    if (p.text.contains(number, Qt::CaseInsensitive))
      return true;
    const qsizetype dot = p.text.indexOf(u'.');
    return dot >= 0 && equalsIgnoringCase(withoutSeparators(p.text.mid(dot + 1)), bare);
  });
}

TreeNode* TreeModel::localizaNoTribunal(const QString& courtName, const QString& number) const
{
  // Both the court name and the number must match exactly, including case.
  return firstLawsuit(
      [&](const TreeNode& g, const TreeNode& p) { return g.text == courtName && p.text == number; });
}

TreeNode* TreeModel::localizaPorCodigos(int folder, int court, const QString& number) const
{
  // Compares the group's codes, and the number ignoring case.
  return firstLawsuit([&](const TreeNode& g, const TreeNode& p) {
    return g.folder == folder && g.court == court && equalsIgnoringCase(p.text, number);
  });
}

bool TreeModel::decompoeNo(const TreeNode* node, Decoded& out)
{
  // The output is reset first, so fields above the node's level stay empty. Only a lawsuit returns
  // true; the root gives false with the root's codes.
  out = Decoded();
  if (!node)
    return false;
  out.folderCode = node->folder;
  out.courtCode = node->court;
  switch (node->level()) {
  case 1:
    out.folder = node->text;
    return false;
  case 2:
    out.court = node->text;
    out.folder = node->parent->text;
    return false;
  case 3:
    out.number = node->text;
    out.court = node->parent->text;
    out.folder = node->parent->parent->text;
    return true;
  default:
    return false;
  }
}

// ---- marks -------------------------------------------------------------------

void TreeModel::limpaMarcasAcima(TreeNode* lawsuit)
{
  // Climbs from a lawsuit and clears its group's mark, then its folder's mark. It stops at the
  // first parent that still has a child with news. The lawsuit itself is among those children, so
  // its own overlay must already be cleared. For example, if another lawsuit in the same group
  // still has overlay 0, nothing changes.
  TreeNode* node = lawsuit;
  // Requiring a grandparent keeps the root's overlay untouched.
  while (node && node->parent && node->parent->parent) {
    TreeNode* parent = node->parent;
    for (const auto& sibling : parent->children)
      if (TreeOverlay::isNews(sibling->overlay))
        return;
    setOverlay(parent, TreeOverlay::kNone);
    if (parent->level() != 2)
      return;
    node = parent;
  }
}

// ---- order -------------------------------------------------------------------

void TreeModel::reorder(const std::function<void(TreeNode& parent)>& sorter)
{
  if (!root_)
    return;
  const bool signal = !building();
  QModelIndexList before;
  std::vector<TreeNode*> nodes;
  if (signal) {
    emit layoutAboutToBeChanged();
    // Persistent indexes are saved as node pointers before sorting and rebuilt from the nodes' new
    // rows, so selection and current index follow their nodes.
    before = persistentIndexList();
    nodes.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
      nodes.push_back(nodeOf(i));
  }
  preOrder(root_.get(), [&](TreeNode* n) {
    // Only parents with more than one child are sorted and renumbered.
    if (n->childCount() > 1) {
      sorter(*n);
      renumber(*n);
    }
  });
  if (signal) {
    QModelIndexList after;
    after.reserve(before.size());
    for (size_t k = 0; k < nodes.size(); ++k)
      after.append(nodes[k] ? createIndex(nodes[k]->row, before[qsizetype(k)].column(), nodes[k]) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
  }
  checkInvariants();
}

// ---- generic build -----------------------------------------------------------

void TreeModel::montaArvore(const GenericBuild& build)
{
  struct Pair {
    int code;
    QString name;
  };
  std::vector<Pair> folders;
  // Folders come as code and name pairs; an odd trailing entry is ignored.
  for (qsizetype i = 0; i + 1 < build.folders.size(); i += 2)
    folders.push_back({build.folders.at(i).toInt(), build.folders.at(i + 1)});
  std::vector<Pair> courts;
  // Entry 0 of the court list is skipped, and each court's code is its position in the list.
  for (qsizetype code = 1; code < build.courts.size(); ++code)
    courts.push_back({int(code), build.courts.at(code)});

  if (build.progress) {
    const int f = int(build.folders.size()) - 1;
    const int c = int(courts.size()) - 1;
    build.progress->setMaximum(std::max(0, f * c / 4));
    build.progress->setValue(0);
  }
  if (build.createdGroups)
    build.createdGroups->clear();

  Update u(*this);
  // The order is applied even when the build stops half-way.
  struct SortAtEnd {
    TreeModel& m;
    ~SortAtEnd() { m.reorder(sortByText); }
  } sortAtEnd{*this};

  setRoot(kGenericRoot);
  int step = 0;
  for (const Pair& f : folders) {
    TreeNode* folder = addNode(root_.get(), f.name, TreeImage::kFolder, f.code);
    for (const Pair& c : courts) {
      // A group is added for every folder and court pair, then kept only when addLawsuits reports
      // lawsuits. Without a callback every group is removed.
      TreeNode* group = addNode(folder, c.name, TreeImage::kCourt, f.code, c.code);
      const bool any = build.addLawsuits && build.addLawsuits(f.code, c.code, group);
      if (any) {
        if (build.createdGroups)
          build.createdGroups->append(group->text);
      } else {
        detach(group);
      }
      if (build.progress)
        build.progress->setValue(++step);
    }
    // A folder left with no groups is removed only when removeEmptyFolders is set.
    if (folder->children.empty() && build.removeEmptyFolders)
      detach(folder);
  }
}

#ifndef NDEBUG
void TreeModel::checkInvariants() const
{
  // Checks that each child points back to its parent with its true row (1), and that no node lies
  // deeper than level 3 (2).
  preOrder(root_.get(), [](TreeNode* n) {
    assert(n->level() <= 3);  // (2)
    for (int i = 0; i < n->childCount(); ++i) {
      assert(n->child(i)->parent == n);  // (1)
      assert(n->child(i)->row == i);     // (1)
    }
  });
}
#endif

}  // namespace workspace
