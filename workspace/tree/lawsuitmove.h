// LawsuitMove: moving lawsuits to another folder, from the tree's drop and
// from the "Mover" command. One lawsuit moves into a court group of the
// target folder: its record goes with its dependants (the lawsuit records
// keep them consistent), then its node is re-created under that group with
// its picture, and selected.
//
// The "Mover" command asks for the destination folder through a
// FolderChooser (the move dialog, windows/tfrmmoveproc.h, in the program)
// and moves every selected lawsuit there, each under its own court group;
// at the end the lawsuit that followed the current one is selected again.
//
// Headless: messages go through the Prompt, selections through the tree
// controller's selectNodeRequested signal.
#pragma once

#include "storage/lawsuitid.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace workspace {

class LawsuitTreeController;
struct TreeNode;

// What the move dialog shows.
struct MoveChoice {
  // The number of the one lawsuit, or the count + " Processos".
  QString lawsuitLabel;
  // Every folder of the folder table in table order: code, name.
  std::vector<std::pair<int, QString>> folders;
  // The folder the lawsuits are in (selected and drawn as cut); 0 for none.
  int currentFolder = 0;
};

// Shows the move dialog; the destination folder's code, or nothing when
// the user cancelled.
using FolderChooser = std::function<std::optional<int>(const MoveChoice&)>;

class LawsuitMove {
  Q_DECLARE_TR_FUNCTIONS(LawsuitMove)
public:
  LawsuitMove(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt);

  // Move into court group: the current node (a lawsuit) goes under `group`,
  // a court group of another folder. False when nothing moved (the user was
  // told why, except for a group of the lawsuit's own folder).
  bool moveIntoGroup(TreeNode* group);

  // The current lawsuit goes to that folder under its own court group, made
  // there when missing. A group that cannot be had moves the record alone
  // and rebuilds the tree. False when nothing moved.
  bool moveToFolder(int folderCode, const QString& folderName);

  // The "Mover" command for the selected nodes (lawsuits; others are
  // skipped); with no lawsuit selected, the current one.
  void run(const std::vector<TreeNode*>& selected, const FolderChooser& chooseFolder);

  // What the dialog shows for those lawsuits (the folder list read now).
  MoveChoice choiceFor(const std::vector<TreeNode*>& lawsuits) const;

private:
  std::vector<TreeNode*> lawsuitsToMove(const std::vector<TreeNode*>& selected) const;
  bool moveRecordAlone(const storage::LawsuitId& id, int folderCode);
  bool lawsuitExists(const storage::LawsuitId& id) const;
  void failed(const QString& text);

  storage::TmodDados& d_;
  LawsuitTreeController& tree_;
  core::Prompt& prompt_;
};

}  // namespace workspace
