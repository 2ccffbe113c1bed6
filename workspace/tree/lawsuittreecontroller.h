// LawsuitTreeController: the main window's side of the lawsuit tree - the
// current node and the lawsuit shown, the full rebuild (RecarregaArvore),
// the icon refresh, and the handlers behind the tree's selection, click,
// pop-up commands and drops. The tree control reports what the user did;
// this class changes the tables and the model.
//
// Seen marks: only the user's own selection or click marks a lawsuit seen;
// a selection made by the program (a refresh, a command, a rebuild) never
// does.
//
// Rebuilds: a rebuild asked for while a selection is being handled (the
// page builder found the lawsuit gone, say) waits until that handler has
// returned, and then runs from the event loop, so the view never loses its
// nodes in the middle of its own selection change.
//
// Every command that changes a lawsuit seeks it again by its codes first and
// does nothing when it is gone.
#pragma once

#include "workspace/tree/treemodel.h"

#include "storage/lawsuitid.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace core {
class Prompt;
}
namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace catalogue {
class CourtNames;
}
namespace workspace {

class ExpressList;
class TreePageHost;

class LawsuitTreeController : public QObject {
  Q_OBJECT

public:
  // Link mode (EstadoArvore): the user is choosing, in the tree, the other
  // lawsuit of a link.
  struct LinkHooks {
    std::function<bool()> windowVisible;                         // the links window is shown
    std::function<void(const storage::LawsuitId&)> complete;     // the chosen lawsuit
  };

  LawsuitTreeController(storage::TmodDados& dados, TreeModel& model, const catalogue::CourtNames& courts,
                        core::Prompt& prompt, TreePageHost& page, QObject* parent = nullptr);
  ~LawsuitTreeController() override;

  void setExpressList(ExpressList* list) { express_ = list; }
  ExpressList* expressList() const { return express_; }
  void setLinkHooks(LinkHooks hooks) { linkHooks_ = std::move(hooks); }
  // A lawsuit moved to another folder (old folder name, number, new folder
  // name): the search window's result list follows it.
  using LawsuitMovedHook = std::function<void(const QString&, const QString&, const QString&)>;
  void setLawsuitMovedHook(LawsuitMovedHook hook) { movedHook_ = std::move(hook); }
  const LawsuitMovedHook& lawsuitMovedHook() const { return movedHook_; }
  // Runs where the program runs unattended and closes at the end: no tree.
  void setUnattended(bool value) { unattended_ = value; }

  // ---- state ----------------------------------------------------------------
  TreeModel& model() { return model_; }
  TreeNode* currentNode() const { return current_; }
  // Codes and number of the current node (codes of its folder / group).
  const storage::LawsuitId& currentLawsuit() const { return currentId_; }
  const std::optional<storage::LawsuitId>& shownLawsuit() const { return shown_; }
  // Court names of every group created since start (TribunaisEmUso).
  const QStringList& courtsInUse() const { return courtsInUse_; }
  bool tribunalEmUso(const QString& courtName) const { return courtsInUse_.contains(courtName); }
  int estadoArvore() const { return linkState_; }
  // Starts link mode 1 or 2 from a lawsuit (set by the page commands).
  void setLinkMode(int state, const QString& sourceCourt, const QString& sourceFolder, const QString& sourceNumber);
  // The home page is shown: the current number reads "INICIO".
  void homeShown() { currentId_.key = QStringLiteral("INICIO"); }
  // Data module closing: no current node any more.
  void forgetCurrentNode();

  // ---- operations -----------------------------------------------------------
  // Full rebuild and sort; deferred while a selection is being handled.
  void recarregaArvore(storage::ProgressReporter* progress = nullptr);
  // The same, then the lawsuit whose page was shown is selected again (its
  // page with it) when it is still in the tree: the rebuild after an update
  // run leaves the user where they were.
  void recarregaArvoreMantendoProcesso();
  bool rebuildPending() const { return rebuildPending_; }
  // Icons of every lawsuit node from the table, without rebuilding. While
  // `managerBusy` only express-selected lawsuits are refreshed.
  void atualizaArvoreDeProcessos(storage::ProgressReporter* progress = nullptr, bool managerBusy = false);
  // Picture and overlays of a lawsuit node from the PROCESSO record the
  // table is positioned on.
  void atualizaIconeProcesso(TreeNode* lawsuit);
  void limpaMarcasAcima(TreeNode* lawsuit) { model_.limpaMarcasAcima(lawsuit); }
  // Makes `node` the current node and, for a lawsuit, positions PROCESSO on
  // it. False when the node is a lawsuit that is not in the table.
  bool defineNoAtual(TreeNode* node);
  // Sorts by the "ARVOREPROCSORT" setting.
  void ordenaArvore();
  // The lawsuit identity of a node: its kept codes, else its names.
  storage::LawsuitId lawsuitOf(const TreeNode* node) const;

  // ---- handlers -------------------------------------------------------------
  // Selection change (trvProcessosChange). `byUser` is true only when the
  // user's own click or key changed the selection.
  void selectionChanged(const std::vector<TreeNode*>& selected, bool byUser, bool dragging = false);
  // Click (trvProcessosClick) on the selected node.
  void clicked(TreeNode* node);
  // "Marcar como não visto" for each selected lawsuit.
  void markNotSeen(const std::vector<TreeNode*>& nodes);
  // "Suspender Consultas" / "Reativar Consultas" for each selected lawsuit.
  void toggleSuspended(const std::vector<TreeNode*>& nodes);
  // "Marcar todos como visto" on a folder, then a rebuild.
  void markAllSeen(TreeNode* folder);
  // Express selection toggle (double click, "Selecionar", Ctrl+M).
  void toggleExpress(const std::vector<TreeNode*>& nodes);
  // Drag of the current lawsuit over `target`: a node of another folder.
  bool acceptsLawsuitDrop(const TreeNode* target) const;
  // Drop of the current lawsuit onto `target`: asks, then moves it to the
  // target's folder under its own court group (LawsuitMove). True when moved.
  bool dropLawsuit(TreeNode* target);
  // Whether the current lawsuit is suspended (for the menu caption).
  bool currentSuspended();

signals:
  // The program selects a node (never marks it seen).
  void selectNodeRequested(workspace::TreeNode* node);
  // The root was rebuilt; the view expands it one level.
  void rebuilt();

private:
  class Handling;
  bool seek(const storage::LawsuitId& id);
  bool markSeen(TreeNode* lawsuit, const QString& origin);
  void runPendingRebuild();
  void rebuildNow(storage::ProgressReporter* progress);
  void nodesGoing(const QModelIndex& parent, int first, int last);

  storage::TmodDados& d_;
  TreeModel& model_;
  const catalogue::CourtNames& courts_;
  core::Prompt& prompt_;
  TreePageHost& page_;
  ExpressList* express_ = nullptr;
  LinkHooks linkHooks_;
  LawsuitMovedHook movedHook_;
  bool unattended_ = false;

  TreeNode* current_ = nullptr;
  storage::LawsuitId currentId_;
  std::optional<storage::LawsuitId> shown_;
  QStringList courtsInUse_;
  int linkState_ = 0;
  QString linkCourt_, linkFolder_, linkNumber_;
  int handling_ = 0;
  bool rebuildPending_ = false;
};

}  // namespace workspace
