/*
 * Builds the quick registration dialog and keeps it in step with a QuickRegistration. Each change
 * signal from the registration runs refresh(), which rewrites the title, the buttons, the number
 * box, the three lists and the status line from the registration's getters. User actions go the
 * other way: edits and list activations are handed to the registration's slots. OK, "Cancela",
 * "Avançado" and some folder changes end the dialog with the registration's result codes. After an
 * OK that fails the checks, focus moves to the control the registration names.
 */
#include "workspace/registration/windows/tfrmcadastroproc.h"

#include "workspace/registration/quickregistration.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace workspace {

namespace {

// Copies one Choices value onto a combo box. The blocker silences the box for the whole call, so
// the programmatic clear, fill and index change emit no signals.
void showChoices(QComboBox* box, const QuickRegistration::Choices& choices)
{
  const QSignalBlocker block(box);
  QStringList shown;
  for (int i = 0; i < box->count(); ++i)
    shown << box->itemText(i);
  // The list is rebuilt only when its texts differ from choices.items. A refresh that brings the
  // same list (for example ["A","B"] shown and ["A","B"] given) only moves the selection and sets
  // enabled and visible.
  if (shown != choices.items) {
    box->clear();
    box->addItems(choices.items);
  }
  // This comes after any rebuild, so the index refers to the new list. An index of -1 leaves
  // nothing selected.
  box->setCurrentIndex(choices.current);
  box->setEnabled(choices.enabled);
  box->setVisible(choices.visible);
}

}  // namespace

TfrmCadastroProc::TfrmCadastroProc(QuickRegistration& registration, QWidget* parent)
    : QDialog(parent), reg_(registration)
{
  setObjectName(QStringLiteral("frmCadastroProc"));
  createWidgets();
  // The connection is made before the first refresh, so no change after construction is missed.
  // Because the dialog is the context object, Qt drops the connection when the dialog is
  // destroyed.
  connect(&reg_, &QuickRegistration::changed, this, &TfrmCadastroProc::refresh);
  refresh();
}

