#include "storage/lawsuiteditscope.h"

#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

#include "core/keys.h"

namespace storage {

namespace {

// PROCESSO positioned on the lawsuit of `key`; Missing when absent. The
// seek compares only as much of the key as the index holds, so the stored
// key must also equal the one asked for: a key with more after it (an
// answer's number followed by blanks and other text) is not this lawsuit.
DataSet& positioned(DataSet& p, int folder, int court, const QString& key, const QString& notFound)
{
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  if (!p.seek(core::lawsuitIndexKey(folder, court, key)) ||
      core::indexUpper(p.text(processo::ChaveProc).trimmed()) != core::indexUpper(key.trimmed()))
    throw LawsuitEditScope::Missing(notFound);
  return p;
}

}  // namespace

LawsuitEditScope::LawsuitEditScope(TmodDados& dados, int folder, int court, const QString& key,
                                   const QString& notFound)
    : keep_(dados.processo()),
      edit_(positioned(dados.processo(), folder, court, key, notFound))
{
  // The memo headers carry the key as stored, never as an answer wrote it.
  indexKey_ = core::lawsuitIndexKey(folder, court, edit_.record().text(processo::ChaveProc));
}

void LawsuitEditScope::post(const QString& origin)
{
  if (!edit_.post(origin))
    throw core::Error(QStringLiteral("O processo não foi gravado."));
}

}  // namespace storage
