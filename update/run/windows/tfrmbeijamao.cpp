/*
 * Builds a small dialog that mirrors a StartPhase with a status label, a progress bar and a cancel
 * button. The phase's changed and finished signals both call refresh, which copies every value
 * from the phase, including whether the dialog is shown. The button and closing the window both
 * reach the phase's cancel.
 */
#include "update/run/windows/tfrmbeijamao.h"

#include "update/run/startphase.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace update {

TfrmBeijaMao::TfrmBeijaMao(StartPhase& phase, QWidget* parent)
    : QDialog(parent), phase_(phase), situacao_(new QLabel(this)), status_(new QProgressBar(this)),
      cancel_(new QPushButton(tr("Cancela"), this))
{
  setObjectName(QStringLiteral("frmBeijaMao"));
  setWindowTitle(tr("Acompanhamento da conexão com a Vexmar"));
  situacao_->setObjectName(QStringLiteral("lblSituacao"));
  situacao_->setWordWrap(true);
  status_->setObjectName(QStringLiteral("pgbStatus"));
  status_->setRange(0, 100);
  cancel_->setObjectName(QStringLiteral("btnCancela"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(situacao_);
  layout->addWidget(status_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, &phase_, &StartPhase::cancel);
  connect(&phase_, &StartPhase::changed, this, &TfrmBeijaMao::refresh);
  connect(&phase_, &StartPhase::finished, this, &TfrmBeijaMao::refresh);
  // Fills the dialog once, before any signal arrives.
  refresh();
}

void TfrmBeijaMao::refresh()
{
  situacao_->setText(phase_.status());
  // The bar and the button share one flag, so progress is shown only while cancelling is possible.
  status_->setVisible(phase_.cancelVisible());
  cancel_->setVisible(phase_.cancelVisible());
  status_->setValue(phase_.progress());
  // The dialog shows and hides itself here, and hides as soon as the phase is cancelled.
  setVisible(phase_.visible() && !phase_.cancelled());
}

void TfrmBeijaMao::closeEvent(QCloseEvent* event)
{
  // A close after the phase ended or was already cancelled does not cancel it again.
  if (phase_.visible() && !phase_.cancelled())
    phase_.cancel();
  QDialog::closeEvent(event);
}

}  // namespace update
