// PageCommandLink: what the page's link commands act on in the program -
// the main window's buttons and menu items by name (those the command
// table does not offer yet answer as not available), the page viewer, the
// user's desktop (browser, mail) and the program log.
#pragma once

#include "workspace/commands/pagecommands.h"

#include <functional>

namespace workspace {
class PageViewer;
}

namespace app {

class Desktop;
class TfrmPrincipal;

class PageCommandLink : public workspace::PageCommandHost {
public:
  PageCommandLink(std::function<TfrmPrincipal*()> window, workspace::PageViewer& viewer, Desktop& desktop,
                  QString programDir, QString updateDomain, std::function<void(const QString&)> log);

  Control clickControl(const QString& name) override;
  void scrollToAnchor(const QString& anchor) override;
  void loadPage(const QString& path) override;
  bool openExternal(const QUrl& url) override;
  QString programDir() const override { return programDir_; }
  QString updateDomain() const override { return updateDomain_; }
  void log(const QString& line) override;

private:
  std::function<TfrmPrincipal*()> window_;
  workspace::PageViewer& viewer_;
  Desktop& desktop_;
  QString programDir_;
  QString updateDomain_;
  std::function<void(const QString&)> log_;
};

}  // namespace app
