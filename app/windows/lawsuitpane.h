// LawsuitPane: the lawsuit tree and the lawsuit page plugged into the main
// window - the workspace is made when the tree is first built (the data
// module exists from then on), its two widgets go into pnlArvore and
// pnlPagina, and the window's commands that belong to them ("Início",
// "Imprime", "Copiar o processo inteiro", "Localizar texto", F3,
// "Recarregar lista de processos") and its menus' view of the selection
// are connected to it. The folder and lawsuit commands (new, rename and
// remove folder; new, edit, remove lawsuit; related lawsuits) run through
// the workspace's RegistrationCommands, made with it; the page's links run
// through the page commands (PageCommands over a PageCommandLink).
#pragma once

#include "app/principalservices.h"

#include "catalogue/cataloguecourtnames.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <functional>
#include <memory>

namespace core {
class Prompt;
}
namespace storage {
class CourtCatalogueCheck;
class TmodDados;
}  // namespace storage
namespace workspace {
class LawsuitWorkspace;
class PageCommands;
class RegistrationCommands;
}  // namespace workspace

namespace app {

class PageCommandLink;
class Principal;
class TfrmPrincipal;

class LawsuitPane : public WorkspaceLink {
public:
  // `catalogueCheck`: the session's catalogue check (CarregaOrgaos), run
  // again after a court was added. `publication`, `suggestion`: the
  // publication server's and the court-suggestion service's addresses;
  // empty for ours.
  LawsuitPane(const catalogue::CourtCatalogue& catalogue, storage::CourtCatalogueCheck& catalogueCheck,
              core::Prompt& prompt, QUrl publication, QUrl suggestion, std::function<Principal*()> principal,
              std::function<TfrmPrincipal*()> window);
  ~LawsuitPane() override;
  LawsuitPane(const LawsuitPane&) = delete;
  LawsuitPane& operator=(const LawsuitPane&) = delete;

  // ---- WorkspaceLink ---------------------------------------------------------
  void buildLawsuitTree() override;
  void showHomePage() override;
  void showMessagePage(const QString& html) override;
  void selectLawsuit(const storage::LawsuitId& lawsuit) override;

  // Null until the tree was first built.
  workspace::LawsuitWorkspace* workspace() const { return workspace_.get(); }
  workspace::RegistrationCommands* registration() const { return registration_.get(); }

private:
  workspace::LawsuitWorkspace& ensure();
  void connectWindow(TfrmPrincipal& window);
  // The documents window on a lawsuit's folder (or a folder inside it),
  // then its page again.
  void openDocuments(const QString& number, const QString& subfolder);
  void connectRegistration(TfrmPrincipal& window);
  void connectPageCommands();

  const catalogue::CourtCatalogue& catalogue_;
  storage::CourtCatalogueCheck& catalogueCheck_;
  catalogue::CatalogueCourtNames courts_;
  core::Prompt& prompt_;
  QUrl publication_;
  QUrl suggestion_;
  std::function<Principal*()> principal_;
  std::function<TfrmPrincipal*()> window_;
  QNetworkAccessManager network_;
  std::unique_ptr<workspace::LawsuitWorkspace> workspace_;
  std::unique_ptr<workspace::RegistrationCommands> registration_;
  std::unique_ptr<PageCommandLink> pageLink_;
  std::unique_ptr<workspace::PageCommands> pageCommands_;
};

}  // namespace app
