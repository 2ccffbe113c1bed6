/*
 * Builds the update queue by walking PROCESSO in PRIMARYKEY order. It skips suspended lawsuits
 * and, unless all is set, those last queried today or later.
 */
#include "app/automaticupdate.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/outrosmemo.h"

namespace app {

std::vector<QueuedLawsuit> AutomaticUpdate::select(storage::DataSet& processo, const QDate& today, bool all)
{
  std::vector<QueuedLawsuit> queue;
  storage::DataSet::KeepTag keep(processo);
  processo.selectTag(QStringLiteral("PRIMARYKEY"));
  for (bool more = processo.top(); more && !processo.eof(); more = processo.skip()) {
    // A null Suspenso counts as not suspended.
    if (processo.logical(storage::processo::Suspenso).value_or(false))
      continue;
    const QDate last = processo.date(storage::processo::DtUltCons);
    // An invalid last-query date never causes a skip, so such a lawsuit is always queued.
    if (!all && last.isValid() && last >= today)
      continue;
    const storage::LawsuitId id = processo.lawsuit();
    queue.push_back({id.folder, id.court, id.key, last,
                     storage::OutrosMemo::value(processo.memo(storage::processo::Outros), QStringLiteral("meta"))});
  }
  return queue;
}

}  // namespace app
