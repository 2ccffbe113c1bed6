#include "storage/fieldnames.h"
#include "storage/recovery.h"

#include "storage/editscope.h"
#include "storage/integritycheck.h"
#include "storage/memoheader.h"
#include "storage/tmoddados.h"

namespace storage {

namespace {

QString removedLine(MemoKind kind)
{
  switch (kind) {
  case MemoKind::Outros: return QStringLiteral("Cabeçalho (Outros) corrompidos foram removidos em ");
  case MemoKind::Anotacao: return QStringLiteral("Anotações corrompidas foram removidas em ");
  case MemoKind::Tramita: return QStringLiteral("Tramitações corrompidas foram removidas em ");
  }
  return {};
}

}  // namespace

bool Recovery::run(ProgressReporter* progress)
{
  d_.log(QStringLiteral("[RestauraDb] Tenta Corrigir Banco"));
  bool ok = true;
  try {
    d_.closeAll();
    QString reason;
    if (!d_.probeExclusive(&reason))
      throw core::Error(reason);
    mendLawsuits(progress);
    mendClippings();
  } catch (const core::Error& e) {
    d_.log(e.message());
    ok = false;
  } catch (const std::exception& e) {
    d_.log(QString::fromStdString(e.what()));
    ok = false;
  }
  d_.closeAll();
  d_.log(ok ? QStringLiteral("[RestauraDb] Banco corrigido com sucesso")
            : QStringLiteral("[RestauraDb] Falha na tentativa de corrigir banco de dados"));
  if (progress)
    progress->finish();
  return ok;
}

void Recovery::mendLawsuits(ProgressReporter* progress)
{
  IntegrityCheck::openRepairingIndex(d_, TableId::Processo);
  DataSet& p = d_.processo();
  p.selectTag(QString());
  if (progress)
    progress->setMaximum(int(p.table().recordCount()));
  int done = 0;
  for (bool ok = p.top(); ok && !p.eof(); ok = p.skip()) {
    const LawsuitId id = p.lawsuit();
    const QString indexKey = id.indexKey();
    for (MemoKind kind : MemoHeader::kAll) {
      const char* field = MemoHeader::fieldName(kind);
      bool sound = false;
      try {
        sound = MemoHeader::isValid(p.memo(field), kind, indexKey);
      } catch (const xbase::Error&) {
      }
      if (sound)
        continue;
      EditScope edit(p);
      p.setMemo(field, MemoHeader::line(kind, indexKey));
      d_.log(removedLine(kind) + id.key);
      edit.post();
      break;
    }
    if (progress)
      progress->setValue(++done);
  }
}

void Recovery::mendClippings()
{
  IntegrityCheck::openRepairingIndex(d_, TableId::Recorte);
  DataSet& r = d_.recorte();
  r.selectTag(QString());
  for (bool ok = r.top(); ok && !r.eof(); ok = r.skip()) {
    try {
      r.memo(recorte::Publicacao);
    } catch (const xbase::Error&) {
      EditScope edit(r);
      r.setMemo(recorte::Publicacao, QString());
      edit.post();
    }
  }
}

}  // namespace storage
