// What the answer writers need from the update run and the court catalogue.
// Each may be empty; what is missing is skipped (a court code then reads -1).
#pragma once

#include <QString>

#include <functional>

namespace update {

struct ResultHooks {
  // Takes the lawsuit off the query queue (RemoveConsulta).
  std::function<bool(int folder, int court, const QString& key)> dequeue;
  // Adds primaryKey=message to the run's occurrence list.
  std::function<void(const QString& primaryKey, const QString& message)> addOccurrence;
  // The number of a court from its short name (CodigoOrgao); -1 when unknown.
  std::function<int(const QString& shortName)> courtCode;
};

}  // namespace update
