// LawsuitPane: the lawsuit tree and the lawsuit page plugged into the main
// window - the workspace is made when the tree is first built (the data
// module exists from then on), its two widgets go into pnlArvore and
// pnlPagina, and the window's commands that belong to them ("Início",
// "Imprime", "Copiar o processo inteiro", "Localizar texto", F3,
// "Recarregar lista de processos") and its menus' view of the selection
// are connected to it.
#pragma once

#include "workspace/cataloguecourtnames.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <functional>
#include <memory>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}
namespace workspace {
class LawsuitWorkspace;
}

namespace app {

class Principal;
class TfrmPrincipal;
struct PrincipalServices;

class LawsuitPane {
public:
  // `publication`: the publication server's address; empty for the maker's.
  LawsuitPane(const update::CourtCatalogue& catalogue, core::Prompt& prompt, QUrl publication,
              std::function<Principal*()> principal, std::function<TfrmPrincipal*()> window);
  ~LawsuitPane();
  LawsuitPane(const LawsuitPane&) = delete;
  LawsuitPane& operator=(const LawsuitPane&) = delete;

  // The tree, home page and message page services.
  void plug(PrincipalServices& services);
  // Null until the tree was first built.
  workspace::LawsuitWorkspace* workspace() const { return workspace_.get(); }

private:
  workspace::LawsuitWorkspace& ensure();
  void connectWindow(TfrmPrincipal& window);

  workspace::CatalogueCourtNames courts_;
  core::Prompt& prompt_;
  QUrl publication_;
  std::function<Principal*()> principal_;
  std::function<TfrmPrincipal*()> window_;
  QNetworkAccessManager network_;
  std::unique_ptr<workspace::LawsuitWorkspace> workspace_;
};

}  // namespace app
