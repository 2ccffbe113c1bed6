/*
 * Shows a frameless, non-modal box with a label and a bar, centred on its parent the first time it
 * appears. setText, setMaximum and a throttled setValue each pump pending events, so the box
 * paints while the caller's loop keeps the event thread. finish() hides it.
 */
#include "app/windows/tfrmprogresso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

TfrmProgresso::TfrmProgresso(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
  setObjectName(QStringLiteral("frmProgresso"));
  setModal(false);
  setFixedWidth(420);
  setStyleSheet(QStringLiteral("#frmProgresso { border: 1px solid #7a8aa6; background: #f4f6fa; }"));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("lbTexto"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(label_);
  layout->addWidget(bar_);
}

void TfrmProgresso::showNow()
{
  if (!isVisible()) {
    if (parentWidget())
      move(parentWidget()->mapToGlobal(parentWidget()->rect().center()) - rect().center());
    show();
    raise();
  }
  QCoreApplication::processEvents();
}

void TfrmProgresso::setText(const QString& text)
{
  label_->setText(text);
  showNow();
}

void TfrmProgresso::setMaximum(int maximum)
{
  // A negative maximum becomes 0. A 0..0 range makes QProgressBar show a busy indicator.
  bar_->setRange(0, std::max(0, maximum));
  bar_->setValue(0);
  showNow();
}

void TfrmProgresso::setValue(int value)
{
  // Values above the maximum are clamped to it.
  bar_->setValue(std::min(value, bar_->maximum()));
  // Painting every step of a long walk costs more than the walk itself.
  if (!isVisible() || !painted_.isValid() || painted_.elapsed() >= kRepaintMs) {
    showNow();
    painted_.start();
  }
}

void TfrmProgresso::finish()
{
  hide();
  QCoreApplication::processEvents();
}

QString TfrmProgresso::text() const { return label_->text(); }

int TfrmProgresso::maximum() const { return bar_->maximum(); }

int TfrmProgresso::value() const { return bar_->value(); }

}  // namespace app
