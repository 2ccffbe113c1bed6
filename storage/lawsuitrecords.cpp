#include "storage/fieldnames.h"
#include "storage/lawsuitrecords.h"

#include "storage/clippingrecords.h"
#include "storage/dataset.h"
#include "storage/docsfolder.h"
#include "storage/editscope.h"
#include "storage/linkrecords.h"
#include "storage/memoheader.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/keys.h"
#include "core/prompt.h"

#include <QCoreApplication>

#include <exception>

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
// detail (and the failure nested in it).
template <class Step>
void step(const QString& message, Step&& work)
{
  try {
    work();
  } catch (const std::exception& e) {
    std::throw_with_nested(core::Error(message, core::errorMessage(e)));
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
    EditScope edit(ds, origin);
    ds.setNumber(lawsuitkey::CodPasta, to.folder);
    ds.setNumber(lawsuitkey::CodTrib, to.court);
    ds.setText(lawsuitkey::ChaveProc, to.key);
    edit.post();
  }
}

void LawsuitRecords::deleteRows(DataSet& ds, const QString& tag, const QString& keyPrefix)
{
  DataSet::KeepTag keep(ds);
  for (uint32_t recno : ds.recordsWithKey(tag, keyPrefix))
    if (ds.go(recno))
      ds.remove();
}

bool LawsuitRecords::isPushRegistered(const QString& pushState)
{
  return pushState == QLatin1String("2") || pushState == QLatin1String("3") || pushState == QLatin1String("5");
}

void LawsuitRecords::queueForPushRemoval(int court, const QString& key)
{
  DataSet& aux = d_.pushAux();
  EditScope edit(aux, EditScope::Start::Append);
  aux.setNumber(pushaux::CodTrib, court);
  aux.setText(pushaux::ChaveProc, key);
  edit.post();  // a lawsuit queued already is dropped silently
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
    EditScope edit(p, QStringLiteral("Cadastra novo processo"), EditScope::Start::Append);
    p.setNumber(processo::CodPasta, folder);
    p.setNumber(processo::CodTrib, court);
    p.setText(processo::ChaveProc, key);
    p.setDate(processo::InicioCob, d_.now().date());
    p.setLogical(processo::Suspenso, false);
    p.setLogical(processo::Visto, true);
    for (MemoKind kind : MemoHeader::kAll)
      p.setMemo(MemoHeader::fieldName(kind), MemoHeader::line(kind, id.indexKey()));
    edit.post();
  } catch (const xbase::Error& e) {
    const QString message = QString::fromStdString(e.what());
    if (e.kind() == xbase::ErrorKind::UniqueKey) {
      d_.prompt().warning(tr(kCaptionNotDone), tr(kAlreadyInFolder));
      return false;
    }
    d_.log(QStringLiteral("Erro gravando novo processo no banco: [") + QString::number(folder) +
           QStringLiteral("] ") + key + u' ' + message);
    std::throw_with_nested(core::Error(message));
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
    EditScope edit(p);
    p.setMemo(processo::Outros, OutrosMemo::withQueryMessage(p.memo(processo::Outros), d_.now(), tr(kNotYetQueried)));
    p.setText(processo::ChaveProc, newKey);
    rewriteHeaders(p, to.indexKey());
    const QString push = p.text(processo::EstadoPush);
    pushRegistered = isPushRegistered(push);
    if (pushRegistered)
      p.setText(processo::EstadoPush, QStringLiteral("0"));
    if (!edit.post())
      throw core::Error(tr(kNotPosted));
  } catch (const std::exception& e) {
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
    if (!DocsFolder::rename(d_.programDir(), oldKey, newKey))
      d_.log(QStringLiteral("Erro renomeando a pasta de documentos de ") + oldKey + QStringLiteral(" para ") + newKey);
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
    EditScope edit(p);
    p.setNumber(processo::CodPasta, newFolder);
    rewriteHeaders(p, to.indexKey());
    if (!edit.post(QStringLiteral("Muda Pasta Processo")))
      throw core::Error(tr(kNotPosted));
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
      EditScope edit(summons);
      summons.setText(intimacao::ChaveProc, QString());
      edit.post();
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
  using namespace processo;
  for (const char* field : {TitParteA, ParteA, TitAdvPteA, AdvParteA, TitParteB, ParteB, TitAdvPteB, AdvParteB,
                            TitParteC, ParteC, TitAdvPteC, AdvParteC, Relator, Revisor, ProcRelac, HrUltCons,
                            HrProxAud})
    p.setText(field, QString());
  p.setMemo(processo::Outros, MemoHeader::line(MemoKind::Outros, id.indexKey()));
  p.setMemo(processo::Tramita, MemoHeader::line(MemoKind::Tramita, id.indexKey()));
  p.setMemo(processo::Anotacao, MemoHeader::rewrite(p.memo(processo::Anotacao), MemoKind::Anotacao, id.indexKey()));
  p.setLogical(processo::Visto, true);
  p.setDate(processo::DtUltCons, QDate());
  p.setDate(processo::DtProxAud, QDate());
}