void TfrmCadastroProc::createWidgets()
{
  edtNumeroProcesso_ = new QLineEdit(this);
  edtNumeroProcesso_->setObjectName(QStringLiteral("edtNumeroProcesso"));
  cmbPasta_ = new QComboBox(this);
  cmbPasta_->setObjectName(QStringLiteral("cmbPasta"));
  cmbOrgao_ = new QComboBox(this);
  cmbOrgao_->setObjectName(QStringLiteral("cmbOrgao"));
  cmbTipoProcesso_ = new QComboBox(this);
  cmbTipoProcesso_->setObjectName(QStringLiteral("cmbTipoProcesso"));
  //: Label of the court list.
  lblOrgao_ = new QLabel(tr("Órgão"), this);
  lblOrgao_->setBuddy(cmbOrgao_);

  auto* form = new QFormLayout;
  //: Label of the lawsuit number box.
  form->addRow(tr("Número"), edtNumeroProcesso_);
  //: Label of the folder list.
  form->addRow(tr("Pasta"), cmbPasta_);
  form->addRow(lblOrgao_, cmbOrgao_);
  //: Label of the query type list.
  form->addRow(tr("Tipo Consulta"), cmbTipoProcesso_);

  // Its text and enabled state are not set here; refresh() takes both from the registration.
  btnOk_ = new QPushButton(this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  //: Closes the dialog without registering.
  btnCancela_ = new QPushButton(tr("Cancela"), this);
  btnCancela_->setObjectName(QStringLiteral("btnCancela"));
  //: Goes to the advanced registration window.
  btnAvancado_ = new QPushButton(tr("Avançado"), this);
  btnAvancado_->setObjectName(QStringLiteral("btnAvancado"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAvancado_);
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancela_);

  auto* pnlBottom = new QFrame(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFrameShape(QFrame::StyledPanel);
  lbChave_ = new QLabel(pnlBottom);
  lbChave_->setObjectName(QStringLiteral("lbChave"));
  lbChave_->setAutoFillBackground(true);
  lbChave_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // One line, always there: a message appearing or going never moves the
  // buttons, nor widens the window (the whole text is the tool tip).
  lbChave_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // One text line of the current font plus 4 pixels, so the line keeps its height even when the
  // status text is empty.
  lbChave_->setMinimumHeight(lbChave_->fontMetrics().height() + 4);
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(2, 2, 2, 2);
  bottom->addWidget(lbChave_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(pnlBottom);
  setMinimumWidth(420);

  // textEdited fires only on user typing, not on setText, so refresh() writing the number does not
  // feed back into numberEdited.
  connect(edtNumeroProcesso_, &QLineEdit::textEdited, &reg_, &QuickRegistration::numberEdited);
  // activated fires only on a user choice, so showChoices setting the index during refresh does
  // not reach courtChosen.
  connect(cmbOrgao_, &QComboBox::activated, &reg_, &QuickRegistration::courtChosen);
  connect(cmbTipoProcesso_, &QComboBox::activated, &reg_, &QuickRegistration::typeChosen);
  // The folder goes through a member rather than straight to the registration, because its answer
  // can close the dialog.
  connect(cmbPasta_, &QComboBox::activated, this, &TfrmCadastroProc::folderActivated);
  connect(btnOk_, &QPushButton::clicked, this, &TfrmCadastroProc::okClicked);
  connect(btnCancela_, &QPushButton::clicked, this, [this] { done(QuickRegistration::kResultCancel); });
  connect(btnAvancado_, &QPushButton::clicked, this, [this] { done(QuickRegistration::kResultAdvanced); });
}

void TfrmCadastroProc::refresh()
{
  setWindowTitle(reg_.caption());
  btnOk_->setText(reg_.okText());
  btnOk_->setEnabled(reg_.okEnabled());
  btnAvancado_->setVisible(reg_.advancedVisible());
  // setText moves the caret to the end, so it is called only when the text really differs. This
  // keeps the caret where the user is typing when the registration hands back the same number.
  if (edtNumeroProcesso_->text() != reg_.number())
    edtNumeroProcesso_->setText(reg_.number());  // the caret goes to the end
  edtNumeroProcesso_->setEnabled(reg_.numberEnabled());
  showChoices(cmbPasta_, reg_.folders());
  showChoices(cmbOrgao_, reg_.courts());
  // The label follows the court list's visibility, so a hidden list leaves no orphan label.
  lblOrgao_->setVisible(reg_.courts().visible);
  showChoices(cmbTipoProcesso_, reg_.types());
  lbChave_->setText(reg_.statusText());
  lbChave_->setToolTip(reg_.statusText());
  // This colour shows because createWidgets turned on autoFillBackground for lbChave_.
  QPalette palette = lbChave_->palette();
  palette.setColor(QPalette::Window, reg_.statusColour());
  lbChave_->setPalette(palette);
}

void TfrmCadastroProc::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Focus goes to the number box only when it is empty and editable. A prefilled or locked number
  // leaves the default focus alone.
  if (edtNumeroProcesso_->text().isEmpty() && edtNumeroProcesso_->isEnabled())
    edtNumeroProcesso_->setFocus();
}

// Escape and the close button end with kResultCancel instead of QDialog::Rejected, so callers see
// a single cancel code.
void TfrmCadastroProc::reject() { done(QuickRegistration::kResultCancel); }

void TfrmCadastroProc::folderActivated(int index)
{
  // When the registration answers kResultAdvanced, the dialog ends with it. Any other answer
  // leaves the dialog open, and the registration's change signal refreshes it.
  if (reg_.folderChosen(index) == QuickRegistration::kResultAdvanced)
    done(QuickRegistration::kResultAdvanced);
}

void TfrmCadastroProc::okClicked()
{
  QuickRegistration::Control focus = QuickRegistration::Control::None;
  // accept() reports through `focus` which control should be corrected when the checks fail.
  if (reg_.accept(&focus)) {
    done(QuickRegistration::kResultOk);
    return;
  }
  QWidget* target = nullptr;
  switch (focus) {
  case QuickRegistration::Control::Number: target = edtNumeroProcesso_; break;
  case QuickRegistration::Control::Folder: target = cmbPasta_; break;
  case QuickRegistration::Control::Court: target = cmbOrgao_; break;
  case QuickRegistration::Control::Type: target = cmbTipoProcesso_; break;
  case QuickRegistration::Control::None: break;
  }
  // A disabled widget cannot take focus, so a target the registration has disabled is skipped.
  if (target && target->isEnabled())
    target->setFocus();
}

}  // namespace workspace
