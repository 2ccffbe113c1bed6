// The start window of an update run ("Acompanhamento da conexão com a
// Vexmar"): what the start phase is doing, its progress, and "Cancela".
// Closing the window while it waits for another run cancels the start.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace update {

class StartPhase;

class TfrmBeijaMao : public QDialog {
  Q_OBJECT
public:
  TfrmBeijaMao(StartPhase& phase, QWidget* parent = nullptr);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void refresh();

  StartPhase& phase_;
  QLabel* situacao_;
  QProgressBar* status_;
  QPushButton* cancel_;
};

}  // namespace update
