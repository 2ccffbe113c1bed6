// TreeModel: the nodes of a lawsuit tree (root, folders, court groups,
// lawsuits) as a Qt item model, with the name-based lookups, the node
// decoder, the unseen-mark bookkeeping and the generic folder/court build
// that the main tree and the search, agenda and client trees share.
//
// Headless: the tree control (widgets/ttreentvexmar) shows it; pictures are
// indexes (treeimages.h) read through ImageRole, SelectedImageRole and
// OverlayRole.
//
// Many changes at once go inside an Update (one model reset, no signal per
// node); single changes outside one signal row insertions and removals.
//
// Scans "anywhere" run over the nodes in absolute order (pre-order: a node,
// then its children) starting after the root.
#pragma once

#include "workspace/tree/treenode.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <functional>
#include <memory>

namespace storage {
class ProgressReporter;
}

namespace workspace {

class TreeModel : public QAbstractItemModel {
  Q_OBJECT

public:
  enum Role {
    ImageRole = Qt::UserRole + 1,
    SelectedImageRole,
    OverlayRole,
    LevelRole,
  };

  // Many changes as one model reset.
  class Update {
  public:
    explicit Update(TreeModel& model);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

  private:
    TreeModel& m_;
  };

  // What a node decodes to: the three texts and the codes kept in the nodes.
  struct Decoded {
    QString court;   // court group text
    QString number;  // lawsuit text
    QString folder;  // folder text
    int folderCode = 0;
    int courtCode = 0;
  };

  // The inputs of the generic build (MontaArvore).
  struct GenericBuild {
    // Folder pairs: code, name, code, name ... (Pastas).
    QStringList folders;
    // Court names indexed by court code; entry 0 holds no court (Tribunais).
    QStringList courts;
    // Receives the text of each court group kept (GruposCriados); optional.
    QStringList* createdGroups = nullptr;
    // Folders left without a court group are dropped (RemovePastaVazia).
    bool removeEmptyFolders = false;
    // Adds the lawsuits of a folder x court pair under the group node;
    // true when it added any (OnMontaProc).
    std::function<bool(int folder, int court, TreeNode* group)> addLawsuits;
    storage::ProgressReporter* progress = nullptr;
  };

  explicit TreeModel(QObject* parent = nullptr);
  ~TreeModel() override;

  // ---- item model -----------------------------------------------------------
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QModelIndex indexOf(const TreeNode* node) const;
  static TreeNode* nodeOf(const QModelIndex& index);

  // Court groups are shown with their court's short name first ("TJRJ –
  // Tribunal de Justiça do Estado do Rio de Janeiro"), since full names
  // often differ only at their end; the node's text stays the full name and
  // is the tool tip.
  void setCourtShortNames(std::function<QString(int court)> shortName);

  // ---- nodes ----------------------------------------------------------------
  TreeNode* root() const { return root_.get(); }
  // Removes every node.
  void clear();
  // Clears the tree and adds a root with that text (image 0).
  TreeNode* setRoot(const QString& text);
  // A new child at the end of parent's children; the selected image equals the image.
  TreeNode* addNode(TreeNode* parent, const QString& text, int image, int folder = 0, int court = 0);
  // Removes a node with everything below it; a lawsuit that was the only
  // child of its court group takes the group with it.
  void removeNode(TreeNode* node);
  void setImage(TreeNode* node, int image, int selectedImage);
  // A node's new text (a lawsuit given a new number).
  void setText(TreeNode* node, const QString& text);
  void setOverlay(TreeNode* node, int overlay);
  // Number of nodes, root included.
  int nodeCount() const;
  // Every node in absolute order, root first.
  std::vector<TreeNode*> nodesInOrder() const;
  // Position of a node in absolute order (root = 0); -1 for none.
  int absoluteIndex(const TreeNode* node) const;
  bool building() const { return updateDepth_ > 0; }

  // ---- lookups (TTreeNTVexmar) ------------------------------------------------
  // New folder node under the root (AdicionaPasta).
  TreeNode* adicionaPasta(const QString& name, int folderCode = 0);
  // The court group under the folder, created (and the folder too) when
  // missing (GaranteGrupo). The court name goes to createdGroups when given.
  TreeNode* garanteGrupo(const QString& courtName, const QString& folderName,
                         QStringList* createdGroups = nullptr, int folderCode = 0, int courtCode = 0);
  // The lawsuit node under that group, created when missing (GaranteProcesso);
  // null when no group could be had (no root).
  TreeNode* garanteProcesso(const QString& number, const QString& folderName, const QString& courtName,
                            int folderCode = 0, int courtCode = 0);
  // The folder when courtName is empty, else the court group; exact text
  // (LocalizaGrupo).
  TreeNode* localizaGrupo(const QString& courtName, const QString& folderName) const;
  // The lawsuit under that group whose text equals the number ignoring case
  // (LocalizaProcesso).
  TreeNode* localizaProcesso(const QString& courtName, const QString& folderName, const QString& number) const;
  // First lawsuit anywhere with that number, ignoring case (LocalizaNumero).
  TreeNode* localizaNumero(const QString& number) const;
  // First lawsuit whose text contains the number (ignoring case), or whose
  // text after its first "." equals it once ".", "/" and "-" are removed
  // from both (LocalizaNumeroAproximado).
  TreeNode* localizaNumeroAproximado(const QString& number) const;
  // First lawsuit with exactly that text under any court group of that name
  // (LocalizaNoTribunal).
  TreeNode* localizaNoTribunal(const QString& courtName, const QString& number) const;
  // The lawsuit with these codes and number (ignoring case); reaches lawsuits
  // whose court group is named by the bare court number.
  TreeNode* localizaPorCodigos(int folder, int court, const QString& number) const;
  // Texts by level (DecompoeNo): 0 none, 1 folder, 2 court and folder,
  // 3 number, court and folder. True only for a lawsuit node.
  static bool decompoeNo(const TreeNode* node, Decoded& out);

  // ---- marks ----------------------------------------------------------------
  // After a lawsuit became seen: when none of its siblings carries an
  // overlay from 0 to 2, the parent's overlay goes; a court group repeats
  // the test one level up (LimpaMarcasAcima).
  void limpaMarcasAcima(TreeNode* lawsuit);

  // ---- order ----------------------------------------------------------------
  // Reorders every node's children with `sorter` (called once per parent
  // that has children); selection and current node survive.
  void reorder(const std::function<void(TreeNode& parent)>& sorter);

  // ---- generic build (MontaArvore) --------------------------------------------
  // Root "Pleitor", every folder, under each the court groups that got
  // lawsuits; then all levels in text order (ignoring case).
  void montaArvore(const GenericBuild& build);

#ifndef NDEBUG
  void checkInvariants() const;
#else
  void checkInvariants() const {}
#endif

private:
  std::function<QString(int)> shortName_;
  friend class Update;
  void beginUpdate();
  void endUpdate();
  TreeNode* folderNamed(const QString& name) const;
  template <class Match>
  TreeNode* firstLawsuit(Match&& match) const;
  void detach(TreeNode* node);

  std::unique_ptr<TreeNode> root_;
  int updateDepth_ = 0;
};

}  // namespace workspace
