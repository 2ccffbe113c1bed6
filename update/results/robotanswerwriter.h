// Writes one robot answer (an "R" line, read by the robot channel) into its
// lawsuit.
//
// An answer (any "tipoResposta" but "erro") rewrites what the court query
// fills in: parties and lawyers, the title when it is blank or only
// initials, the history (merged with the stored one, below), the related
// lawsuits, the OUTROS memo (related lawsuits, other information, the new
// number, the robot's "meta"), the next hearing, the time of the last query
// and the unseen-changes mark; the error fields are cleared. After the post
// the lawsuit leaves the query queue and its automatic hearing entry in the
// agenda is brought in step.
//
// History. The answer's entries (LINK metas applied, line breaks as "<br>")
// replace the stored history when the answer is complete ("COMPLETA"). A
// partial answer changes the history only when its newest entry differs from
// the stored newest one (compared as plain text); then the stored entries
// newer than the answer's newest stay in front, and the stored entries older
// than the answer's oldest stay after its entries. When the newest entry
// changed, VISTO goes false and "dtAlteracao=" closes the memo. An answer
// without entries never touches the history.
//
// An error answer ("erro") is stored by guardaErroRobot: the error fields,
// the "MsgErro" line and an occurrence-list line; the lawsuit stays queued.
// A lawsuit that keeps failing with an error that means its number is wrong
// is suspended from automatic updates.
//
// Nothing here prompts: failures are logged and reported in the outcome, and
// the lawsuit record is left as it was.
#pragma once

#include "update/results/resulthooks.h"
#include "update/run/resultsink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace storage {
class DataSet;
class TmodDados;
}  // namespace storage

namespace agenda {
class AgendaRecords;
}

namespace update {

struct RobotAnswer;

class RobotAnswerWriter {
  Q_DECLARE_TR_FUNCTIONS(RobotAnswerWriter)
public:
  RobotAnswerWriter(storage::TmodDados& dados, agenda::AgendaRecords& agenda, ResultHooks hooks);

  // Stored: the answer was written (`changed`: history or hearing changed);
  // ErrorStored: the court's error was written; Failed: nothing was written,
  // `errorText` says why.
  RobotAnswerOutcome aplicaRespostaRobot(const RobotAnswer& answer);

  // Stores the court's error for the lawsuit; false when nothing was stored
  // (lawsuit missing, an answer for another key, a failed post).
  bool guardaErroRobot(int folder, int court, const QString& newNumber, const QDateTime& when,
                       const QString& message, const QString& type, const QString& key);

private:
  // Returns whether the lawsuit changed; throws core::Error.
  bool writeAnswer(const RobotAnswer& answer);
  void writeParties(storage::DataSet& p, const QJsonArray& partes);
  void writeTitle(storage::DataSet& p);
  bool writeHistory(storage::DataSet& p, const QString& indexKey, const RobotAnswer& answer);
  QStringList otherLines(storage::DataSet& p, const RobotAnswer& answer);
  bool clearHearings() const;

  storage::TmodDados& d_;
  agenda::AgendaRecords& agenda_;
  ResultHooks hooks_;
};

}  // namespace update
