#include "storage/clippingrecords.h"

#include "storage/editscope.h"
#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

namespace storage {

bool ClippingRecords::linkClippings(const QString& ids, int folder, const QString& key, int court)
{
  DataSet& r = d_.recorte();
  DataSet& p = d_.processo();
  bool any = false;
  const LawsuitId lawsuit{folder, court, key};
  for (const QString& piece : ids.split(u';')) {
    const QString id = piece.trimmed();
    if (id.isEmpty())
      continue;
    {
      DataSet::KeepTag keep(r);
      r.selectTag(QStringLiteral("PRIMARYKEY"));
      if (!r.seek(id))
        continue;
      try {
        EditScope edit(r, QStringLiteral("Vincula"));
        r.setNumber(recorte::CodTrib, court);
        r.setNumber(recorte::CodPasta, folder);
        r.setText(recorte::ChaveProc, key);
        if (!edit.post())
          continue;
      } catch (const xbase::Error& e) {
        d_.log(QStringLiteral("Recorte ") + id + QStringLiteral(": ") + QString::fromStdString(e.what()));
        continue;
      }
    }
    any = true;
    DataSet::KeepTag keep(p);
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    if (p.seek(lawsuit.indexKey()) && p.logical(processo::Visto).value_or(false)) {
      EditScope edit(p);
      p.setLogical(processo::Visto, false);
      edit.post();
    }
  }
  return any;
}

void ClippingRecords::relink(const QString& oldIndexKey, int newFolder, const QString& newKey, int newCourt)
{
  DataSet& r = d_.recorte();
  DataSet::KeepTag keep(r);
  const bool unlink = newKey.isEmpty();
  for (uint32_t recno : r.recordsWithKey(QStringLiteral("IXPROCESSO"), oldIndexKey)) {
    if (!r.go(recno))
      continue;
    EditScope edit(r, unlink ? QStringLiteral("Desvincula") : QStringLiteral("Vincula"));
    r.setNumber(recorte::CodPasta, unlink ? 0 : newFolder);
    r.setNumber(recorte::CodTrib, unlink ? 0 : newCourt);
    r.setText(recorte::ChaveProc, newKey);
    edit.post();
  }
}

int ClippingRecords::countUnlinked()
{
  DataSet& r = d_.recorte();
  DataSet::KeepTag keep(r);
  r.selectTag(QString());
  int count = 0;
  for (bool ok = r.top(); ok && !r.eof(); ok = r.skip())
    if (r.isBlank(recorte::DtLixeira) && r.text(recorte::ChaveProc).isEmpty())
      ++count;
  return count;
}

}  // namespace storage
