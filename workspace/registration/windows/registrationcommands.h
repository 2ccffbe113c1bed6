// RegistrationCommands: the folder and lawsuit commands of the lawsuit
// workspace in one place - new folder, rename and remove a folder, new
// lawsuit, edit, remove and move lawsuits, register related lawsuits. It
// owns the quick registration dialog (with its suggestion client) and the
// advanced registration window, made once and tied to the workspace's tree,
// and runs each command with the class that holds its rules.
//
// It connects the tree's pop-up menu items of these commands (enabling
// them), the page menu's "Cadastrar processos relacionados" and the tree's
// Ins and Del keys:
//   Ins on the root or a folder: new folder; on a lawsuit: new lawsuit
//   Del on a folder: remove it; on a lawsuit: remove it
//   court groups and Del on the root: nothing
// The main window connects its own menu items and buttons to the public
// command methods.
#pragma once

#include "workspace/registration/newlawsuit.h"
#include "workspace/registration/suggestionclient.h"
#include "workspace/registration/windows/tfrmcadastraproc.h"
#include "workspace/registration/windows/tfrmcadastroproc.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace core {
class Prompt;
}
namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage
namespace catalogue {
class CourtCatalogue;
class CourtNames;
}

namespace workspace {

class AdvancedRegistration;
class LawsuitWorkspace;
class QuickRegistration;
struct TreeNode;

struct RegistrationCommandsOptions {
  QNetworkAccessManager* network = nullptr;
  // The court-suggestion service.
  SuggestionClient::Settings suggestion;
  // The windows' parent (the main window); may be null.
  QWidget* window = nullptr;
  // The progress window of a folder removal; may give null.
  std::function<storage::ProgressReporter*()> progress;
  // Reads the program's court catalogue again with its checks
  // (CarregaOrgaos); may be empty.
  std::function<void()> reloadCatalogue;
};

class RegistrationCommands : public QObject {
  Q_OBJECT

public:
  using Options = RegistrationCommandsOptions;

  RegistrationCommands(storage::TmodDados& dados, LawsuitWorkspace& workspace,
                       const catalogue::CourtCatalogue& catalogue, const catalogue::CourtNames& courts, core::Prompt& prompt,
                       Options options, QObject* parent = nullptr);
  ~RegistrationCommands() override;

  // ---- the commands (on the tree's current node, else its selected one) ------
  void newFolder();       // NovaPastaClick
  void renameFolder();    // RenomearClick
  void removeFolder();    // RemoverPastaClick
  void newLawsuit();      // NovoProcessoClick
  void editLawsuit();     // AlterarProcClick
  void removeLawsuit();   // RemoverProcessoClick
  void moveLawsuits();    // popMoveProcessoClick
  void registerRelated(); // popCadProcRelacionadosClick
  // The quick dialog in its change mode for a lawsuit's stored number: the
  // new stored number chosen, or nullopt ("sugereChave:").
  std::optional<QString> changeQueryType(const QString& folder, const QString& courtShortName,
                                         const QString& storedNumber);

  // The tree's keys on `node`.
  void insertPressed(TreeNode* node);
  void deletePressed(TreeNode* node);

  // ---- the windows -------------------------------------------------------------
  TfrmCadastroProc* quickDialog() const;
  TfrmCadastraProc* advancedWindow() const;
  QuickRegistration& quickRegistration() { return *quick_; }
  AdvancedRegistration& advancedRegistration() { return *advanced_; }

  // How the quick dialog is shown; by default modally. Tests script it.
  void setQuickModal(std::function<int(QuickRegistration&)> show) { quickModal_ = std::move(show); }

private:
  TreeNode* node() const;
  void connectMenus();

  storage::TmodDados& d_;
  LawsuitWorkspace& ws_;
  const catalogue::CourtNames& courts_;
  core::Prompt& prompt_;
  Options options_;
  std::unique_ptr<SuggestionClient> suggestions_;
  std::unique_ptr<QuickRegistration> quick_;
  std::unique_ptr<AdvancedRegistration> advanced_;
  // Children of the main window when there is one: it may go first.
  QPointer<TfrmCadastroProc> quickDialog_;
  QPointer<TfrmCadastraProc> advancedWindow_;
  std::function<int(QuickRegistration&)> quickModal_;
};

}  // namespace workspace
