// A robot slot's activity panel ("frmAtividade" + slot): the grid of the
// lawsuits the robot ran in the slot and the slot's progress bar. Also used
// for each plug-in slot of the progress window. The grid shows its header
// and two rows (the running lawsuit and the one before it), one line each,
// long texts cut at their end with the whole text as tool tip, so four
// panels fit a 1366x768 screen beside the rest of the manager.
#pragma once

#include "update/run/managerdisplay.h"

#include <QWidget>

class QHBoxLayout;
class QProgressBar;
class QTableWidget;

namespace update {

class TfrmAtividade : public QWidget {
  Q_OBJECT
public:
  // `title` heads the first column ("[" + slot + "] Tribunal/Orgão").
  TfrmAtividade(const QString& name, const QString& title, QWidget* parent = nullptr);

  void display(const ActivityPanel& panel);
  QTableWidget* grid() const { return grid_; }
  QProgressBar* progress() const { return progress_; }
  // The row of the progress bar, for buttons that belong beside it.
  QHBoxLayout* progressRow() const { return progressRow_; }

private:
  QTableWidget* grid_;
  QProgressBar* progress_;
  QHBoxLayout* progressRow_;
};

}  // namespace update
