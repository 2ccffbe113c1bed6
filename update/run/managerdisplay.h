// What the update manager's window shows, kept by the headless manager and
// drawn by the thin window (control names in comments).
#pragma once

#include "update/run/runcounters.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>

namespace update {

// One row of an activity grid: "Tribunal/Orgão", "Processo", "Situação".
struct ActivityRow {
  QString court;
  QString key;
  QString status;
  bool running = true;
};

// A robot slot's activity panel ("frmAtividade" + slot) or a plug-in slot's
// grid in the progress window.
struct ActivityPanel {
  QList<ActivityRow> rows;
  int progress = 0;
  QString credentialId;      // summons runs
  bool nextEnabled = false;  // plug-in grids: the two "Próximo" buttons
};

struct ManagerDisplay {
  QString consultados;           // edtConsultados
  QString problemas;             // edtProblemas
  QString total;                 // lbTotal
  QString qtdConsultador;        // lbQtdConsultador
  QString consultador;           // lbConsultador, the status line
  QString autoCaptcha;           // lbAutoCaptcha
  int progress = 0;              // ProgressBar
  int progressMax = 0;
  bool cancelEnabled = false;    // btnCancelar
  bool retornaVisible = false;   // btnRetorna
  bool reconsultaVisible = false;  // btnReconsulta
  bool reconsultaEnabled = false;
  QString reconsultaCaption;
  bool resultVisible = false;    // pnlResultado
  QString msgResult;             // lbMsgResult
  QString result;                // lbResult
  bool resultWarning = false;    // lbResult on yellow
  bool checkVisible = false;     // imgCheck
  bool cancelaVisible = false;   // imgCancela
  bool warningVisible = false;   // imgAviso: some lawsuits were not updated
  QString alterados;             // txtAlterados
  QString duration;              // lbStatus
  QList<CourtRow> courts;        // ListView1
  QMap<int, ActivityPanel> robotPanels;          // slot 1..4
  std::array<ActivityPanel, 4> pluginSlots;      // TfrmAndamento's grids
  bool pluginWindowVisible = false;              // TfrmAndamento
};

}  // namespace update
