/*
 * Decides for each command name whether the tree selection permits it, and whether Selecionar
 * processo shows its check mark.
 */
#include "app/commandrules.h"

namespace app {

bool CommandRules::allows(const QString& command, const TreeSelection& s)
{
  const auto is = [&](const char* name) { return command == QLatin1String(name); };
  // "Remover": a folder or a lawsuit, not the root or a court level.
  if (is("itmRemover"))
    return s.level == TreeSelection::Folder || s.level == TreeSelection::Lawsuit;
  if (is("itmSelecionarProcesso") || is("itmAnotacoes") || is("itmAlterarProcesso") || is("itmDocumentos") ||
      is("itmCopiaTudo"))
    return s.level == TreeSelection::Lawsuit;
  if (is("itmRenomearPasta"))
    return s.level == TreeSelection::Folder;
  if (is("itmConsExpressa"))
    return s.expressCount > 0;
  // Needs a selected lawsuit whose OUTROS memo contains _CHAVE in any letter case.
  if (is("itmCadProcRelacionados"))
    return s.level == TreeSelection::Lawsuit && s.outros.contains(QLatin1String("_CHAVE"), Qt::CaseInsensitive);
  // Names with no rule, unknown ones included, are allowed.
  return true;
}

bool CommandRules::checked(const QString& command, const TreeSelection& s)
{
  return command == QLatin1String("itmSelecionarProcesso") && s.level == TreeSelection::Lawsuit &&
         s.markedForExpress;
}

}  // namespace app
