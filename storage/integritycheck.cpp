#include "storage/integritycheck.h"

#include "storage/memoheader.h"
#include "storage/tmoddados.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace storage {

void IntegrityCheck::openRepairingIndex(TmodDados& dados, TableId id)
{
  try {
    dados.openTable(id);
  } catch (const xbase::Error& e) {
    if (e.kind() != xbase::ErrorKind::DamagedIndex)
      throw;
    dados.rebuildIndex(id);
    dados.openTable(id);
  }
}

IntegrityReport IntegrityCheck::run(ProgressReporter* progress)
{
  IntegrityReport report;
  d_.closeAll();
  if (progress)
    progress->setValue(5);
  if (!d_.probeExclusive(&report.notCheckedReason))
    return report;
  report.checked = true;
  try {
    openRepairingIndex(d_, TableId::Pasta);
    try {
      openRepairingIndex(d_, TableId::Processo);
    } catch (const xbase::Error&) {
      d_.closeAll();
      return report;
    }
    for (TableId id : {TableId::Links, TableId::Agenda, TableId::Clientes, TableId::CCorrente,
                       TableId::ProcsCliente})
      openRepairingIndex(d_, id);
    walkLawsuits(report, progress);
  } catch (const std::exception& e) {
    report.passed = false;
    report.problems.append(QString::fromStdString(e.what()));
    d_.log(QString::fromStdString(e.what()));
    d_.releaseLock();
  }
  d_.closeAll();
  repairRecordCounts(report);
  if (!report.passed)
    d_.log(QStringLiteral("***ATENÇÃO*** Erro detectado nas tabelas do banco!!!"));
  d_.releaseLock();
  return report;
}

void IntegrityCheck::walkLawsuits(IntegrityReport& report, ProgressReporter* progress)
{
  DataSet& p = d_.processo();
  if (progress) {
    progress->setMaximum(int(p.table().recordCount()));
    progress->setValue(0);
  }
  const QString previousTag = p.selectedTag();
  p.selectTag(QString());
  int done = 0;
  for (bool ok = p.top(); ok && !p.eof(); ok = p.skip()) {
    const LawsuitId id = p.lawsuit();
    const QString indexKey = id.indexKey();
    bool sound = true;
    for (MemoKind kind : MemoHeader::kAll) {
      try {
        if (!MemoHeader::isValid(p.memo(MemoHeader::fieldName(kind)), kind, indexKey))
          sound = false;
      } catch (const xbase::Error&) {
        sound = false;  // a memo that cannot be read has no header either
      }
    }
    if (!sound) {
      const QString line = QCoreApplication::translate("IntegrityCheck", "Erro detectado no processo %1  pasta %2")
                               .arg(id.key, QString::number(id.folder));
      d_.log(line);
      report.problems.append(line);
      report.passed = false;
    }
    if (progress)
      progress->setValue(++done);
  }
  try {
    p.selectTag(previousTag);
  } catch (const xbase::Error&) {
    d_.log(QStringLiteral("Erro encerrando pessquisa sequencial nos processos. Não foi possível reabrir os "
                          "índices do banco de dados."));
  }
}

void IntegrityCheck::repairRecordCounts(IntegrityReport& report)
{
  for (TableId id : {TableId::Pasta, TableId::Processo, TableId::Agenda, TableId::Links, TableId::Clientes,
                     TableId::ProcsCliente, TableId::CCorrente, TableId::Recorte}) {
    const QString path = TableDefinitions::tablePath(d_.dataDir(), id);
    if (!QFileInfo::exists(path))
      continue;
    try {
      const auto [before, after] = xbase::Table::repairRecordCount(path.toStdString());
      if (before != after) {
        const QString line =
            QCoreApplication::translate("IntegrityCheck", "Contador de registros corrigido em %1: %2 -> %3")
                .arg(QFileInfo(path).fileName(), QString::number(before), QString::number(after));
        d_.log(line);
        report.repairs.append(line);
      }
    } catch (const xbase::Error& e) {
      d_.log(QString::fromStdString(e.what()));
    }
  }
}

}  // namespace storage
