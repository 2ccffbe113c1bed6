// PageCommandLink: what the page's link commands act on in the program -
// the main window's buttons and menu items by name (those the command
// table does not offer yet answer as not available), the lawsuit tree and
// page, the lawsuit table, the user's desktop (browser, mail) and the
// program log.
#pragma once

#include "workspace/commands/pagecommands.h"

#include <functional>

namespace catalogue {
class CourtNames;
}
namespace storage {
class TmodDados;
}
namespace workspace {
class LawsuitWorkspace;
}

namespace app {

class Desktop;
class TfrmPrincipal;

class PageCommandLink : public workspace::PageCommandHost {
public:
  PageCommandLink(std::function<TfrmPrincipal*()> window, workspace::LawsuitWorkspace& workspace,
                  storage::TmodDados& dados, const catalogue::CourtNames& courts, Desktop& desktop,
                  QString updateDomain);

  Control clickControl(const QString& name) override;
  void scrollToAnchor(const QString& anchor) override;
  void loadPage(const QString& path) override;
  bool openExternal(const QUrl& url) override;
  QString programDir() const override;
  QString updateDomain() const override { return updateDomain_; }
  void log(const QString& line) override;

  std::optional<Lawsuit> shownLawsuit() override;
  bool showWholeHistory() override;
  void refreshPage() override;
  QString backMemory() const override;
  void setBackMemory(const QString& value) override;
  bool selectByNumber(const QString& number) override;
  std::optional<int> folderInCourt(int court, const QString& number) override;
  void selectInCourt(int court, const QString& number) override;
  bool setTitle(const Lawsuit& lawsuit, const QString& title, const QString& origin) override;
  std::optional<int> otherFolderWithKey(const Lawsuit& lawsuit, const QString& key) override;
  QString folderName(int folder) override;
  bool changeKey(const Lawsuit& lawsuit, const QString& newKey) override;
  std::optional<QString> askPhase(const QString& current) override;
  bool setPhase(const Lawsuit& lawsuit, const QString& phase) override;
  QString courtShortName(int court) override;
  QString situation() override;
  std::optional<Lawsuit> linkedLawsuit(const Lawsuit& of, bool originating) override;
  bool selectLawsuit(const Lawsuit& lawsuit) override;
  void unlink(const Lawsuit& of, bool originating) override;
  void startLink(const Lawsuit& source, bool originating) override;
  void editAnnotation() override;
  std::optional<QString> askQueryTypeChange(const Lawsuit& lawsuit) override;
  // The registration commands' change of query type (folder name, court
  // short name, stored number).
  using QueryTypeChange = std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;
  void setQueryTypeChange(QueryTypeChange change) { queryTypeChange_ = std::move(change); }
  void showDocuments(const Lawsuit& lawsuit, const QString& subfolder) override;
  // The documents window (number, folder inside the lawsuit's).
  using DocumentsWindow = std::function<void(const QString&, const QString&)>;
  void setDocumentsWindow(DocumentsWindow window) { documentsWindow_ = std::move(window); }
  bool registerLawsuit(int folder, int court, const QString& number) override;
  int suspendIdleLawsuits() override;

private:
  // One text field of the lawsuit written in its edit scope; false (with
  // the reason logged, naming `what`) when it could not be.
  bool setField(const Lawsuit& lawsuit, const char* field, const QString& value, const QString& origin,
                const QString& what);

  std::function<TfrmPrincipal*()> window_;
  workspace::LawsuitWorkspace& workspace_;
  storage::TmodDados& dados_;
  const catalogue::CourtNames& courts_;
  Desktop& desktop_;
  QString updateDomain_;
  QueryTypeChange queryTypeChange_;
  DocumentsWindow documentsWindow_;
};

}  // namespace app
