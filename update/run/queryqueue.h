// The query queue: the lawsuits waiting for an update run, one text line
// each, in the order they were added (or sorted by ordenaConsulta):
//
//   name "=" value
//   name   core::queueKey: court "%2d" "." folder "%4d" "." upper-cased key,
//          trimmed (a one-digit court starts the line, the folder keeps its
//          padding)
//   value  last query "yyyyMMddHHmm" (never queried: "000000000000"), a
//          space, and the lawsuit's stored robot meta text (may be empty)
//
// Filled by the selection dialogs and the automatic update, read when a run
// is built, shortened as answers are applied.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {
class Prompt;
}

namespace update {

// One queued lawsuit as the run reads it.
struct TRecConsulta {
  int folder = 0;
  int court = 0;
  QString key;   // upper-cased
  QString meta;
};

class QueryQueue {
  Q_DECLARE_TR_FUNCTIONS(QueryQueue)
public:
  explicit QueryQueue(core::Prompt& prompt);

  // Appends a lawsuit. A key or meta that would break the line shows "O
  // processo <key> não pode ser incluído na consulta. Msg: <reason>" and
  // returns false.
  bool incluiConsulta(int folder, int court, const QString& meta, const QDateTime& lastQuery, const QString& key);
  // Sorts by the court part up to the first "." and then the 12 date
  // characters: by court (as text), oldest query first. Stable.
  void ordenaConsulta();
  // Line i; a line that cannot be read shows "Erro na leitura dos processo
  // pendentes de consulta" and gives nothing.
  std::optional<TRecConsulta> leConsulta(int i) const;
  // Removes the lawsuit's line; false when it was not queued.
  bool removeConsulta(int folder, int court, const QString& key);
  int contaConsulta() const { return static_cast<int>(lines_.size()); }
  void limpaConsulta() { lines_.clear(); }

  const QStringList& lines() const { return lines_; }

  static QString lineFor(int folder, int court, const QString& meta, const QDateTime& lastQuery, const QString& key);

private:
  core::Prompt& prompt_;
  QStringList lines_;
};

}  // namespace update
