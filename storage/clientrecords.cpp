#include "storage/clientrecords.h"

#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QCoreApplication>

namespace storage {

namespace {

const char* const kCaptionAttention = QT_TRANSLATE_NOOP("ClientRecords", "Atenção");
const char* const kUnsigned = QT_TRANSLATE_NOOP("ClientRecords", "O valor deve ser informado sempre sem sinal");
const char* const kOnlyOne =
    QT_TRANSLATE_NOOP("ClientRecords", "Deve ser informado apenas Débito ou Crédito no lançamento");
const char* const kDeleteFailed = QT_TRANSLATE_NOOP("ClientRecords", "Não foi possível remover o cliente. %1");

QString clientKey(int code) { return QStringLiteral("%1").arg(code, 6); }

}  // namespace

bool ClientRecords::clientOfLawsuitValid(int folder, int court, const QString& key)
{
  DataSet& pc = d_.procsCliente();
  DataSet& c = d_.clientes();
  DataSet::KeepTag keepPc(pc);
  DataSet::KeepTag keepC(c);
  pc.selectTag(QStringLiteral("IXPROCESSO"));
  if (!pc.seek(LawsuitId{folder, court, key}.indexKey()))
    return false;
  const int code = pc.integer(procscliente::CodCliente);
  c.selectTag(QStringLiteral("PRIMARYKEY"));
  if (c.seekNumber(code))
    return true;
  d_.log(QStringLiteral("Processo ") + key + QStringLiteral(" vinculado a Cliente (") + QString::number(code) +
         QStringLiteral(") inválido ou não existente. Removendo Vinculo."));
  pc.remove();
  return false;
}

bool ClientRecords::checkAccountEntry(DataSet& cc)
{
  const double credit = cc.number(ccorrente::Credito);
  const double debit = cc.number(ccorrente::Debito);
  if (credit < 0 || debit < 0) {
    d_.prompt().warning(tr(kCaptionAttention), tr(kUnsigned));
    return false;
  }
  if (credit > 0 && debit > 0) {
    d_.prompt().warning(tr(kCaptionAttention), tr(kOnlyOne));
    return false;
  }
  return true;
}

bool ClientRecords::beforeClientDelete(DataSet& clientes)
{
  const QString prefix = clientKey(clientes.integer(clientes::CodCliente));
  DataSet& cc = d_.ccorrente();
  DataSet& pc = d_.procsCliente();
  try {
    for (DataSet* ds : {&cc, &pc}) {
      DataSet::KeepTag keep(*ds);
      for (uint32_t recno : ds->recordsWithKey(QStringLiteral("PRIMARYKEY"), prefix))
        if (ds->go(recno))
          ds->remove();
    }
  } catch (const std::exception& e) {
    d_.prompt().error(tr(kCaptionAttention), tr(kDeleteFailed).arg(QString::fromStdString(e.what())));
    return false;
  }
  return true;
}

}  // namespace storage
