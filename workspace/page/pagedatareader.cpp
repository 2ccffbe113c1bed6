/*
 * Copies one lawsuit and what hangs on it out of the tables into a LawsuitPageData. read positions
 * the processo set on the lawsuit's PRIMARYKEY, then readRecord and readMemos read that current
 * record. The related-lawsuit step reads its OUTROS memo again later, so the steps in between are
 * expected to leave processo on that record. Links, client, clippings, summons and appointments
 * come from their own sets. A failure in the last three is logged, and the page keeps what was
 * read.
 */
#include "workspace/page/pagedatareader.h"

#include "catalogue/courtnames.h"
#include "workspace/page/lawsuitpagebuilder.h"
#include "workspace/page/movementreader.h"
#include "workspace/page/summonsreader.h"

#include "agenda/appointmentreader.h"
#include "storage/docsfolder.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/memoheader.h"
#include "storage/outrosmemo.h"
#include "storage/tmoddados.h"

#include "core/config.h"
#include "core/dates.h"
#include "core/error.h"
#include "core/keys.h"

#include <QCoreApplication>
#include <QDir>

namespace workspace {

namespace {

const char* const kClippingsFailed =
    QT_TRANSLATE_NOOP("PageDataReader", "Falha ao selecionar recortes para exibir no processo. %1");
const char* const kSummonsFailed =
    QT_TRANSLATE_NOOP("PageDataReader", "Falha ao selecionar intimações para exibir no processo. %1");
const char* const kAppointmentsFailed =
    QT_TRANSLATE_NOOP("PageDataReader", "Falha ao selecionar compromissos da agenda para exibir no processo. %1");
const char* const kSummonsUnreadable = QT_TRANSLATE_NOOP("PageDataReader", "**Falha obtendo dados da intimação %1");

// With kind "&Outros" this gives "chave= " + the index key + "&Outros", the header text searched
// for in the memo.
QString headerText(const storage::LawsuitId& id, const char* kind)
{
  return QStringLiteral("chave= ") + id.indexKey() + QLatin1String(kind);
}

}  // namespace

std::optional<LawsuitPageData> PageDataReader::read(const storage::LawsuitId& id, const Context& context)
{
  storage::DataSet& p = d_.processo();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  // A non-positive folder or court returns nothing without seeking, and a failed seek also returns
  // nothing, so an unknown lawsuit never yields another record's data.
  if (id.folder <= 0 || id.court <= 0 || !p.seek(id.indexKey()))
    return std::nullopt;
  LawsuitPageData out;
  readRecord(id, out);
  readMemos(id, context, out);
  readLinks(id, out);
  readClient(id, out);
  out.backMemory = context.backMemory;
  out.treeHasSelection = context.treeHasSelection;

  // A docs folder that exists but is empty, counting hidden and system entries, is removed here;
  // only a non-empty one sets hasDocuments.
  const QString docs = storage::DocsFolder::path(d_.programDir(), out.number);
  QDir dir(docs);
  if (!docs.isEmpty() && dir.exists()) {
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
      QDir().rmdir(docs);
    else
      out.hasDocuments = true;
  }

  readClippings(id, out);
  readSummons(id, out);
  // Appointments are read only when the configuration shows the agenda in the history.
  if (d_.config().showAgendaInHistory())
    readAppointments(id, out);

  // Related lawsuits need the tree.
  const QStringList related = storage::OutrosMemo::relatedLawsuits(
      out.outrosDamaged ? QString() : p.memo(storage::processo::Outros), id.court, [this](const QString& shortName) {
        // Turns a court short name into its code as text, or into an empty string when the code is
        // not positive; damaged OUTROS is passed in as empty text.
        const int code = courts_.code(shortName);
        return code > 0 ? QString::number(code) : QString();
      });
  // Each line is "description=value"; a line without "=" is all description and has no value.
  for (const QString& line : related) {
    const qsizetype eq = line.indexOf(u'=');
    RelatedLawsuit r;
    r.description = eq < 0 ? line : line.left(eq);
    r.value = eq < 0 ? QString() : line.mid(eq + 1);
    // The tree is asked only for entries with a value and only when an inTree hook was given,
    // using the court's full name and the number from relatedKey.
    if (!r.value.isEmpty() && context.inTree) {
      const storage::OutrosMemo::RelatedKey k = storage::OutrosMemo::relatedKey(r.value, id.court);
      r.inTree = context.inTree(courts_.fullName(k.court), k.number);
    }
    out.related.push_back(std::move(r));
  }
  return out;
}

void PageDataReader::readRecord(const storage::LawsuitId& id, LawsuitPageData& out)
{
  storage::DataSet& p = d_.processo();
  out.folder = id.folder;
  out.court = id.court;
  out.folderName = d_.folders().folderName(id.folder);
  out.number = p.text(storage::processo::ChaveProc);
  out.courtShortName = courts_.shortName(id.court);
  // The court page address depends on the query type taken from the stored number.
  out.courtPageUrl = courts_.url(out.courtShortName, LawsuitPageBuilder::queryType(out.number));
  out.name = p.text(storage::processo::Nome);
  out.phase = p.text(storage::processo::Fase);
  using namespace storage::processo;
  const char* const fields[3][4] = {{TitParteA, ParteA, TitAdvPteA, AdvParteA},
                                    {TitParteB, ParteB, TitAdvPteB, AdvParteB},
                                    {TitParteC, ParteC, TitAdvPteC, AdvParteC}};
  for (int i = 0; i < 3; ++i)
    out.parties[size_t(i)] = {p.text(fields[i][0]), p.text(fields[i][1]), p.text(fields[i][2]), p.text(fields[i][3])};
  out.relator = p.text(storage::processo::Relator);
  out.revisor = p.text(storage::processo::Revisor);
  out.relatedCode = p.text(storage::processo::ProcRelac);
  out.nextHearing = p.date(storage::processo::DtProxAud);
  out.nextHearingTime = p.text(storage::processo::HrProxAud);
  out.lastMovement = p.date(storage::processo::DtUltTram);
  out.lastQuery = p.date(storage::processo::DtUltCons);
  out.lastQueryTime = p.text(storage::processo::HrUltCons);
  // An absent logical value counts as not suspended.
  out.suspended = p.logical(storage::processo::Suspenso).value_or(false);
  out.error = p.text(storage::processo::Erro);
  out.errorMessage = p.text(storage::processo::MsgErro);
  out.errorTime = core::isoToDateTime(p.text(storage::processo::DtErro));
}

void PageDataReader::readMemos(const storage::LawsuitId& id, const Context& context, LawsuitPageData& out)
{
  storage::DataSet& p = d_.processo();
  const QString outros = p.memo(storage::processo::Outros);
  const QString outrosHeader = headerText(id, "&Outros");
  const qsizetype at = outros.indexOf(outrosHeader);
  // OUTROS is usable only when its header is found, and the kept text starts right after the
  // header.
  if (at < 0) {
    out.outrosDamaged = true;
  } else {
    out.outros = outros.mid(at + outrosHeader.size());
    const QString internet = storage::OutrosMemo::value(outros, QStringLiteral("_NumeroInternet"));
    // A "_NumeroInternet" value of just CR LF is treated as no number.
    if (internet != QStringLiteral("\r\n"))
      out.internetNumber = internet;
  }

  const QString notes = p.memo(storage::processo::Anotacao);
  const QString notesHeader = headerText(id, "&Anotacao");
  // Annotations count only when the memo is longer than the header plus two characters; for
  // example, a 30-character header needs a memo of at least 33.
  out.hasNotes = notes.size() > notesHeader.size() + 2;
  if (out.hasNotes) {
    // The header may sit anywhere in the memo, but the notes are taken after the first CR LF, and
    // a memo without a CR LF gives empty notes.
    if (!notes.contains(notesHeader)) {
      out.notesDamaged = true;
    } else {
      const qsizetype lineEnd = notes.indexOf(QStringLiteral("\r\n"));
      out.notes = lineEnd < 0 ? QString() : notes.mid(lineEnd + 2);
    }
  }

  // Without showAll, reading stops at kHistoryLimit + 1 = 16 movements, one more than the page's
  // default row count.
  const int limit = context.showAll ? -1 : PageOptions::kHistoryLimit + 1;
  out.movements = MovementReader::read(p.memo(storage::processo::Tramita), limit);
}

void PageDataReader::readLinks(const storage::LawsuitId& id, LawsuitPageData& out)
{
  storage::DataSet& links = d_.links();
  storage::DataSet::KeepTag keep(links);
  links.selectTag(QStringLiteral("PRIMARYKEY"));
  // Derived and originating lawsuits are found by the index key with "P" or "F" appended.
  out.hasDerived = links.seek(id.indexKey() + u'P');
  out.hasOriginating = links.seek(id.indexKey() + u'F');
  out.hasAppointments = agenda::AppointmentReader(d_).hasAny(id);
}

void PageDataReader::readClient(const storage::LawsuitId& id, LawsuitPageData& out)
{
  storage::DataSet& assoc = d_.procsCliente();
  const std::vector<uint32_t> rows = assoc.recordsWithKey(QStringLiteral("IXPROCESSO"), id.indexKey());
  // Only the first association row is used; no association, or a client code that is not found,
  // leaves client empty.
  if (rows.empty() || !assoc.go(rows.front()))
    return;
  const int code = assoc.integer(storage::procscliente::CodCliente);
  storage::DataSet& clients = d_.clientes();
  storage::DataSet::KeepTag keep(clients);
  clients.selectTag(QStringLiteral("PRIMARYKEY"));
  if (!clients.seekNumber(code))
    return;
  out.client = ClientInfo{clients.text(storage::clientes::Nome), clients.text(storage::clientes::Email)};
}

void PageDataReader::readClippings(const storage::LawsuitId& id, LawsuitPageData& out)
{
  // An exception ends the loop but keeps the clippings already added, and it is only logged.
  try {
    storage::DataSet& r = d_.recorte();
    for (uint32_t recno : r.recordsWithKey(QStringLiteral("IXPROCESSO"), id.indexKey())) {
      if (!r.go(recno))
        continue;
      QDate date = r.date(storage::recorte::DtPub);
      // The publication date is preferred, and DTDIV is used when it is not valid.
      if (!date.isValid())
        date = r.date(storage::recorte::DtDiv);
      out.clippings.push_back({r.text(storage::recorte::CodRecorte), date, r.memo(storage::recorte::Publicacao)});
    }
  } catch (const std::exception& e) {
    d_.log(tr(kClippingsFailed).arg(core::errorMessage(e)));
  }
}

void PageDataReader::readSummons(const storage::LawsuitId& id, LawsuitPageData& out)
{
  try {
    storage::DataSet& s = d_.intimacao();
    // The key is the court code, ".", and the stored number, passed through indexUpper; for
    // example, court 7 and number "X.1" give indexUpper("7.X.1").
    const QString key = core::indexUpper(QString::number(id.court) + u'.' + out.number);
    for (uint32_t recno : s.recordsWithKey(QStringLiteral("IXPROCESSO"), key)) {
      // Rows whose stored key does not match exactly after indexUpper are skipped.
      if (!s.go(recno) || core::indexUpper(s.text(storage::intimacao::ChaveProc)) != key)
        continue;
      SummonsItem item = SummonsReader::read(s.text(storage::intimacao::IdHash), s.memo(storage::intimacao::Intimacao));
      // An undecodable summons is logged and still added, with decoded false.
      if (!item.decoded)
        d_.log(tr(kSummonsUnreadable).arg(out.number));
      out.summons.push_back(std::move(item));
    }
  } catch (const std::exception& e) {
    d_.log(tr(kSummonsFailed).arg(core::errorMessage(e)));
  }
}

void PageDataReader::readAppointments(const storage::LawsuitId& id, LawsuitPageData& out)
{
  try {
    // Each appointment row is copied as created, date, time, text and end date; an exception keeps
    // those already added and is logged.
    agenda::AppointmentReader(d_).forEachOfLawsuit(id, [&](const agenda::AppointmentRow& a) {
      out.appointments.push_back({a.created(), a.date(), a.time(), a.text(), a.endDate()});
    });
  } catch (const std::exception& e) {
    d_.log(tr(kAppointmentsFailed).arg(core::errorMessage(e)));
  }
}

}  // namespace workspace
