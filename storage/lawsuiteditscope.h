// The change of one lawsuit record while an answer is written into it: finds
// the lawsuit by its primary key and puts the record in edit state; unless
// post() succeeded, the edit is cancelled (and the origin taken back) when
// the scope ends. PROCESSO's selected tag is put back afterwards.
//
//   LawsuitEditScope edit(dados, folder, court, key, notFound);  // throws when missing
//   edit.record().setText(processo::Nome, ...);
//   edit.post("Guarda dados da consulta");
#pragma once

#include "storage/dataset.h"
#include "storage/editscope.h"

#include "core/error.h"

#include <QString>

namespace storage {

class TmodDados;

class LawsuitEditScope {
public:
  // The lawsuit is not there.
  class Missing : public core::Error {
  public:
    using core::Error::Error;
  };

  // Throws Missing(notFound) when the lawsuit is not there.
  LawsuitEditScope(TmodDados& dados, int folder, int court, const QString& key, const QString& notFound);
  LawsuitEditScope(const LawsuitEditScope&) = delete;
  LawsuitEditScope& operator=(const LawsuitEditScope&) = delete;

  DataSet& record() const { return edit_.record(); }
  // The primary key of the lawsuit: what its memo headers carry.
  const QString& indexKey() const { return indexKey_; }

  // Posts with `origin` as the change log's text. Throws what the engine
  // throws, and core::Error when the record was not written.
  void post(const QString& origin);

private:
  DataSet::KeepTag keep_;  // declared first: the tag comes back after the edit ends
  EditScope edit_;
  QString indexKey_;
};

}  // namespace storage
