// LawsuitRemoval: "Excluir" / Del on a lawsuit node. After the question the
// lawsuit is sought by its codes and number; only a lawsuit that is there is
// deleted (its dependants go with it through the record operations), and
// only once the delete went through do its express-update entry, its tree
// node and, for a lawsuit registered for push updates, the push
// unregistration (PUSHAUX) follow.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace workspace {

class LawsuitTreeController;
struct TreeNode;

class LawsuitRemoval {
  Q_DECLARE_TR_FUNCTIONS(LawsuitRemoval)
public:
  LawsuitRemoval(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt);

  // RemoverProcessoClick: removes the lawsuit of `lawsuit` (a level-3 node).
  // True when it was deleted.
  bool remove(TreeNode* lawsuit);
  // The same for the tree's current node.
  bool removeCurrent();

private:
  void queuePushRemoval(int court, const QString& key);

  storage::TmodDados& d_;
  LawsuitTreeController& tree_;
  core::Prompt& prompt_;
};

}  // namespace workspace
