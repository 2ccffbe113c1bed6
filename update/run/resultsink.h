// Where an update run hands over each court answer to be written into its
// lawsuit. The run counts and shows the outcome; the sink decides it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace update {

class OccurrenceList;
class QueryQueue;
struct RobotAnswer;

struct RobotAnswerOutcome {
  enum class Status {
    Stored,       // the answer was written
    ErrorStored,  // the court's error answer was written
    Failed,       // nothing written: `errorText` says why
  };
  Status status = Status::Failed;
  int court = 0;
  int folder = 0;
  QString key;  // tipoProcesso + "." + numeroProcesso
  bool changed = false;
  QString errorType;     // "tipoErro"
  QString errorMessage;  // "mensagemErro"
  QString errorText;
};

// What a plug-in host returns for one lawsuit.
struct PluginAnswer {
  int status = 0;  // 1: answer in the lists; other: failure code
  QString message;
  QStringList main;
  QStringList history;
  QStringList others;
};

struct PluginOutcome {
  int code = 1;  // 1 stored, 3 storage failure
  bool changed = false;
  QString message;
};

class ResultSink {
public:
  virtual ~ResultSink() = default;
  // A robot "R" line's answer, as the robot channel read it.
  virtual RobotAnswerOutcome applyRobotAnswer(const RobotAnswer& answer) = 0;
  // A plug-in answer with status 1.
  virtual PluginOutcome applyPluginAnswer(int folder, int court, const QString& key, const PluginAnswer& answer) = 0;
  // A plug-in failure: the error is stored in the lawsuit.
  virtual void storePluginError(int folder, int court, const QString& key, const QString& message) = 0;
};

// Makes the sink of an update manager: the program decides where answers
// go. The sink may take answered lawsuits off the run's query queue and add
// to its occurrence list.
using ResultSinkFactory = std::function<std::unique_ptr<ResultSink>(QueryQueue& queue, OccurrenceList& occurrences)>;

}  // namespace update
