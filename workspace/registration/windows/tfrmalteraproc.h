// TfrmAlteraProc ("Edição de Processo"): the edit window of one lawsuit. It
// shows the record LawsuitEdit holds, lets the user change the title, the
// key (upper case), the parties and the suspended flag, and moves among
// the lawsuits of the same folder and court with the navigator buttons;
// every rule lives in LawsuitEdit. The status bar shows the long hint of
// the control under the mouse; "Retorna" closes.
#pragma once

#include "workspace/registration/lawsuitedit.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;

namespace workspace {

class TfrmAlteraProc : public QDialog {
  Q_OBJECT

public:
  explicit TfrmAlteraProc(LawsuitEdit& edit, QWidget* parent = nullptr);

  // The window for LawsuitEdit::run: shown modally over `parent`.
  static LawsuitEdit::Window modal(QWidget* parent);

  // Esc and the close box leave as "Retorna" does.
  void reject() override;

protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void createWidgets();
  QToolButton* navigatorButton(const char* name, const char* symbol, const char* hint);
  void load();
  void updateButtons();
  void changed();
  LawsuitEdit::Fields typed() const;
  void keyEdited(const QString& text);
  void navigate(bool (LawsuitEdit::*move)());
  void confirm();
  void cancel();
  void leave();  // "Retorna"

  LawsuitEdit& edit_;
  bool loading_ = false;

  QLabel* pnlTitulo_ = nullptr;
  QLabel* lblTribunal_ = nullptr;
  QLineEdit* edtNome_ = nullptr;
  QLineEdit* edtChaveProc_ = nullptr;
  QLabel* lblTitParteA_ = nullptr;
  QPlainTextEdit* memParteA_ = nullptr;
  QLabel* lblTitParteB_ = nullptr;
  QPlainTextEdit* memParteB_ = nullptr;
  QLineEdit* edtAudiencia_ = nullptr;
  QLineEdit* edtInicioCob_ = nullptr;
  QLineEdit* edtUltCons_ = nullptr;
  QCheckBox* chkSuspenso_ = nullptr;
  QToolButton* btnPrimeiro_ = nullptr;
  QToolButton* btnAnterior_ = nullptr;
  QToolButton* btnProximo_ = nullptr;
  QToolButton* btnUltimo_ = nullptr;
  QToolButton* btnConfirma_ = nullptr;
  QToolButton* btnCancela_ = nullptr;
  QStatusBar* stbStatus_ = nullptr;
};

}  // namespace workspace
