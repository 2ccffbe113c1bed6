/*
 * Builds the tool window shown during a link choice: two read-only number fields and a Cancela
 * button. start() records the mode, puts the source's number into the field of its role and shows
 * the window. Hiding the window in any way clears the mode and emits closed(), but only when a
 * choice was under way, so listeners hear once that it ended.
 */
#include "workspace/related/windows/tfrmlinks.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace workspace {

// Tool with the stay-on-top hint keeps the small window above the others while the tree is used.
TfrmLinks::TfrmLinks(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("frmLinks"));
  setWindowTitle(tr("Associação entre processos"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(tr("Selecione na árvore de processos o processo que deseja vincular ao atual"), this);
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* fields = new QFormLayout;
  originating_ = new QLineEdit(this);
  originating_->setObjectName(QStringLiteral("edtProcOriginario"));
  originating_->setReadOnly(true);
  derived_ = new QLineEdit(this);
  derived_->setObjectName(QStringLiteral("edtProcDerivado"));
  derived_->setReadOnly(true);
  fields->addRow(tr("Processo originário"), originating_);
  fields->addRow(tr("Processo derivado"), derived_);
  layout->addLayout(fields);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(tr("Cancela"), this);
  cancel->setObjectName(QStringLiteral("btnCancela"));
  cancel->setToolTip(tr("Fecha a janela e retorna"));
  cancel->setStatusTip(tr("Fecha a janela e retorna"));
  connect(cancel, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setMinimumWidth(420);
}

void TfrmLinks::start(LinkCreation::Mode mode, const QString& sourceNumber, const QPoint& topLeft)
{
  mode_ = mode;
  // Both fields are cleared, so a number from an earlier choice never stays in the field that
  // should be empty.
  originating_->clear();
  derived_->clear();
  // The source's number goes into its own role's field; the field of the
  // lawsuit still to be chosen keeps its frame.
  const bool choosingOriginating = mode == LinkCreation::Mode::Originating;
  (choosingOriginating ? derived_ : originating_)->setText(sourceNumber);
  // In Originating mode the source is the derived lawsuit, so its number goes into derived_ and
  // the empty originating_ keeps the frame. Derived mode is the mirror image.
  originating_->setFrame(choosingOriginating);
  derived_->setFrame(!choosingOriginating);
  move(topLeft);
  show();
  raise();
}

void TfrmLinks::hideEvent(QHideEvent* event)
{
  QWidget::hideEvent(event);
  // None means the choice already ended or never started, so a second hide emits nothing. The mode
  // is reset before the emit, so a slot that reads mode() already sees None.
  if (mode_ == LinkCreation::Mode::None)
    return;
  mode_ = LinkCreation::Mode::None;
  emit closed();
}

}  // namespace workspace
