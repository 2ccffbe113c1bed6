// TfrmCadastroProc: the quick lawsuit registration dialog - "Número"
// (edtNumeroProcesso), "Pasta" (cmbPasta), "Órgão" (cmbOrgao), "Tipo
// Consulta" (cmbTipoProcesso), the buttons OK (btnOk, default), "Cancela"
// and "Avançado", and the status line lbChave in the bottom panel.
//
// The rules live in QuickRegistration: the dialog shows its state whenever
// it changes and hands it what the user does. Modal results: 1 OK (the
// checks passed), 2 "Cancela", 4 "Avançado" (also a folder change that
// found no answer for the number).
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace workspace {

class QuickRegistration;

class TfrmCadastroProc : public QDialog {
  Q_OBJECT

public:
  // The dialog works on `registration`, which must outlive it.
  explicit TfrmCadastroProc(QuickRegistration& registration, QWidget* parent = nullptr);

  QuickRegistration& registration() const { return reg_; }
  QLineEdit* edtNumeroProcesso() const { return edtNumeroProcesso_; }
  QComboBox* cmbPasta() const { return cmbPasta_; }
  QComboBox* cmbOrgao() const { return cmbOrgao_; }
  QComboBox* cmbTipoProcesso() const { return cmbTipoProcesso_; }
  QPushButton* btnOk() const { return btnOk_; }
  QPushButton* btnCancela() const { return btnCancela_; }
  QPushButton* btnAvancado() const { return btnAvancado_; }
  QLabel* lbChave() const { return lbChave_; }

  // Escape and the window's close button: "Cancela".
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void createWidgets();
  // Shows the registration's state.
  void refresh();
  void okClicked();
  void folderActivated(int index);

  QuickRegistration& reg_;
  QLineEdit* edtNumeroProcesso_ = nullptr;
  QComboBox* cmbPasta_ = nullptr;
  QComboBox* cmbOrgao_ = nullptr;
  QLabel* lblOrgao_ = nullptr;
  QComboBox* cmbTipoProcesso_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancela_ = nullptr;
  QPushButton* btnAvancado_ = nullptr;
  QLabel* lbChave_ = nullptr;
};

}  // namespace workspace
