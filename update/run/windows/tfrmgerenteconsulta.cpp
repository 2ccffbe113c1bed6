/*
 * Draws the UpdateManager's display snapshot (ManagerDisplay) and passes button clicks back to the
 * manager. It builds all widgets, wires the signals, then draws once. Each displayChanged signal
 * is gathered by scheduleRender into at most one render per event-loop turn. render copies each
 * display field, then renderCourts refills the court list and renderPanels keeps one TfrmAtividade
 * per slot number in the display. A hidden trace memo collects traceAppended lines and is toggled
 * with Ctrl+Shift+L.
 */
#include "update/run/windows/tfrmgerenteconsulta.h"

#include "update/run/courtlistmodel.h"
#include "update/run/updatemanager.h"
#include "update/run/windows/hint.h"
#include "update/run/windows/tfrmandamento.h"
#include "update/run/windows/tfrmatividade.h"
#include "update/run/windows/tfrmbeijamao.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace update {

TfrmGerenteConsulta::TfrmGerenteConsulta(UpdateManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager)
{
  setObjectName(QStringLiteral("frmGerenteConsulta"));
  setWindowTitle(tr("Gerenciador de Consultas"));
  // Widgets must exist before createConnections wires them, and render fills their first state.
  createWidgets();
  createConnections();
  render();
}

