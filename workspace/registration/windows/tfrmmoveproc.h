// TfrmMoveProc ("Movimentação de processos"): the destination folder of a
// move. It names the lawsuit (or how many), lists every folder in table
// order with the lawsuits' own folder selected and drawn as cut, and
// closes with "Ok" (enabled while a folder is chosen) or "Cancela".
#pragma once

#include "workspace/tree/lawsuitmove.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace workspace {

class TfrmMoveProc : public QDialog {
  Q_OBJECT

public:
  explicit TfrmMoveProc(const MoveChoice& choice, QWidget* parent = nullptr);

  // The folder chosen (its code); nothing without a selection.
  std::optional<int> chosenFolder() const;

  // The dialog for LawsuitMove::run: shown modally over `parent`.
  static FolderChooser modal(QWidget* parent);

private:
  void createWidgets(const MoveChoice& choice);
  void updateOk();

  QLabel* lblProcesso_ = nullptr;
  QTreeWidget* trvPastas_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnCancela_ = nullptr;
};

}  // namespace workspace
