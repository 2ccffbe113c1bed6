// A robot slot's activity panel ("frmAtividade" + slot): the grid of the
// lawsuits the robot ran in the slot and the slot's progress bar. Also used
// for each plug-in slot of the progress window.
#pragma once

#include "update/run/managerdisplay.h"

#include <QWidget>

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

private:
  QTableWidget* grid_;
  QProgressBar* progress_;
};

}  // namespace update
