// TreeMenuState: how the tree's pop-up menus look for the current node just
// before they open - which items show, their captions ("Selecionar" or
// "Deselecionar", "Suspender Consultas" or "Reativar Consultas", with the
// selection count in brackets when several lawsuits are selected) and
// hints.
#pragma once

#include <QString>

namespace workspace {

struct TreeNode;

struct TreeMenuState {
  // popmPasta
  bool markAllSeenVisible = false;
  // popmProc
  bool markNotSeenVisible = false;
  QString markNotSeenCaption;
  QString moveCaption;
  QString selectCaption;
  bool selectChecked = false;
  bool selectEnabled = false;
  bool forcePushVisible = false;
  QString suspendCaption;
  QString suspendHint;

  // `suspended` and `pushState` are the current lawsuit's; `lawsuitsOpen`
  // says whether PROCESSO is open.
  static TreeMenuState of(const TreeNode* current, int selectionCount, bool lawsuitsOpen, bool suspended,
                          const QString& pushState);
};

}  // namespace workspace
