/*
 * Sets up a three-column read-only grid above a progress bar with a 0–100 range, and fills it from
 * an ActivityPanel on each display call. The grid is sized to hold its header and two rows.
 * display reuses existing items and rewrites only text that changed. When rows are added, the
 * selection moves to the last row.
 */
#include "update/run/windows/tfrmatividade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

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
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideRight);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The first two columns as wide as their widest usual text: a court's
  // name cut at its end, a unified lawsuit number whole.
  const QFontMetrics metrics = grid_->fontMetrics();
  QHeaderView* header = grid_->horizontalHeader();
  header->setMinimumSectionSize(40);
  // Column 0 takes the larger of two widths: the title plus padding, or a sample court name.
  header->resizeSection(0, std::max(metrics.horizontalAdvance(title) + 24,
                                    metrics.horizontalAdvance(QStringLiteral("Tribunal de Justiça de São P"))));
  // Column 1 fits a sample unified lawsuit number plus padding.
  header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("NJ.0000000-00.0000.0.00.0000")) + 16);
  const int row = metrics.height() + 6;
  grid_->verticalHeader()->setDefaultSectionSize(row);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The fixed height covers the header, exactly two rows and the frame on both sides; any further
  // rows need scrolling.
  grid_->setFixedHeight(header->sizeHint().height() + 2 * row + 2 * grid_->frameWidth());
  progress_->setObjectName(QStringLiteral("pgbConsulta"));
  progress_->setRange(0, 100);
  // The bar is as tall as a grid row, so buttons added beside it keep the panel compact.
  progress_->setMaximumHeight(row);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(grid_);
  progressRow_ = new QHBoxLayout;
  progressRow_->addWidget(progress_, 1);
  layout->addLayout(progressRow_);
}

void TfrmAtividade::display(const ActivityPanel& panel)
{
  const int rows = static_cast<int>(panel.rows.size());
  const int before = grid_->rowCount();
  // Rows beyond the panel's count are dropped; new rows start without items.
  grid_->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    const ActivityRow& row = panel.rows.at(r);
    const QString texts[] = {row.court, row.key, row.status};
    for (int c = 0; c < 3; ++c) {
      QTableWidgetItem* item = grid_->item(r, c);
      // Items are created only for cells that setRowCount added.
      if (!item)
        grid_->setItem(r, c, item = new QTableWidgetItem);
      // Unchanged text is left alone, so repeated refreshes do not reset the text or tool tip.
      if (item->text() != texts[c]) {
        item->setText(texts[c]);
        item->setToolTip(texts[c]);
      }
    }
  }
  // The selection and scroll move only when rows were added; a status changed in place leaves the
  // view where it is.
  if (rows > before) {
    grid_->selectRow(rows - 1);  // the lawsuit running now
    grid_->scrollToBottom();
  }
  progress_->setValue(panel.progress);
}

}  // namespace update
