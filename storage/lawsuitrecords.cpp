#include "storage/lawsuitrecords.h"

#include "storage/clippingrecords.h"
#include "storage/dataset.h"
#include "storage/docsfolder.h"
#include "storage/linkrecords.h"
#include "storage/memoheader.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/keys.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace storage {

namespace {

const char* const kCaptionNotDone = QT_TRANSLATE_NOOP("LawsuitRecords", "Operação não realizada");
const char* const kCaptionAttention = QT_TRANSLATE_NOOP("LawsuitRecords", "Atenção");
const char* const kKeyTooLong =
    QT_TRANSLATE_NOOP("LawsuitRecords", "Chave do processo é maior que o limite permitido. (99)");
const char* const kAlreadyInFolder = QT_TRANSLATE_NOOP("LawsuitRecords", "Processo já cadastrado nesta pasta");
const char* const kNotYetQueried = QT_TRANSLATE_NOOP("LawsuitRecords", "Processo ainda não consultado");
const char* const kAlreadyInTarget = QT_TRANSLATE_NOOP("LawsuitRecords", "Processo já existe na pasta destino.");
const char* const kMoveFailed = QT_TRANSLATE_NOOP("LawsuitRecords", "Não foi possível mover o processo. %1");
const char* const kAgendaNotMoved = QT_TRANSLATE_NOOP("LawsuitRecords", "Falha na movimentação dos compromissos");
const char* const kClientsNotMoved =
    QT_TRANSLATE_NOOP("LawsuitRecords", "Falha na movimentação das associações com clientes");
const char* const kLinksNotMoved = QT_TRANSLATE_NOOP("LawsuitRecords", "Falha na movimentação dos processos vinculados");
const char* const kDeleteFailed = QT_TRANSLATE_NOOP("LawsuitRecords", "Não foi possível remover o processo. %1");
const char* const kClearQuestion = QT_TRANSLATE_NOOP(
    "LawsuitRecords", "Esta operação vai apagar os dados consultados do processo, deseja continuar?");
const char* const kChangeFailed = QT_TRANSLATE_NOOP("LawsuitRecords", "Não foi possível alterar o processo. %1");
const char* const kNotFound = QT_TRANSLATE_NOOP("LawsuitRecords", "Processo não encontrado.");
const char* const kNotPosted = QT_TRANSLATE_NOOP("LawsuitRecords", "O processo não foi gravado.");

// Runs `step`; any failure becomes core::Error(message) with the reason as
// detail.
template <class Step>
void step(const QString& message, Step&& work)
{
  try {
    work();
  } catch (const std::exception& e) {
    throw core::Error(message, core::errorMessage(e));
  }
}

void rewriteHeaders(DataSet& p, const QString& indexKey)
{
  for (MemoKind kind : MemoHeader::kAll) {
    const char* field = MemoHeader::fieldName(kind);
    p.setMemo(field, MemoHeader::rewrite(p.memo(field), kind, indexKey));
  }
}

}  // namespace

bool LawsuitRecords::seekLawsuit(const LawsuitId& lawsuit)
{
  DataSet& p = d_.processo();
  DataSet::KeepTag keep(p);
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  return p.seek(lawsuit.indexKey());
}

void LawsuitRecords::moveRows(DataSet& ds, const LawsuitId& from, const LawsuitId& to, const QString& origin)
{
  DataSet::KeepTag keep(ds);
  for (uint32_t recno : ds.recordsWithKey(QStringLiteral("IXPROCESSO"), from.indexKey())) {
    if (!ds.go(recno))
      continue;
    d_.changeLog().setOrigin(origin);
    ds.edit();
    ds.setNumber("CODPASTA", to.folder);
    ds.setNumber("CODTRIB", to.court);
    ds.setText("CHAVEPROC", to.key);
    try {
      ds.post();
    } catch (...) {
      ds.cancel();
      d_.changeLog().takeOrigin();
      throw;
    }
  }
}

