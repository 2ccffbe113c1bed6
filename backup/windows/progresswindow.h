// ProgressWindow: a progress window for the long operations of the backup
// windows (backup, restore, test), shown while they run on the user-interface
// thread; pending events are let through at each step.
#pragma once

#include "storage/progressreporter.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace backup {

class ProgressWindow : public storage::ProgressReporter {
public:
  explicit ProgressWindow(QWidget* parent);
  ~ProgressWindow() override;

  void setText(const QString& text) override;
  void setMaximum(int maximum) override;
  void setValue(int value) override;
  void finish() override;

private:
  void ensure();

  QWidget* parent_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace backup
