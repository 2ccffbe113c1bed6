// The rules that enable menu commands by what is selected in the lawsuit
// tree. The window applies them each time the "Arquivo" or "Editar" menu
// opens; a command is enabled when it is available (commandtable.h) and its
// rule allows it.
#pragma once

#include <QString>

namespace app {

// What the lawsuit tree has selected, as the menus need it.
struct TreeSelection {
  enum Level { None = -1, Root = 0, Folder = 1, Court = 2, Lawsuit = 3 };
  int level = None;
  bool markedForExpress = false;  // the selected lawsuit is marked for the express update
  int expressCount = 0;           // lawsuits marked for the express update
  QString outros;                 // the selected lawsuit's OUTROS memo
};

class CommandRules {
public:
  // False when the selection rules the command out; true for commands
  // without a selection rule.
  static bool allows(const QString& command, const TreeSelection& selection);
  // The check mark of "Selecionar processo".
  static bool checked(const QString& command, const TreeSelection& selection);
};

}  // namespace app