void LawsuitRecords::deleteRows(DataSet& ds, const QString& tag, const QString& keyPrefix)
{
  DataSet::KeepTag keep(ds);
  for (uint32_t recno : ds.recordsWithKey(tag, keyPrefix))
    if (ds.go(recno))
      ds.remove();
}

void LawsuitRecords::queueForPushRemoval(int court, const QString& key)
{
  DataSet& aux = d_.pushAux();
  aux.append();
  aux.setNumber("CODTRIB", court);
  aux.setText("CHAVEPROC", key);
  try {
    aux.post();  // a lawsuit queued already is dropped silently
  } catch (...) {
    aux.cancel();
    throw;
  }
}

bool LawsuitRecords::insertLawsuit(int folder, int court, const QString& key)
{
  if (key.size() >= kKeyLimit) {
    d_.prompt().error(tr(kCaptionNotDone), tr(kKeyTooLong));
    return false;
  }
  TmodDados::Busy busy(d_);
  const LawsuitId id{folder, court, key};
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  try {
    d_.changeLog().setOrigin(QStringLiteral("Cadastra novo processo"));
    p.append();
    p.setNumber("CODPASTA", folder);
    p.setNumber("CODTRIB", court);
    p.setText("CHAVEPROC", key);
    p.setDate("INICIOCOB", d_.now().date());
    p.setLogical("SUSPENSO", false);
    p.setLogical("VISTO", true);
    for (MemoKind kind : MemoHeader::kAll)
      p.setMemo(MemoHeader::fieldName(kind), MemoHeader::line(kind, id.indexKey()));
    p.post();
  } catch (const xbase::Error& e) {
    p.cancel();
    d_.changeLog().takeOrigin();
    const QString message = QString::fromStdString(e.what());
    if (message.contains(QStringLiteral("Unique"))) {
      d_.prompt().warning(tr(kCaptionNotDone), tr(kAlreadyInFolder));
      return false;
    }
    d_.log(QStringLiteral("Erro gravando novo processo no banco: [") + QString::number(folder) +
           QStringLiteral("] ") + key + u' ' + message);
    throw core::Error(message);
  }
  return true;
}

bool LawsuitRecords::changeKey(int folder, int court, const QString& newKey, const QString& oldKey)
{
  TmodDados::Busy busy(d_);
  const LawsuitId from{folder, court, oldKey};
  const LawsuitId to{folder, court, newKey};
  if (newKey.size() >= kKeyLimit) {
    d_.prompt().error(tr(kCaptionNotDone), tr(kKeyTooLong));
    return false;
  }
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  if (!seekLawsuit(from)) {
    d_.log(QStringLiteral("Erro alterando chave do processo"));
    d_.prompt().warning(tr(kCaptionNotDone), tr(kNotFound));
    return false;
  }
  const uint32_t recno = p.recno();
  if (!(from == to) && seekLawsuit(to)) {
    d_.prompt().warning(tr(kCaptionNotDone), tr(kAlreadyInFolder));
    return false;
  }
  bool pushRegistered = false;
  try {
    p.go(recno);
    p.edit();
    p.setMemo("OUTROS", OutrosMemo::withQueryMessage(p.memo("OUTROS"), d_.now(), tr(kNotYetQueried)));
    p.setText("CHAVEPROC", newKey);
    rewriteHeaders(p, to.indexKey());
    const QString push = p.text("ESTADOPUSH");
    pushRegistered = push == QLatin1String("2") || push == QLatin1String("3") || push == QLatin1String("5");
    if (pushRegistered)
      p.setText("ESTADOPUSH", QStringLiteral("0"));
    if (!p.post())
      throw core::Error(tr(kNotPosted));
  } catch (const std::exception& e) {
    p.cancel();
    d_.log(QStringLiteral("Erro alterando chave do processo"));
    d_.log(core::errorMessage(e));
    return false;
  }
  try {
    if (pushRegistered)
      queueForPushRemoval(court, oldKey);
    moveRows(d_.procsCliente(), from, to, QString());
    d_.linkRecords().rekey(from, to);
    moveRows(d_.agenda(), from, to, QStringLiteral("Muda Pasta Agenda"));
    DocsFolder::rename(d_.programDir(), oldKey, newKey);
    d_.clippings().relink(from.indexKey(), folder, newKey, court);
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Erro alterando chave do processo"));
    d_.log(core::errorMessage(e));
    return false;
  }
  d_.log(QStringLiteral("Chave do processo alterada de ") + oldKey + QStringLiteral(" para ") + newKey);
  return true;
}

