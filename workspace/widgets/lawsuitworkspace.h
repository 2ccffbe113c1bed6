// LawsuitWorkspace: the lawsuit tree and the lawsuit page put together for
// the main window - the tree control (trvProcessos) over its model, the
// page viewer (HTML1) with its tools, the tree's handlers and pop-up menus,
// the page builder with its questions, and the home page with the
// publication server's answers. The main window places the two widgets,
// puts the actions in its menus and connects the commands that belong to
// other windows (registration, documents, clients, the page's links).
#pragma once

#include "workspace/page/lawsuitpage.h"
#include "workspace/related/linkcreation.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/page/publicationclient.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/treepagehost.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QAction;
class QNetworkAccessManager;

namespace core {
class Prompt;
}
namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace catalogue {
class CourtNames;
}
namespace workspace {

class PageTools;
class PageViewer;
class TfrmLinks;
class PageMenu;
class TTreeNTVexmar;
class TreeMenus;

struct LawsuitWorkspaceOptions {
  // The publication server; no questions are asked without a network.
  QNetworkAccessManager* network = nullptr;
  PublicationClient::Settings publication;
  // The control service does not verify certificates.
  std::function<bool()> insecure;
  QString certificateHelpUrl;
  QString contactUrl;
};

class LawsuitWorkspace : public QObject, public TreePageHost {
  Q_OBJECT

public:
  using Options = LawsuitWorkspaceOptions;

  LawsuitWorkspace(storage::TmodDados& dados, const catalogue::CourtNames& courts, core::Prompt& prompt,
                   QWidget* treeParent, QWidget* pageParent, Options options = {}, QObject* parent = nullptr);
  ~LawsuitWorkspace() override;

  TTreeNTVexmar* tree() const { return tree_; }
  PageViewer* viewer() const { return viewer_; }
  PageTools* tools() const { return tools_.get(); }
  TreeMenus* menus() const { return menus_.get(); }
  PageMenu* pageMenu() const { return pageMenu_.get(); }
  TreeModel& model() { return model_; }
  LawsuitTreeController& controller() { return *controller_; }
  LawsuitPage& page() { return *page_; }
  PublicationClient* publication() const { return publication_.get(); }

  // "Recarregar lista de processos" (F5) and "Início".
  QAction* reloadAction() const { return reload_; }
  QAction* homeAction() const { return home_; }

  // RecarregaArvore, then the home page.
  void reloadTree(storage::ProgressReporter* progress = nullptr);
  // MostraPaginaInicial.
  void mostraPaginaInicial();
  // TrataMostraMsgHtml.
  void trataMostraMsgHtml(const QString& html);
  // "Início": the home page, selecting the root.
  void inicio();
  // Readies the page menu (popLinks) for the lawsuit selected in the tree;
  // also run when the main menu "Vínculos" opens.
  void preparePageMenu();
  // The selection handler run again by the program (a refresh).
  void refreshSelection();
  // Builds the shown lawsuit's page again (every history row when showAll).
  bool reloadShownPage(bool showAll);
  // Link mode: shows the links window for `source` and lets the user
  // choose, in the tree, the lawsuit that becomes its originating (mode 1)
  // or derived (mode 2) lawsuit (CriaLink). Closing the window ends it.
  void startLink(LinkCreation::Mode mode, const storage::LawsuitId& source);
  TfrmLinks* linksWindow() const;
  // "Anotações": the annotation editor on the shown lawsuit (holding its
  // record lock while open); the page is built again when it was written.
  void editAnnotation();
  // The editor itself (tests answer it): the edited text, nullopt for
  // "Cancela". By default the annotation window.
  std::function<std::optional<QString>(const QString& text)> annotationEditor;

  // ---- TreePageHost ---------------------------------------------------------
  void forgetSituation() override;
  void showHomePage() override;
  void clearPage() override;
  void setPrintEnabled(bool enabled) override;
  bool highlightWanted() const override;
  void showLawsuitPage(const storage::LawsuitId& lawsuit, bool highlight) override;
  void showGroupPage(int folder, int court, const QString& title, const QString& folderName) override;

  // The search window's wish to highlight its text in the movements.
  std::function<std::optional<PageOptions::Search>()> historySearch;

signals:
  // A link of the page was clicked (the page commands handle it).
  void linkClicked(const QString& address);
  // Del / Ins on the tree (folder and lawsuit commands).
  void deleteRequested(workspace::TreeNode* node);
  void insertRequested(workspace::TreeNode* node);
  // The home page is being shown.
  void homeShown();
  // "Propriedades" of the root's menu: the database summary window.
  void propertiesRequested();

private:
  void connectTree();
  void openMenu(TreeNode* node, const QPoint& globalPos);
  HomePageData homeData();
  int unlinkedClippings();

  storage::TmodDados& d_;
  const catalogue::CourtNames& courts_;
  core::Prompt& prompt_;
  Options options_;
  TreeModel model_;
  TTreeNTVexmar* tree_;
  PageViewer* viewer_;
  std::unique_ptr<PageTools> tools_;
  std::unique_ptr<TreeMenus> menus_;
  std::unique_ptr<PageMenu> pageMenu_;
  std::unique_ptr<LawsuitTreeController> controller_;
  std::unique_ptr<LawsuitPage> page_;
  std::unique_ptr<PublicationClient> publication_;
  QAction* reload_;
  QAction* home_;
  QPointer<TfrmLinks> links_;  // made at the first link
  LinkCreation::Mode linkMode_ = LinkCreation::Mode::None;
  storage::LawsuitId linkSource_;
  bool homeShowing_ = false;
  QTimer homeRedraw_;  // the home page again after the publication answers
};

}  // namespace workspace