void TfrmGerenteConsulta::createWidgets()
{
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  // The plug-in channel given here is set again on every renderPanels call.
  andamento_ = new TfrmAndamento(manager_.plugins(), this);
  layout->addWidget(andamento_);
  // Robot slots two by two: four fit a 1366x768 screen.
  panels_ = new QGridLayout;
  panels_->setHorizontalSpacing(8);
  panels_->setVerticalSpacing(4);
  layout->addLayout(panels_);

  listView_ = new QTreeView(this);
  listView_->setObjectName(QStringLiteral("ListView1"));
  courts_ = new CourtListModel(this);
  listView_->setModel(courts_);
  listView_->setRootIsDecorated(false);
  listView_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Keeps room for at least five text lines.
  listView_->setMinimumHeight(listView_->fontMetrics().height() * 5);
  layout->addWidget(listView_, 1);

  // The counters on one line.
  auto* counters = new QHBoxLayout;
  consultados_ = new QLineEdit(this);
  consultados_->setObjectName(QStringLiteral("edtConsultados"));
  setHint(consultados_, tr("Processos já consultados|Processos consultados com sucesso"));
  problemas_ = new QLineEdit(this);
  problemas_->setObjectName(QStringLiteral("edtProblemas"));
  setHint(problemas_, tr("Processos não consultados|Processos sem sucesso na consulta"));
  for (QLineEdit* e : {consultados_, problemas_}) {
    e->setReadOnly(true);
    // Wide enough for six digits plus a 12-pixel margin.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  }
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("lbTotal"));
  qtdConsultador_ = new QLabel(this);
  qtdConsultador_->setObjectName(QStringLiteral("lbQtdConsultador"));
  autoCaptcha_ = new QLabel(this);
  autoCaptcha_->setObjectName(QStringLiteral("lbAutoCaptcha"));
  counters->addWidget(new QLabel(tr("Atualizados"), this));
  counters->addWidget(consultados_);
  counters->addSpacing(12);
  counters->addWidget(new QLabel(tr("Não atualizados"), this));
  counters->addWidget(problemas_);
  counters->addSpacing(12);
  counters->addWidget(total_);
  counters->addWidget(qtdConsultador_);
  counters->addStretch(1);
  counters->addWidget(autoCaptcha_);
  layout->addLayout(counters);

  consultador_ = new QLabel(this);
  consultador_->setObjectName(QStringLiteral("lbConsultador"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar"));
  layout->addWidget(consultador_);
  layout->addWidget(progress_);

  resultado_ = new QWidget(this);
  resultado_->setObjectName(QStringLiteral("pnlResultado"));
  auto* result = new QHBoxLayout(resultado_);
  check_ = new QToolButton(resultado_);
  check_->setObjectName(QStringLiteral("imgCheck"));
  check_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  cancela_ = new QToolButton(resultado_);
  cancela_->setObjectName(QStringLiteral("imgCancela"));
  cancela_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  aviso_ = new QToolButton(resultado_);
  aviso_->setObjectName(QStringLiteral("imgAviso"));
  aviso_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
  for (QToolButton* b : {check_, cancela_, aviso_}) {
    b->setAutoRaise(true);
    b->setIconSize(QSize(48, 48));
  }
  auto* texts = new QVBoxLayout;
  msgResult_ = new QLabel(resultado_);
  msgResult_->setObjectName(QStringLiteral("lbMsgResult"));
  result_ = new QLabel(resultado_);
  result_->setObjectName(QStringLiteral("lbResult"));
  // Without auto-fill, the Window colour that render sets would not be painted.
  result_->setAutoFillBackground(true);
  alterados_ = new QLineEdit(resultado_);
  alterados_->setObjectName(QStringLiteral("txtAlterados"));
  alterados_->setReadOnly(true);
  status_ = new QLabel(resultado_);
  status_->setObjectName(QStringLiteral("lbStatus"));
  auto* changed = new QFormLayout;
  changed->addRow(tr("Processos alterados"), alterados_);
  texts->addWidget(msgResult_);
  texts->addWidget(result_);
  texts->addLayout(changed);
  texts->addWidget(status_);
  result->addWidget(check_);
  result->addWidget(cancela_);
  result->addWidget(aviso_);
  result->addLayout(texts, 1);
  layout->addWidget(resultado_);

  auto* buttons = new QHBoxLayout;
  cancelar_ = new QPushButton(tr("Cancelar"), this);
  cancelar_->setObjectName(QStringLiteral("btnCancelar"));
  reconsulta_ = new QPushButton(this);
  reconsulta_->setObjectName(QStringLiteral("btnReconsulta"));
  setHint(reconsulta_, tr("Reconsulta processos com problemas"));
  retorna_ = new QPushButton(tr("Retorna"), this);
  retorna_->setObjectName(QStringLiteral("btnRetorna"));
  buttons->addStretch(1);
  buttons->addWidget(cancelar_);
  buttons->addWidget(reconsulta_);
  buttons->addWidget(retorna_);
  layout->addLayout(buttons);

  trace_ = new QPlainTextEdit(this);
  trace_->setObjectName(QStringLiteral("DisplayMemo"));
  trace_->setReadOnly(true);
  // Only the last 5000 lines are kept; older ones are dropped.
  trace_->setMaximumBlockCount(5000);
  trace_->hide();
  layout->addWidget(trace_);

  // The start window is a child of this widget and follows the manager's start phase;
  // startWindow() hands it out.
  startWindow_ = new TfrmBeijaMao(manager_.startPhase(), this);
}

void TfrmGerenteConsulta::createConnections()
{
  connect(&manager_, &UpdateManager::displayChanged, this, &TfrmGerenteConsulta::scheduleRender);
  // Lines are appended even while the memo is hidden.
  connect(&manager_, &UpdateManager::traceAppended, trace_, &QPlainTextEdit::appendPlainText);
  connect(cancelar_, &QPushButton::clicked, &manager_, &UpdateManager::cancelar);
  connect(reconsulta_, &QPushButton::clicked, &manager_, &UpdateManager::reconsultar);
  // The three result icons act like the Retorna button.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{retorna_, check_, cancela_, aviso_})
    connect(b, &QAbstractButton::clicked, &manager_, &UpdateManager::retorna);
  auto* traceKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
  // Toggles from the memo's current visibility, so the manager is told the new state too.
  connect(traceKey, &QShortcut::activated, this, [this] { setTraceShown(!trace_->isVisible()); });
}

void TfrmGerenteConsulta::setTraceShown(bool shown)
{
  trace_->setVisible(shown);
  manager_.setTraceVisible(shown);
}

void TfrmGerenteConsulta::scheduleRender()
{
  // A burst of displayChanged signals in one turn, say three, leads to a single render.
  if (renderPending_)
    return;
  renderPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // The flag is cleared before drawing, so a change signalled during render schedules another
    // pass.
    renderPending_ = false;
    render();
  });
}

