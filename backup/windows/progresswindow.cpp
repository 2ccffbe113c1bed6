/*
 * Shows a QProgressDialog only once a step is reported: setText, setMaximum or setValue create it
 * through ensure(), and finish() destroys it so the next report opens a fresh one. setText and
 * setValue let pending events run, so the dialog repaints while the work blocks the user-interface
 * thread.
 */
#include "backup/windows/progresswindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace backup {

ProgressWindow::ProgressWindow(QWidget* parent) : parent_(parent) {}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::ensure()
{
  if (dialog_)
    return;
  dialog_ = std::make_unique<QProgressDialog>(parent_);
  dialog_->setObjectName(QStringLiteral("frmProgresso"));
  dialog_->setCancelButton(nullptr);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->show();
}

void ProgressWindow::setText(const QString& text)
{
  ensure();
  dialog_->setLabelText(text);
  QCoreApplication::processEvents();
}

void ProgressWindow::setMaximum(int maximum)
{
  ensure();
  dialog_->setMaximum(maximum);
}

void ProgressWindow::setValue(int value)
{
  ensure();
  dialog_->setValue(value);
  QCoreApplication::processEvents();
}

void ProgressWindow::finish() { dialog_.reset(); }

}  // namespace backup
