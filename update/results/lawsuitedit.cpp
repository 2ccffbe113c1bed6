/*
 * Keeps one PROCESSO record in edit state for the life of a scope. The constructor seeks the
 * record and puts it in edit state, and post() commits it and stops the cancel. The destructor
 * cancels only when no post succeeded.
 */
#include "update/results/lawsuitedit.h"

#include "storage/tmoddados.h"

#include "core/keys.h"

namespace update {

LawsuitEdit::LawsuitEdit(storage::TmodDados& dados, int folder, int court, const QString& key,
                         const QString& notFound)
    : d_(dados), p_(dados.processo()), keep_(p_), indexKey_(core::lawsuitIndexKey(folder, court, key))
{
  p_.selectTag(QStringLiteral("PRIMARYKEY"));
  // A throw here skips this destructor, but keep_, which is already built, is still destroyed.
  if (!p_.seek(indexKey_))
    throw Missing(notFound);
  p_.edit();
  open_ = true;
}

LawsuitEdit::~LawsuitEdit()
{
  if (open_)
    p_.cancel();
}

void LawsuitEdit::post(const QString& origin)
{
  d_.changeLog().setOrigin(origin);
  try {
    if (!p_.post())
      throw core::Error(QStringLiteral("O processo não foi gravado."));
  } catch (...) {
    d_.changeLog().takeOrigin();
    throw;
  }
  open_ = false;
}

bool LawsuitEdit::isDuplicateKey(const QString& message)
{
  const QString m = message.toLower();
  return m.contains(QLatin1String("unique tag violation")) || m.contains(QLatin1String("unique key violation"));
}

}  // namespace update