void TfrmGerenteConsulta::render()
{
  const ManagerDisplay& d = manager_.display();
  setVisible(manager_.visible());
  consultados_->setText(d.consultados);
  problemas_->setText(d.problemas);
  total_->setText(d.total);
  qtdConsultador_->setText(d.qtdConsultador);
  // The run's count only when it says more than the total ("Total 39" once).
  qtdConsultador_->setVisible(!d.qtdConsultador.isEmpty() && !d.total.endsWith(u' ' + d.qtdConsultador));
  consultador_->setText(d.consultador);
  autoCaptcha_->setText(d.autoCaptcha);
  // A floor of 1 keeps the range from becoming 0..0, which QProgressBar draws as a busy indicator.
  progress_->setRange(0, qMax(1, d.progressMax));
  // The value is clamped to the range: progress 7 with max 5 shows 5; max 0 gives range 0..1 and
  // value at most 1.
  progress_->setValue(qMin(d.progress, qMax(1, d.progressMax)));
  cancelar_->setEnabled(d.cancelEnabled);
  retorna_->setVisible(d.retornaVisible);
  reconsulta_->setVisible(d.reconsultaVisible);
  reconsulta_->setEnabled(d.reconsultaEnabled);
  reconsulta_->setText(d.reconsultaCaption);
  resultado_->setVisible(d.resultVisible);
  msgResult_->setText(d.msgResult);
  result_->setText(d.result);
  QPalette palette = result_->palette();
  // Yellow marks a warning; otherwise the label takes the button colour.
  palette.setColor(QPalette::Window, d.resultWarning ? QColor(Qt::yellow) : palette.color(QPalette::Button));
  result_->setPalette(palette);
  check_->setVisible(d.checkVisible);
  cancela_->setVisible(d.cancelaVisible);
  aviso_->setVisible(d.warningVisible);
  alterados_->setText(d.alterados);
  status_->setText(d.duration);
  renderCourts();
  renderPanels();
  // Focus moves only when the result first appears, so later renders do not take focus away.
  if (d.resultVisible && !resultWasVisible_ && d.retornaVisible)
    retorna_->setFocus();
  resultWasVisible_ = d.resultVisible;
}

void TfrmGerenteConsulta::renderCourts()
{
  // All rows are replaced on each render.
  courts_->setRows(manager_.display().courts);
  // At the end of a run its closing row (TOTAL) is in view.
  if (manager_.display().resultVisible)
    listView_->scrollToBottom();
}

void TfrmGerenteConsulta::renderPanels()
{
  const ManagerDisplay& d = manager_.display();
  andamento_->setChannel(manager_.plugins());
  andamento_->setVisible(d.pluginWindowVisible);
  if (d.pluginWindowVisible)
    andamento_->display(d.pluginSlots);
  // Panels of slots the display no longer has are freed.
  for (auto it = robotPanels_.begin(); it != robotPanels_.end();) {
    if (!d.robotPanels.contains(it.key())) {
      delete it.value();
      it = robotPanels_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = d.robotPanels.begin(); it != d.robotPanels.end(); ++it) {
    // operator[] inserts a null pointer for a new slot, which the next check detects.
    TfrmAtividade*& panel = robotPanels_[it.key()];
    if (!panel) {
      panel = new TfrmAtividade(QStringLiteral("frmAtividade%1").arg(it.key()),
                                tr("[%1] Tribunal/Orgão").arg(it.key()), this);
      // Slots fill the grid two per row: slot 1 goes to (0,0), 2 to (0,1), 3 to (1,0), 4 to (1,1).
      // Slot 0 or below is clamped to the first cell.
      const int index = std::max(0, it.key() - 1);
      panels_->addWidget(panel, index / 2, index % 2);
    }
    // Every panel, new or old, is redrawn with its slot's data.
    panel->display(it.value());
  }
}

}  // namespace update
