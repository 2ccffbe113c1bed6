// DatabaseOverview: the summary of the database that "Propriedades do
// Pleitor" shows - the number of folders, then for every folder (PASTA, in
// table order) its lawsuits per court and how many of them are not derived
// from another lawsuit, with the folder's totals, and the grand totals.
//
// The tables are read once: PASTA for the folders, one pass over PROCESSO
// counting lawsuits per folder and court, one pass over LINKS counting the
// "F" rows (a derived lawsuit's row naming its originating lawsuit) by their
// own folder and court. Not derived = lawsuits - "F" rows.
//
// The result is a list of lines, each with its kind, which the window
// styles. The figures go in fixed-width columns, as C's printf would lay
// them out:
//
//   header, court lines   "%2s%-35s%2s%10s%2s%11s"  ("", name, "", n, "", n)
//   totals, grand total   "%2s%35s%2s%10s%2s%11s"   (label right-aligned)
//
// A court name longer than the 35-character column is wrapped at word
// boundaries (a word longer than the column is cut): the first line carries
// the figures, the rest of the name follows on lines of its own, indented
// two more columns, so every figure stays in its column.
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace catalogue {
class CourtNames;
}

namespace storage {
class TmodDados;
}

namespace workspace {

class DatabaseOverview {
  Q_DECLARE_TR_FUNCTIONS(DatabaseOverview)
public:
  enum class Kind {
    Title,       // "Resumo do Pleitor em dd/MM/yyyy"
    Plain,       // blank lines, "Total de pastas : n"
    Heading,     // "Totais por pasta"
    Folder,      // "Pasta: name"
    Header,      // the column titles
    Court,       // a court's figures (or the rest of its wrapped name)
    Totals,      // "Totais da pasta:"
    GrandTotal,  // "Total geral:"
    Error,       // why the collection stopped
  };

  struct Line {
    Kind kind;
    QString text;
    bool operator==(const Line&) const = default;
  };

  // Widths of the columns: margin, name, gap, lawsuits, gap, not derived.
  static constexpr int kMargin = 2;
  static constexpr int kNameWidth = 35;
  static constexpr int kLawsuitsWidth = 10;
  static constexpr int kNotDerivedWidth = 11;

  DatabaseOverview(storage::TmodDados& dados, const catalogue::CourtNames& courts) : d_(dados), courts_(courts) {}

  // The whole summary. A failure while reading (core::Error, engine error)
  // leaves the title followed by a blank line, "Coleta de informações
  // interrompida inesperadamente" and "Mensagem: " + the message. The
  // tables' selected tags and positions are put back.
  std::vector<Line> build(const QDate& today);

  // The column titles.
  static QString headerRow();
  // A court's line(s): one, or more when the name is wrapped.
  static QStringList courtRows(const QString& name, int lawsuits, int notDerived);
  // A totals line, the label right-aligned in the name column.
  static QString totalsRow(const QString& label, int lawsuits, int notDerived);

private:
  storage::TmodDados& d_;
  const catalogue::CourtNames& courts_;
};

}  // namespace workspace
