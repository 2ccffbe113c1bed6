// TfrmCadastraProc: the advanced lawsuit registration window ("Cadastramento
// de Processo"). Left: folder, court filter and court, the seven key-field
// slots, "OK" and "Retorna"; right: the court's help page ("Como
// Preencher"); bottom: the status line. The rules are AdvancedRegistration's;
// this window shows its state and forwards what the user does.
#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace core {
class TVexmarEdit;
}

namespace workspace {

class AdvancedRegistration;

class TfrmCadastraProc : public QDialog {
  Q_OBJECT

public:
  static constexpr int kSlots = 7;

  TfrmCadastraProc(AdvancedRegistration& model, QWidget* parent = nullptr);
  ~TfrmCadastraProc() override;

  AdvancedRegistration& model() { return model_; }

  // The new-lawsuit command: prepares the window for (folder, court full
  // name, type) and shows it modally. -1 when it could not be prepared,
  // else the modal result (1 OK: registered and the pending clippings
  // linked; 0 closed with "Retorna").
  int runNewLawsuit(const QString& folder, const QString& courtName, const QString& type,
                    const QString& number = {});

  // Registering the lawsuit of a clipping: filter "TODOS", the window
  // prefilled from the number and court short name, the clipping ids to link
  // after registering; shown modally. 1 when the lawsuit was registered and
  // the clippings linked.
  int runPrefilled(const QString& number, const QString& courtShortName, const QString& clippingIds);

private:
  void createWidgets();
  void connectWidgets();
  void showState();
  void showSlots();
  void showHelp();
  void showStatus();
  void applyFocus();
  void okClicked();
  void helpLinkClicked(const QUrl& url);

  AdvancedRegistration& model_;
  QComboBox* cmbPasta_ = nullptr;
  QLabel* lbOrgao_ = nullptr;
  QComboBox* cmbFiltro_ = nullptr;
  QComboBox* cmbOrgao_ = nullptr;
  std::array<QLabel*, kSlots> lbCampo_{};
  std::array<QComboBox*, kSlots> cmbCampo_{};
  std::array<core::TVexmarEdit*, kSlots> edtCampo_{};  // index 0 (slot 1) stays null
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnRetorna_ = nullptr;
  QTextBrowser* wbAjuda_ = nullptr;
  QLabel* lbChave_ = nullptr;
  QString shownHelp_;
};

}  // namespace workspace
