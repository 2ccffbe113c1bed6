// The update manager's window ("Gerenciador de Consultas"): draws the
// manager's display and hands the clicks to it. Fills the main window while
// a run is on; shown and hidden as the manager opens and closes.
#pragma once

#include <QMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeView;
class QGridLayout;

namespace update {

class CourtListModel;
class TfrmAndamento;
class TfrmAtividade;
class TfrmBeijaMao;
class UpdateManager;

class TfrmGerenteConsulta : public QWidget {
  Q_OBJECT
public:
  explicit TfrmGerenteConsulta(UpdateManager& manager, QWidget* parent = nullptr);

  TfrmBeijaMao* startWindow() const { return startWindow_; }
  // The hidden trace of the robot link.
  void setTraceShown(bool shown);

private:
  void createWidgets();
  void createConnections();
  void scheduleRender();
  void render();
  void renderCourts();
  void renderPanels();

  UpdateManager& manager_;
  bool renderPending_ = false;
  bool resultWasVisible_ = false;

  QGridLayout* panels_ = nullptr;
  TfrmAndamento* andamento_ = nullptr;
  QMap<int, TfrmAtividade*> robotPanels_;
  TfrmBeijaMao* startWindow_ = nullptr;
  QTreeView* listView_ = nullptr;
  CourtListModel* courts_ = nullptr;
  QLineEdit* consultados_ = nullptr;
  QLineEdit* problemas_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* qtdConsultador_ = nullptr;
  QLabel* consultador_ = nullptr;
  QLabel* autoCaptcha_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancelar_ = nullptr;
  QPushButton* retorna_ = nullptr;
  QPushButton* reconsulta_ = nullptr;
  QWidget* resultado_ = nullptr;
  QLabel* msgResult_ = nullptr;
  QLabel* result_ = nullptr;
  QToolButton* check_ = nullptr;
  QToolButton* cancela_ = nullptr;
  QToolButton* aviso_ = nullptr;
  QLineEdit* alterados_ = nullptr;
  QLabel* status_ = nullptr;
  QPlainTextEdit* trace_ = nullptr;
};

}  // namespace update
