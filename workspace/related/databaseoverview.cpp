/*
 * Builds the "Resumo" summary as a list of kinded lines. read() walks PASTA, PROCESSO and LINKS in
 * natural order and counts lawsuits and "F" links for each (folder, court) pair. KeepPlace puts
 * each table's tag and record back afterwards. build() then emits the title, the folder count, and
 * for each folder a header, its court rows in court-code order and its totals, followed by a grand
 * total. Rows are fixed-width columns built from kMargin, kNameWidth, kLawsuitsWidth and
 * kNotDerivedWidth. A failure while reading yields the title and two error lines instead.
 */
#include "workspace/related/databaseoverview.h"

#include "catalogue/courtnames.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

#include "core/error.h"

#include <algorithm>
#include <map>
#include <utility>

namespace workspace {

namespace {

const char* const kTitle = QT_TRANSLATE_NOOP("DatabaseOverview", "Resumo do Pleitor em %1");
const char* const kFolderCount = QT_TRANSLATE_NOOP("DatabaseOverview", "Total de pastas : %1");
const char* const kPerFolder = QT_TRANSLATE_NOOP("DatabaseOverview", "Totais por pasta");
const char* const kFolder = QT_TRANSLATE_NOOP("DatabaseOverview", "Pasta: %1");
const char* const kCourtColumn = QT_TRANSLATE_NOOP("DatabaseOverview", "Tribunal");
const char* const kLawsuitsColumn = QT_TRANSLATE_NOOP("DatabaseOverview", "Processos");
const char* const kNotDerivedColumn = QT_TRANSLATE_NOOP("DatabaseOverview", "Originários");
const char* const kFolderTotals = QT_TRANSLATE_NOOP("DatabaseOverview", "Totais da pasta:");
const char* const kGrandTotal = QT_TRANSLATE_NOOP("DatabaseOverview", "Total geral:");
const char* const kInterrupted =
    QT_TRANSLATE_NOOP("DatabaseOverview", "Coleta de informações interrompida inesperadamente");
const char* const kMessage = QT_TRANSLATE_NOOP("DatabaseOverview", "Mensagem: %1");

// The continuation lines of a wrapped name start this much further right.
constexpr int kContinuationIndent = 2;

using Kind = DatabaseOverview::Kind;
using Line = DatabaseOverview::Line;

// Puts a table's tag and position back when the walk is over.
class KeepPlace {
public:
  // recno_ is 0 when the table is closed or at eof, and the destructor treats 0 as nothing to
  // restore.
  explicit KeepPlace(storage::DataSet& ds)
      : ds_(ds), tag_(ds), recno_(ds.isOpen() && !ds.eof() ? ds.recno() : 0)
  {
  }
  ~KeepPlace()
  {
    if (recno_ == 0 || !ds_.isOpen())
      return;
    try {
      ds_.go(recno_);
    } catch (const std::exception&) {  // the summary is shown all the same
    }
  }
  KeepPlace(const KeepPlace&) = delete;
  KeepPlace& operator=(const KeepPlace&) = delete;

private:
  storage::DataSet& ds_;
  storage::DataSet::KeepTag tag_;  // restored after the position
  uint32_t recno_;
};

struct Counts {
  int lawsuits = 0;
  int derived = 0;  // "F" rows in LINKS
  // Clamped at zero: 3 lawsuits and 5 derived links give 0, not -2.
  int notDerived() const { return std::max(0, lawsuits - derived); }
};

struct Folder {
  int code;
  QString name;
};

// What the tables hold: the folders in table order and the counts per
// folder and court.
struct Figures {
  std::vector<Folder> folders;
  // Keyed by (folder code, court code); build() looks up each pair directly.
  std::map<std::pair<int, int>, Counts> counts;
};

Figures read(storage::TmodDados& d)
{
  Figures f;
  {
    storage::DataSet& pasta = d.pasta();
    KeepPlace keep(pasta);
    // An empty tag walks the table in record order.
    pasta.selectTag(QString());
    // top() and skip() report whether a record is there; the eof check also ends the loop on an
    // empty table.
    for (bool more = pasta.top(); more && !pasta.eof(); more = pasta.skip())
      f.folders.push_back({pasta.integer(storage::pasta::CodPasta), pasta.text(storage::pasta::Nome)});
  }
  {
    storage::DataSet& processo = d.processo();
    KeepPlace keep(processo);
    processo.selectTag(QString());
    for (bool more = processo.top(); more && !processo.eof(); more = processo.skip())
      ++f.counts[{processo.integer(storage::processo::CodPasta), processo.integer(storage::processo::CodTrib)}]
            .lawsuits;
  }
  {
    storage::DataSet& links = d.links();
    KeepPlace keep(links);
    links.selectTag(QString());
    for (bool more = links.top(); more && !links.eof(); more = links.skip())
      if (links.text(storage::links::PaiFilho) == u"F")
        ++f.counts[{links.integer(storage::links::CodPasta), links.integer(storage::links::CodTrib)}].derived;
  }
  return f;
}

QString margin() { return QString(DatabaseOverview::kMargin, u' '); }

QString figureColumns(const QString& lawsuits, const QString& notDerived)
{
  return margin() + lawsuits.rightJustified(DatabaseOverview::kLawsuitsWidth, u' ') + margin()
         + notDerived.rightJustified(DatabaseOverview::kNotDerivedWidth, u' ');
}

// Splits a name into pieces no wider than the first and the following
// widths, at blanks where it can.
QStringList wrap(QString name, int firstWidth, int restWidth)
{
  QStringList pieces;
  int width = firstWidth;
  name = name.trimmed();
  // With widths 10 and 8, "Tribunal Regional Federal" is cut at the blank at index 8 into
  // "Tribunal", then "Regional" with the same cut, then "Federal", which fits.
  while (name.size() > width) {
    qsizetype cut = name.lastIndexOf(u' ', width);
    // With no blank within reach (or only one at index 0), the cut is made at the width itself:
    // "ABCDEFGHIJKL" at width 10 gives "ABCDEFGHIJ" and "KL".
    if (cut <= 0)
      cut = width;
    pieces << name.left(cut).trimmed();
    name = name.mid(cut).trimmed();
    width = restWidth;
  }
  pieces << name;
  return pieces;
}

}  // namespace

QString DatabaseOverview::headerRow()
{
  return margin() + tr(kCourtColumn).leftJustified(kNameWidth, u' ')
         + figureColumns(tr(kLawsuitsColumn), tr(kNotDerivedColumn));
}

QStringList DatabaseOverview::courtRows(const QString& name, int lawsuits, int notDerived)
{
  // Continuation pieces are narrower by the indent, so they end in the same column as the first
  // piece.
  const QStringList pieces = wrap(name, kNameWidth, kNameWidth - kContinuationIndent);
  QStringList rows;
  // Only the first row carries the figures. The name is padded to kNameWidth so the number columns
  // line up across rows.
  rows << margin() + pieces.first().leftJustified(kNameWidth, u' ')
              + figureColumns(QString::number(lawsuits), QString::number(notDerived));
  const QString indent = margin() + QString(kContinuationIndent, u' ');
  for (qsizetype i = 1; i < pieces.size(); ++i)
    rows << indent + pieces.at(i);
  return rows;
}

QString DatabaseOverview::totalsRow(const QString& label, int lawsuits, int notDerived)
{
  // The label is right-justified so it ends where the court-name column ends.
  return margin() + label.rightJustified(kNameWidth, u' ')
         + figureColumns(QString::number(lawsuits), QString::number(notDerived));
}

std::vector<Line> DatabaseOverview::build(const QDate& today)
{
  std::vector<Line> out;
  out.push_back({Kind::Title, tr(kTitle).arg(today.toString(QStringLiteral("dd/MM/yyyy")))});
  Figures figures;
  // When reading fails, the list ends with the title, a blank line and the two error lines, with
  // no totals.
  try {
    figures = read(d_);
  } catch (const std::exception& e) {
    out.push_back({Kind::Plain, QString()});
    out.push_back({Kind::Error, tr(kInterrupted)});
    out.push_back({Kind::Error, tr(kMessage).arg(core::errorMessage(e))});
    return out;
  }

  out.push_back({Kind::Plain, QString()});
  out.push_back({Kind::Plain, tr(kFolderCount).arg(int(figures.folders.size()))});
  out.push_back({Kind::Plain, QString()});
  out.push_back({Kind::Heading, tr(kPerFolder)});
  // Court codes index this list, and the loop starts at 1, so index 0 never produces a row. Counts
  // for court codes outside 1..size-1, or for folder codes absent from PASTA, appear in no row and
  // no total.
  const QStringList names = courts_.fullNames();  // index = court code
  Counts grand;
  for (const Folder& folder : figures.folders) {
    out.push_back({Kind::Folder, tr(kFolder).arg(folder.name)});
    out.push_back({Kind::Header, headerRow()});
    Counts total;
    for (int court = 1; court < names.size(); ++court) {
      const auto found = figures.counts.find({folder.code, court});
      // Pairs with no lawsuits are skipped, even when they hold derived links.
      if (found == figures.counts.end() || found->second.lawsuits == 0)
        continue;
      const Counts& c = found->second;
      for (const QString& row : courtRows(names.at(court), c.lawsuits, c.notDerived()))
        out.push_back({Kind::Court, row});
      total.lawsuits += c.lawsuits;
      // Derived is added as lawsuits minus the clamped figure, so a folder's derived total never
      // exceeds its lawsuits: 3 lawsuits with 5 links adds 3.
      total.derived += c.lawsuits - c.notDerived();
    }
    out.push_back({Kind::Totals, totalsRow(tr(kFolderTotals), total.lawsuits, total.notDerived())});
    out.push_back({Kind::Plain, QString()});
    grand.lawsuits += total.lawsuits;
    grand.derived += total.derived;
  }
  // The grand total sums only what the folder totals showed.
  out.push_back({Kind::GrandTotal, totalsRow(tr(kGrandTotal), grand.lawsuits, grand.notDerived())});
  return out;
}

}  // namespace workspace
