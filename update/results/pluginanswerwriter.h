// Writes a query plug-in's answer into its lawsuit. The plug-in host hands
// over three lists of "name=value" lines:
//
//   main     "CHAVE" (the lawsuit answered), "Tit_Parte_A" / "Tit_Adv_Parte_A"
//            / "Advogado_Parte_A" / "Parte_A_1".. (and B, C), "Relator",
//            "Revisor", "Cod_Proc_Rel_1".., "EliminaTramitaOld", "NumeroInternet",
//            "dt_prox_aud" ("dd/mm/yyyy"), "hr_prox_aud", "tp_prox_aud"
//   history  the history as memo lines ("Dt_" i, "Hr_" i, "Txt_" i)
//   others   the OUTROS memo's lines
//
// The answer is taken only when CHAVE, the lawsuit's key and the key asked
// for are the same (ignoring case). A history whose newest entry is new is
// merged in front of the stored one (or replaces it with
// "EliminaTramitaOld=true"); the lawsuit counts as changed when the merged
// entries differ from the stored ones or the next hearing changed. After the
// post the lawsuit's automatic hearing entry is brought in step; a stored
// hearing the plug-in did not confirm goes to the agenda with its own date
// as "NÃO CONFIRMADA (!)".
//
// Failures never prompt: they are logged, the edit is cancelled and the
// outcome carries code 3 and the reason.
#pragma once

#include "update/run/resultsink.h"

#include <QCoreApplication>
#include <QString>

namespace storage {
class DataSet;
class TmodDados;
}  // namespace storage

namespace agenda {
class AgendaRecords;
}

namespace update {

class PluginAnswerWriter {
  Q_DECLARE_TR_FUNCTIONS(PluginAnswerWriter)
public:
  PluginAnswerWriter(storage::TmodDados& dados, agenda::AgendaRecords& agenda);

  // Code 1 with the host's message and the changed flag, or code 3 with the
  // reason nothing was stored.
  PluginOutcome aplicaRespostaPlugin(int folder, int court, const QString& key, const PluginAnswer& answer);

  // Stores the plug-in's failure message in the lawsuit ("_ERRO_"); false
  // when nothing was stored.
  bool guardaErroPlugin(int folder, int court, const QString& key, const QString& message);

private:
  bool writeAnswer(int folder, int court, const QString& key, const PluginAnswer& answer);
  void writeParties(storage::DataSet& p, const QStringList& main);
  bool writeHistory(storage::DataSet& p, const QString& indexKey, const PluginAnswer& answer);

  storage::TmodDados& d_;
  agenda::AgendaRecords& agenda_;
};

}  // namespace update
