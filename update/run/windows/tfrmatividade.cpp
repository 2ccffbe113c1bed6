#include "update/run/windows/tfrmatividade.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace update {

TfrmAtividade::TfrmAtividade(const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent), grid_(new QTableWidget(0, 3, this)), progress_(new QProgressBar(this))
{
  setObjectName(name);
  grid_->setObjectName(QStringLiteral("grdConsulta"));
  grid_->setHorizontalHeaderLabels({title, tr("Processo"), tr("Situação")});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: darkred; color: white; }"));
  grid_->setMaximumHeight(110);
  progress_->setObjectName(QStringLiteral("pgbConsulta"));
  progress_->setRange(0, 100);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  layout->addWidget(progress_);
}

void TfrmAtividade::display(const ActivityPanel& panel)
{
  const int rows = static_cast<int>(panel.rows.size());
  const int before = grid_->rowCount();
  grid_->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    const ActivityRow& row = panel.rows.at(r);
    const QString texts[] = {row.court, row.key, row.status};
    for (int c = 0; c < 3; ++c) {
      QTableWidgetItem* item = grid_->item(r, c);
      if (!item)
        grid_->setItem(r, c, item = new QTableWidgetItem);
      if (item->text() != texts[c])
        item->setText(texts[c]);
    }
  }
  if (rows > before)
    grid_->selectRow(rows - 1);  // the lawsuit running now
  progress_->setValue(panel.progress);
}

}  // namespace update
