// Small rules of the main window: which menu commands the tree selection
// allows, the resize rule of the panes and the message a later copy sends.
#include "app/commandrules.h"
#include "app/commandtable.h"
#include "app/panelfit.h"
#include "app/singleinstance.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using app::CommandRules;
using app::TreeSelection;

// Each row names a command and the selections it is checked against, with whether it is allowed
// there. Any selection not listed for a command is never checked for it.
TEST(CommandRules, SelectionEnablesTheCommandsThatActOnIt)
{
  const TreeSelection none{};
  // Builds a selection with only its level set, so each named selection below differs from the
  // empty one by its level alone.
  const auto at = [](int level) {
    TreeSelection s;
    s.level = level;
    return s;
  };
  const TreeSelection root = at(TreeSelection::Root);
  const TreeSelection folder = at(TreeSelection::Folder);
  const TreeSelection court = at(TreeSelection::Court);
  const TreeSelection lawsuit = at(TreeSelection::Lawsuit);
  // Per the table, a plain lawsuit does not enable itmCadProcRelacionados, while this lawsuit with
  // its outros text does.
  TreeSelection related = lawsuit;
  related.outros = QStringLiteral("chave= ...&Outros\r\n_chave_1=7:TJ.123\r\n");
  // A folder with an express count of 2 enables itmConsExpressa, which a plain lawsuit does not.
  TreeSelection express = folder;
  express.expressCount = 2;

  struct Case {
    const char* command;
    std::vector<std::pair<const TreeSelection*, bool>> expected;
  };
  const Case cases[] = {
      {"itmRemover", {{&none, false}, {&root, false}, {&folder, true}, {&court, false}, {&lawsuit, true}}},
      {"itmSelecionarProcesso", {{&folder, false}, {&court, false}, {&lawsuit, true}}},
      {"itmAnotacoes", {{&root, false}, {&lawsuit, true}}},
      {"itmAlterarProcesso", {{&folder, false}, {&lawsuit, true}}},
      {"itmDocumentos", {{&court, false}, {&lawsuit, true}}},
      {"itmRenomearPasta", {{&folder, true}, {&lawsuit, false}, {&root, false}}},
      {"itmConsExpressa", {{&lawsuit, false}, {&express, true}}},
      {"itmCadProcRelacionados", {{&lawsuit, false}, {&related, true}}},
      {"itmLocalizar", {{&none, true}, {&lawsuit, true}}},
  };
  // The streamed text names the command and the level, so a failing row can be told apart.
  for (const Case& c : cases) {
    for (const auto& [selection, allowed] : c.expected)
      EXPECT_EQ(CommandRules::allows(QLatin1String(c.command), *selection), allowed)
          << c.command << " at level " << selection->level;
  }

  // checked() is separate from allows(): the lawsuit's markedForExpress flag alone decides whether
  // itmSelecionarProcesso shows as ticked.
  TreeSelection marked = lawsuit;
  marked.markedForExpress = true;
  EXPECT_TRUE(CommandRules::checked(QStringLiteral("itmSelecionarProcesso"), marked));
  EXPECT_FALSE(CommandRules::checked(QStringLiteral("itmSelecionarProcesso"), lawsuit));
}

// The table is read in order, so every item, every separator and every nested menu must name a
// parent that appeared earlier. Top-level menus have an empty parent and are not checked.
TEST(CommandTable, NamesAreUniqueAndParentsComeFirst)
{
  QSet<QString> seen;
  for (const app::CommandSpec& c : app::CommandTable::all()) {
    const QString parent = QLatin1String(c.parent);
    if (c.kind == app::CommandKind::Item || c.kind == app::CommandKind::Separator ||
        (c.kind == app::CommandKind::Menu && !parent.isEmpty())) {
      EXPECT_TRUE(seen.contains(parent)) << c.name << " comes before its parent " << c.parent;
    }
    // Separators are never added to seen. Repeated separator names are therefore not reported, and
    // no entry can use a separator as its parent.
    if (c.kind == app::CommandKind::Separator)
      continue;
    EXPECT_FALSE(seen.contains(QLatin1String(c.name))) << "duplicate " << c.name;
    seen.insert(QLatin1String(c.name));
  }
  // A hint is split at '|': the short hint is the part before it and the long hint the part after.
  // Text without '|' is used whole as the long hint.
  EXPECT_EQ(app::CommandTable::shortHint(QStringLiteral("a|b")), "a");
  EXPECT_EQ(app::CommandTable::longHint(QStringLiteral("a|b")), "b");
  EXPECT_EQ(app::CommandTable::longHint(QStringLiteral("só")), "só");
}

TEST(PanelFit, APaneThatTakesAllTheRoomComesBackToTwoThirds)
{
  struct Case {
    int pane, available, expected;
  };
  // A pane at least as wide as the room becomes room / 3 * 2 in integer steps: 601 / 3 = 200, then
  // 200 * 2 = 400. A narrower pane, even 999 of 1000, is kept as it is.
  const Case cases[] = {
      {1000, 1000, 666},  // as wide as the room: 1000 div 3 * 2
      {1200, 1000, 666},
      {999, 1000, 999},
      {280, 1000, 280},
      {601, 601, 400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::fitPanel(c.pane, c.available), c.expected) << c.pane << " of " << c.available;
}

TEST(SingleInstance, MessageOfALaterCopyFollowsItsFirstArgument)
{
  struct Case {
    QStringList arguments;
    QString message;
  };
  // Only the first argument is matched, ignoring case, and it must match whole: "-CONSULTAR" falls
  // back to restore, as does an empty list.
  const Case cases[] = {
      {{}, "msgPleitorRestore"},
      {{"-CONSULTA"}, "msgPleitorConsulta"},
      {{"-start"}, "msgPleitorConsulta"},
      {{"-ConsultaTodos", "-FECHANOFIM"}, "msgPleitorConsulta"},
      {{"-TESTE", "-CONSULTA"}, "msgPleitorRestore"},  // only the first argument counts
      {{"-FECHAR"}, "msgPleitorFechar"},
      {{"-CONSULTAR"}, "msgPleitorRestore"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::SingleInstance::messageFor(c.arguments), c.message) << c.arguments.join(' ').toStdString();
}

}  // namespace