bool LawsuitRecords::moveLawsuit(const LawsuitId& lawsuit, int newFolder)
{
  TmodDados::Busy busy(d_);
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  if (!seekLawsuit(lawsuit)) {
    d_.prompt().error(tr(kCaptionNotDone), tr(kMoveFailed).arg(tr(kNotFound)));
    return false;
  }
  const uint32_t recno = p.recno();
  const LawsuitId from = p.lawsuit();
  const LawsuitId to{newFolder, from.court, from.key};
  if (seekLawsuit(to)) {
    d_.prompt().warning(tr(kCaptionNotDone), tr(kAlreadyInTarget));
    return false;
  }
  try {
    p.go(recno);
    p.edit();
    p.setNumber("CODPASTA", newFolder);
    rewriteHeaders(p, to.indexKey());
    d_.changeLog().setOrigin(QStringLiteral("Muda Pasta Processo"));
    try {
      if (!p.post())
        throw core::Error(tr(kNotPosted));
    } catch (...) {
      p.cancel();
      d_.changeLog().takeOrigin();
      throw;
    }
    step(tr(kAgendaNotMoved), [&] { moveRows(d_.agenda(), from, to, QStringLiteral("Muda Pasta Agenda")); });
    step(tr(kClientsNotMoved),
         [&] { moveRows(d_.procsCliente(), from, to, QStringLiteral("Muda Pasta Proc Cliente")); });
    step(tr(kLinksNotMoved), [&] { d_.linkRecords().rekey(from, to); });
    d_.clippings().relink(from.indexKey(), newFolder, from.key, from.court);
  } catch (const std::exception& e) {
    if (const auto* ce = dynamic_cast<const core::Error*>(&e); ce && !ce->detail().isEmpty())
      d_.log(ce->message() + QStringLiteral(" - ") + ce->detail());
    d_.prompt().error(tr(kCaptionNotDone), tr(kMoveFailed).arg(core::errorMessage(e)));
    return false;
  }
  return true;
}

bool LawsuitRecords::deleteLawsuit(const LawsuitId& lawsuit)
{
  if (!seekLawsuit(lawsuit)) {
    d_.prompt().error(tr(kCaptionNotDone), tr(kDeleteFailed).arg(tr(kNotFound)));
    return false;
  }
  return d_.processo().remove();
}

bool LawsuitRecords::beforeDelete()
{
  TmodDados::Busy busy(d_);
  const LawsuitId id = d_.processo().lawsuit();
  const QString indexKey = id.indexKey();
  try {
    deleteRows(d_.agenda(), QStringLiteral("IXPROCESSO"), indexKey);
    deleteRows(d_.procsCliente(), QStringLiteral("IXPROCESSO"), indexKey);
    moveRows(d_.ccorrente(), id, LawsuitId{0, 0, QString()}, QString());
    d_.clippings().relink(indexKey, 0, QString(), 0);
    DataSet& summons = d_.intimacao();
    DataSet::KeepTag keep(summons);
    const QString summonsKey =
        core::indexUpper(QString::number(id.court) + u'.' + id.key).leftJustified(kKeyLimit, u' ');
    for (uint32_t recno : summons.recordsWithKey(QStringLiteral("IXPROCESSO"), summonsKey)) {
      if (!summons.go(recno))
        continue;
      summons.edit();
      summons.setText("CHAVEPROC", QString());
      summons.post();
    }
    d_.linkRecords().removeFromChain(id);
  } catch (const std::exception& e) {
    d_.prompt().error(tr(kCaptionNotDone), tr(kDeleteFailed).arg(core::errorMessage(e)));
    return false;
  }
  return true;
}

