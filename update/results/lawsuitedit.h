// The edit of one lawsuit record while an answer is written into it: finds
// the lawsuit by its primary key, puts the record in edit state and, unless
// post() succeeded, cancels the edit when it goes out of scope. PROCESSO's
// selected tag is put back afterwards.
//
//   LawsuitEdit edit(dados, folder, court, key);   // throws when missing
//   edit.record().setText(storage::processo::Nome, ...);
//   edit.post("Guarda dados da consulta");
#pragma once

#include "storage/dataset.h"

#include "core/error.h"

#include <QString>

namespace storage {
class TmodDados;
}

namespace update {

class LawsuitEdit {
public:
  // The lawsuit is not there.
  class Missing : public core::Error {
  public:
    using core::Error::Error;
  };

  // Throws Missing(notFound) when the lawsuit is not there.
  LawsuitEdit(storage::TmodDados& dados, int folder, int court, const QString& key, const QString& notFound);
  ~LawsuitEdit();
  LawsuitEdit(const LawsuitEdit&) = delete;
  LawsuitEdit& operator=(const LawsuitEdit&) = delete;

  storage::DataSet& record() { return p_; }
  // The primary key of the lawsuit: what its memo headers carry.
  const QString& indexKey() const { return indexKey_; }

  // Posts with `origin` as the change log's text. Throws what the engine
  // throws (the edit is then cancelled by the destructor).
  void post(const QString& origin);

  // The text a failed post gives: "unique" violations are the duplicate-key
  // failure.
  static bool isDuplicateKey(const QString& message);

private:
  storage::TmodDados& d_;
  storage::DataSet& p_;
  storage::DataSet::KeepTag keep_;
  QString indexKey_;
  bool open_ = false;
};

}  // namespace update
