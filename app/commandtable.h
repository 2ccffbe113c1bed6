// The main window's command vocabulary as data: every toolbar button, menu
// and menu item with its control name, caption, shortcut and hint, in the
// order the window shows them.
//
// A command whose feature is not in this program yet stays visible but
// disabled, and its status-bar text is "Em desenvolvimento"; the window
// never connects anything to it. Making a feature available is one change
// here: its entries' `available` becomes true (and the window connects the
// command to the feature).
//
// Hints follow the "tooltip|status-bar text" form; a hint without "|" is
// both.
#pragma once

#include <QString>

#include <span>

namespace app {

enum class CommandKind {
  ToolButton,  // a button of ToolBar1
  Menu,        // a top-level menu of MainMenu1, or a submenu of `parent`
  Item,        // an item of the menu `parent`
  Separator,   // a line between items of the menu `parent`
};

struct CommandSpec {
  CommandKind kind;
  const char* name;      // control name (objectName); empty for separators
  const char* parent;    // the menu that holds it; empty for toolbar buttons and menus of the bar
  const char* caption;
  const char* shortcut;  // portable text ("Ctrl+S", "F11"); empty for none
  const char* hint;      // "tooltip|status-bar text"; empty for none
  bool available;        // false: shown disabled with "Em desenvolvimento"
  bool checkable = false;
};

class CommandTable {
public:
  // The status-bar text of every command that is not available yet.
  static QString notAvailableText();

  static std::span<const CommandSpec> all();
  // Null when there is no command of that name.
  static const CommandSpec* find(const QString& name);
  static bool isAvailable(const QString& name);

  // The two halves of a hint.
  static QString shortHint(const QString& hint);
  static QString longHint(const QString& hint);
};

}  // namespace app
