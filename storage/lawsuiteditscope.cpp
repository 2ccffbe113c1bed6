#include "storage/lawsuiteditscope.h"

#include "storage/tmoddados.h"

#include "core/keys.h"

namespace storage {

namespace {

// PROCESSO positioned on the lawsuit with `indexKey`; Missing when absent.
DataSet& positioned(DataSet& p, const QString& indexKey, const QString& notFound)
{
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  if (!p.seek(indexKey))
    throw LawsuitEditScope::Missing(notFound);
  return p;
}

}  // namespace

LawsuitEditScope::LawsuitEditScope(TmodDados& dados, int folder, int court, const QString& key,
                                   const QString& notFound)
    : keep_(dados.processo()),
      indexKey_(core::lawsuitIndexKey(folder, court, key)),
      edit_(positioned(dados.processo(), indexKey_, notFound))
{
}

void LawsuitEditScope::post(const QString& origin)
{
  if (!edit_.post(origin))
    throw core::Error(QStringLiteral("O processo não foi gravado."));
}

}  // namespace storage
