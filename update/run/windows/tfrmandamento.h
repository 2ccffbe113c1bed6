// The progress window of the plug-in slots ("Andamento da consulta aos
// processos"): one grid per slot with its progress bar and the two "Próximo"
// buttons (skip the court, skip the lawsuit).
#pragma once

#include "update/run/managerdisplay.h"

#include <QWidget>

#include <array>

class QPushButton;

namespace update {

class PluginChannel;
class TfrmAtividade;

class TfrmAndamento : public QWidget {
  Q_OBJECT
public:
  TfrmAndamento(PluginChannel& channel, QWidget* parent = nullptr);

  void display(const std::array<ActivityPanel, 4>& panels);
  void setChannel(PluginChannel& channel) { channel_ = &channel; }

private:
  PluginChannel* channel_;
  std::array<TfrmAtividade*, 4> grids_{};
  std::array<QPushButton*, 4> skipCourt_{};
  std::array<QPushButton*, 4> skipLawsuit_{};
};

}  // namespace update