void LawsuitRecords::clearConsultedFields(DataSet& p)
{
  const LawsuitId id = p.lawsuit();
  for (const char* field : {"TITPARTEA", "PARTEA", "TITADVPTEA", "ADVPARTEA", "TITPARTEB", "PARTEB", "TITADVPTEB",
                            "ADVPARTEB", "TITPARTEC", "PARTEC", "TITADVPTEC", "ADVPARTEC", "RELATOR", "REVISOR",
                            "PROCRELAC", "HRULTCONS", "HRPROXAUD"})
    p.setText(field, QString());
  p.setMemo("OUTROS", MemoHeader::line(MemoKind::Outros, id.indexKey()));
  p.setMemo("TRAMITA", MemoHeader::line(MemoKind::Tramita, id.indexKey()));
  p.setMemo("ANOTACAO", MemoHeader::rewrite(p.memo("ANOTACAO"), MemoKind::Anotacao, id.indexKey()));
  p.setLogical("VISTO", true);
  p.setDate("DTULTCONS", QDate());
  p.setDate("DTPROXAUD", QDate());
}

bool LawsuitRecords::clearConsultedData(const LawsuitId& lawsuit)
{
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  if (!seekLawsuit(lawsuit))
    return false;
  p.edit();
  clearConsultedFields(p);
  try {
    return p.post();
  } catch (...) {
    p.cancel();
    throw;
  }
}

bool LawsuitRecords::setQueryMessage(const LawsuitId& lawsuit, const QString& text)
{
  DataSet& p = d_.processo();
  if (!seekLawsuit(lawsuit))
    return false;
  p.edit();
  p.setMemo("OUTROS", OutrosMemo::withQueryMessage(p.memo("OUTROS"), d_.now(), text));
  try {
    return p.post();
  } catch (...) {
    p.cancel();
    throw;
  }
}

QStringList LawsuitRecords::relatedLawsuits(const LawsuitId& lawsuit, const OutrosMemo::CourtCodeOf& courtCodeOf)
{
  if (!seekLawsuit(lawsuit))
    return {};
  DataSet& p = d_.processo();
  return OutrosMemo::relatedLawsuits(p.memo("OUTROS"), p.integer("CODTRIB"), courtCodeOf);
}

QString LawsuitRecords::internetNumber(const LawsuitId& lawsuit)
{
  if (!seekLawsuit(lawsuit))
    return {};
  return OutrosMemo::value(d_.processo().memo("OUTROS"), QStringLiteral("_NumeroInternet"));
}

void LawsuitRecords::keyTyped(const QString& oldKey)
{
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  p.setLogical("SUSPENSO", false);
  const LawsuitId now = p.lawsuit();
  const LawsuitId before{now.folder, now.court, oldKey};
  if (!d_.lawsuitEditing()) {
    rewriteHeaders(p, now.indexKey());
    return;
  }
  if (!d_.prompt().askYesNo(tr(kCaptionAttention), tr(kClearQuestion))) {
    p.setText("CHAVEPROC", oldKey);  // the key stays as it was
    return;
  }
  try {
    d_.linkRecords().unlinkDerived(before);
    d_.linkRecords().unlinkOriginating(before);
    deleteRows(d_.agenda(), QStringLiteral("IXPROCESSO"), before.indexKey());
    deleteRows(d_.procsCliente(), QStringLiteral("IXPROCESSO"), before.indexKey());
    clearConsultedFields(p);
    d_.clippings().relink(before.indexKey(), 0, QString(), 0);
    d_.setRekeyed(true);
  } catch (const std::exception& e) {
    d_.prompt().error(tr(kCaptionNotDone), tr(kChangeFailed).arg(core::errorMessage(e)));
    p.cancel();
  }
}

}  // namespace storage