bool LawsuitRecords::isIdle(bool suspended, const QDate& lastMovement, const QDate& lastQuery)
{
  if (suspended || !lastMovement.isValid())
    return false;
  const qint64 days = lastMovement.daysTo(lastQuery.isValid() ? lastQuery : QDate(1899, 12, 30));
  return int(double(days) / 365.25) > 3;
}

int LawsuitRecords::suspendIdle()
{
  DataSet& p = d_.processo();
  std::vector<LawsuitId> idle;
  {
    DataSet::KeepTag keep(p);
    p.selectTag(QString());
    for (bool more = p.top(); more && !p.eof(); more = p.skip()) {
      if (isIdle(p.logical(processo::Suspenso).value_or(false), p.date(processo::DtUltTram),
                 p.date(processo::DtUltCons)))
        idle.push_back(p.lawsuit());
    }
  }
  int suspended = 0;
  for (const LawsuitId& lawsuit : idle) {
    if (!seekLawsuit(lawsuit))
      continue;
    EditScope edit(p, QStringLiteral("Suspende processo sem movimentação há mais de 3 anos"));
    p.setLogical(processo::Suspenso, true);
    if (edit.post()) {
      ++suspended;
      d_.log(QStringLiteral("Processo suspenso, sem movimentação há mais de 3 anos: [%1] ").arg(lawsuit.folder) +
             lawsuit.key);
    }
  }
  return suspended;
}

bool LawsuitRecords::clearConsultedData(const LawsuitId& lawsuit)
{
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  if (!seekLawsuit(lawsuit))
    return false;
  EditScope edit(p);
  clearConsultedFields(p);
  return edit.post();
}

bool LawsuitRecords::setQueryMessage(const LawsuitId& lawsuit, const QString& text)
{
  DataSet& p = d_.processo();
  if (!seekLawsuit(lawsuit))
    return false;
  EditScope edit(p);
  p.setMemo(processo::Outros, OutrosMemo::withQueryMessage(p.memo(processo::Outros), d_.now(), text));
  return edit.post();
}

QStringList LawsuitRecords::relatedLawsuits(const LawsuitId& lawsuit, const OutrosMemo::CourtCodeOf& courtCodeOf)
{
  if (!seekLawsuit(lawsuit))
    return {};
  DataSet& p = d_.processo();
  return OutrosMemo::relatedLawsuits(p.memo(processo::Outros), p.integer(processo::CodTrib), courtCodeOf);
}

QString LawsuitRecords::internetNumber(const LawsuitId& lawsuit)
{
  if (!seekLawsuit(lawsuit))
    return {};
  return OutrosMemo::value(d_.processo().memo(processo::Outros), QStringLiteral("_NumeroInternet"));
}

void LawsuitRecords::keyTyped(const QString& oldKey)
{
  DataSet& p = d_.processo();
  DataSet::FieldEventsOff quiet(p);
  p.setLogical(processo::Suspenso, false);
  const LawsuitId now = p.lawsuit();
  const LawsuitId before{now.folder, now.court, oldKey};
  if (!d_.lawsuitEditing()) {
    rewriteHeaders(p, now.indexKey());
    return;
  }
  if (!d_.prompt().askYesNo(tr(kCaptionAttention), tr(kClearQuestion))) {
    p.setText(processo::ChaveProc, oldKey);  // the key stays as it was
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
