// FolderCommands: the folder commands of the main window and of the tree's
// Ins and Del keys - new folder, rename the current folder, remove a folder
// with every lawsuit in it. The folder record is looked up by name before
// anything is written; a folder that is not in the table is reported and
// left alone, and the tree changes only after the table did.
//
// Headless: the folder name dialog (TfrmNomePasta) comes in as a function,
// the questions and the "SIM" input box through the Prompt, so tests script
// both.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

namespace core {
class Prompt;
}
namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace workspace {

class LawsuitTreeController;
struct TreeNode;

class FolderCommands {
  Q_DECLARE_TR_FUNCTIONS(FolderCommands)
public:
  // The folder name dialog with that caption and that name filled in: the
  // name typed (never empty once trimmed), or nothing when the user went
  // back ("Retorna").
  using AskFolderName = std::function<std::optional<QString>(const QString& caption, const QString& name)>;

  FolderCommands(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt,
                 AskFolderName askName);

  // NovaPastaClick (Ins on the root or a folder): asks a name until the
  // folder table takes it or the user goes back; the new folder's node is
  // added and selected. Null when no folder was made.
  TreeNode* newFolder();

  // RenomearClick: renames the folder of `folder` (a level-1 node) and
  // rebuilds the tree. True when the table took the new name.
  bool renameFolder(TreeNode* folder);

  // RemoverPastaClick (Del on a folder): the folder of `node` (the node
  // itself, its parent or grandparent by level; nothing for the root),
  // after the question and the typed "SIM". Its lawsuits go with their
  // dependants, then the folder record, then its node. True when removed.
  bool removeFolder(TreeNode* node, storage::ProgressReporter* progress = nullptr);

  // The name dialog's "Ok" rule: a name empty once trimmed is refused with
  // a warning.
  static bool acceptName(const QString& name, core::Prompt& prompt);

private:
  bool deleteLawsuitsOf(int folderCode, storage::ProgressReporter* progress, bool& deletedAny);
  bool deleteFolderRecord(const QString& name);

  storage::TmodDados& d_;
  LawsuitTreeController& tree_;
  core::Prompt& prompt_;
  AskFolderName askName_;
};

}  // namespace workspace
