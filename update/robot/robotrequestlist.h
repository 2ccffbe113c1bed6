// The robot's request list of one run: the request lines in order and, per
// court, how many requests it has (courts in the order they first appeared),
// which the header announces.
//
// Request line (one per lawsuit), built with the JSON writer:
//   {"pedido": {"idOrgao": court, "siglaOrgao": short name, "codPasta": folder,
//               "tipoProcesso": key before the first ".",
//               "numeroProcesso": key after the first ".",
//               "meta": the lawsuit's stored meta object, only when not empty}}
// A summons run replaces the list by the credential lines it is given.
#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace update {

struct RobotRequest {
  int court = 0;
  QString courtShortName;
  int folder = 0;
  QString key;   // query type + "." + number
  QString meta;  // stored meta object as JSON text; may be empty
};

class RobotRequestList {
public:
  void clear();
  // Appends the request line of one lawsuit and counts it for its court.
  void add(const RobotRequest& request);
  // A summons run: the credential lines as they are; no court counts.
  void setLines(const QStringList& lines);

  const QStringList& lines() const { return lines_; }
  int size() const { return static_cast<int>(lines_.size()); }
  bool isEmpty() const { return lines_.isEmpty(); }
  // (court, requests) in order of first appearance.
  const QList<QPair<int, int>>& courtCounts() const { return counts_; }

  // The request line of one lawsuit.
  static QString requestLine(const RobotRequest& request);

  // An answer's request (court, folder, key as the answer names it) is
  // taken off the requests still unanswered; false when this run never
  // asked for it, or it was answered already. Keys compare exactly, case
  // aside.
  bool takeAnswered(int court, int folder, const QString& key);
  int unanswered() const { return int(unanswered_.size()); }
  // The requests still unanswered, in request order, taken off the list:
  // a second call returns none.
  QList<RobotRequest> takeUnanswered();

private:
  static QString requestId(int court, int folder, const QString& key);

  QStringList lines_;
  QList<RobotRequest> requests_;
  QList<QPair<int, int>> counts_;
  QSet<QString> unanswered_;
};

}  // namespace update
