// The progress window: a text and a bar over the main window while a long
// operation runs (integrity check, reorganise, tree rebuilds). It lets
// pending events through on every step so the window keeps painting.
#pragma once

#include "storage/progressreporter.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace app {

class TfrmProgresso : public QDialog, public storage::ProgressReporter {
  Q_OBJECT

public:
  explicit TfrmProgresso(QWidget* parent = nullptr);

  void setText(const QString& text) override;
  void setMaximum(int maximum) override;
  void setValue(int value) override;
  void finish() override;

  QString text() const;
  int maximum() const;
  int value() const;

private:
  void showNow();

  static constexpr qint64 kRepaintMs = 50;

  QLabel* label_;
  QProgressBar* bar_;
  QElapsedTimer painted_;
};

}  // namespace app
