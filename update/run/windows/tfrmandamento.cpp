/*
 * Builds four slot panels in a 2x2 grid and refreshes them from the manager's display panels. Each
 * panel gets two skip buttons, wired to the plug-in channel by slot index. The channel is held by
 * pointer so setChannel can swap it.
 */
#include "update/run/windows/tfrmandamento.h"

#include "update/run/pluginchannel.h"
#include "update/run/windows/hint.h"
#include "update/run/windows/tfrmatividade.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace update {

TfrmAndamento::TfrmAndamento(PluginChannel& channel, QWidget* parent) : QWidget(parent), channel_(&channel)
{
  setObjectName(QStringLiteral("frmAndamento"));
  setWindowTitle(tr("Andamento da consulta aos processos"));
  auto* layout = new QGridLayout(this);
  // Slot s sits at row s/2, column s%2; for example, slot 3 goes to row 1, column 1.
  for (int s = 0; s < 4; ++s) {
    auto* grid = new TfrmAtividade(QStringLiteral("frmSlot%1").arg(s), tr("Tribunal/Orgão"), this);
    setHint(grid->progress(), tr("% da pesquisa atual|Mostra o percentual de conclusão da pesquisa ao processo atual"));
    auto* court = new QPushButton(tr("Próximo"), this);
    court->setObjectName(QStringLiteral("btnProximoTribunal%1").arg(s));
    setHint(court, tr("Cancela pesquisa do tribunal atual|Cancela o acesso ao tribunal atual"));
    auto* lawsuit = new QPushButton(tr("Próximo"), this);
    lawsuit->setObjectName(QStringLiteral("btnProximoProcesso%1").arg(s));
    setHint(lawsuit, tr("Próximo processo no tribunal|Cancela a pesquisa ao proc atual e passa p/o seguinte"));
    // s is captured by value, and channel_ is read at click time, so a click after setChannel
    // reaches the new channel.
    connect(court, &QPushButton::clicked, this, [this, s] { channel_->skipCourt(s); });
    connect(lawsuit, &QPushButton::clicked, this, [this, s] { channel_->skipLawsuit(s); });
    // The two "Próximo" buttons beside the slot's progress bar.
    for (QPushButton* b : {court, lawsuit}) {
      b->setMaximumHeight(grid->progress()->maximumHeight() + 4);
      grid->progressRow()->addWidget(b);
    }
    layout->addWidget(grid, s / 2, s % 2);
    grids_[s] = grid;
    skipCourt_[s] = court;
    skipLawsuit_[s] = lawsuit;
  }
}

void TfrmAndamento::display(const std::array<ActivityPanel, 4>& panels)
{
  for (int s = 0; s < 4; ++s) {
    grids_[s]->display(panels[s]);
    // Both skip buttons follow the same nextEnabled flag of the slot's panel.
    skipCourt_[s]->setEnabled(panels[s].nextEnabled);
    skipLawsuit_[s]->setEnabled(panels[s].nextEnabled);
  }
}

}  // namespace update
