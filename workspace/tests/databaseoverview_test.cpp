// The database summary behind "Propriedades do Pleitor": the figures per
// folder and court on the fixture installation (derived lawsuits counted by
// their own "F" rows in LINKS), the fixed-width layout of its lines, and the
// report of a failed collection.
#include "workspacefixture.h"

#include "workspace/related/databaseoverview.h"

#include "storage/dataset.h"
#include "storage/folderrecords.h"
#include "storage/linkrecords.h"

#include "core/error.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace workspace;
using Kind = DatabaseOverview::Kind;
using Line = DatabaseOverview::Line;
using workspace::test::FixtureSession;

namespace workspace {
// Failure messages show the lines as text.
void PrintTo(const DatabaseOverview::Line& line, std::ostream* os)
{
  *os << int(line.kind) << ":\"" << line.text.toStdString() << '"';
}
}  // namespace workspace

namespace {

const QDate kToday(2024, 3, 7);
// A lawsuit of the fixture, in folder 6 ("Tributário") at TJSP (court 7).
const storage::LawsuitId kFixtureLawsuit{6, 7, QStringLiteral("01.4347527-17.2013.8.26.0011")};

class DatabaseOverviewTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fx.opened); }

  std::vector<Line> build() { return DatabaseOverview(fx.dados(), fx.courts).build(kToday); }

  // The lines of a folder's block, from "Pasta: name" to its totals line.
  static std::vector<Line> folderBlock(const std::vector<Line>& lines, const QString& folder)
  {
    const auto start = std::find(lines.begin(), lines.end(), Line{Kind::Folder, QStringLiteral("Pasta: ") + folder});
    if (start == lines.end())
      return {};
    const auto end =
        std::find_if(start, lines.end(), [](const Line& l) { return l.kind == Kind::Totals; });
    return {start, end == lines.end() ? end : end + 1};
  }

  // The two figures at the end of a totals line.
  static std::pair<int, int> figures(const Line& line)
  {
    const QStringList words = line.text.split(u' ', Qt::SkipEmptyParts);
    return {words.at(words.size() - 2).toInt(), words.last().toInt()};
  }

  int argc = 0;
  QCoreApplication app{argc, nullptr};
  FixtureSession fx;
};

}  // namespace

// A new folder with three TJSP lawsuits (one derived from another of them)
// and one TRF 5 lawsuit (the catalogue's last court) derived from a lawsuit
// of another folder: the derived ones are counted where their own "F" row
// is, never where the "P" row of the originating lawsuit is.
TEST_F(DatabaseOverviewTest, CountsLawsuitsAndNotDerivedOnesPerFolderAndCourt)
{
  const std::vector<Line> before = build();
  const Line grandBefore = before.back();
  ASSERT_EQ(grandBefore.kind, Kind::GrandTotal);
  const int foldersBefore = fx.dados().folders().folderCount();
  ASSERT_GT(foldersBefore, 0);

  const int folder = fx.dados().folders().insertFolder(QStringLiteral("Resumo"));
  ASSERT_GT(folder, 0);
  const storage::LawsuitId origin{folder, 7, QStringLiteral("TJ.0000001-01.2024.8.26.0100")};
  const storage::LawsuitId derived{folder, 7, QStringLiteral("TJ.0000002-02.2024.8.26.0100")};
  const storage::LawsuitId plain{folder, 7, QStringLiteral("TJ.0000003-03.2024.8.26.0100")};
  const storage::LawsuitId federal{folder, 101, QStringLiteral("TRF.0800004-04.2024.4.05.8300")};
  for (const storage::LawsuitId& id : {origin, derived, plain, federal})
    fx.addLawsuit(id.folder, id.court, id.key);
  fx.dados().linkRecords().link(origin, derived);
  fx.dados().linkRecords().link(kFixtureLawsuit, federal);

  const std::vector<Line> after = build();
  ASSERT_GE(after.size(), 5u);
  EXPECT_EQ(after.at(0), (Line{Kind::Title, QStringLiteral("Resumo do Pleitor em 07/03/2024")}));
  EXPECT_EQ(after.at(1), (Line{Kind::Plain, QString()}));
  EXPECT_EQ(after.at(2), (Line{Kind::Plain, QStringLiteral("Total de pastas : %1").arg(foldersBefore + 1)}));
  EXPECT_EQ(after.at(3), (Line{Kind::Plain, QString()}));
  EXPECT_EQ(after.at(4), (Line{Kind::Heading, QStringLiteral("Totais por pasta")}));

  std::vector<Line> expected{{Kind::Folder, QStringLiteral("Pasta: Resumo")},
                             {Kind::Header, DatabaseOverview::headerRow()}};
  for (const QString& row : DatabaseOverview::courtRows(QStringLiteral("Tribunal de Justiça de São Paulo"), 3, 2))
    expected.push_back({Kind::Court, row});
  for (const QString& row :
       DatabaseOverview::courtRows(QStringLiteral("Tribunal Regional Federal da 5ª Região"), 1, 0))
    expected.push_back({Kind::Court, row});
  expected.push_back({Kind::Totals, DatabaseOverview::totalsRow(QStringLiteral("Totais da pasta:"), 4, 2)});
  EXPECT_EQ(folderBlock(after, QStringLiteral("Resumo")), expected);

  // The new folder is the last in table order, closed by a blank line
  // before the grand total.
  ASSERT_GE(after.size(), expected.size() + 2);
  EXPECT_EQ(after.at(after.size() - 3), expected.back());
  EXPECT_EQ(after.at(after.size() - 2), (Line{Kind::Plain, QString()}));

  // The originating lawsuit's folder keeps its figures: its "P" row does
  // not make anything derived there.
  const std::vector<Line> tributario = folderBlock(after, QStringLiteral("Tributário"));
  ASSERT_FALSE(tributario.empty());
  EXPECT_EQ(tributario, folderBlock(before, QStringLiteral("Tributário")));

  const auto [lawsuits, notDerived] = figures(grandBefore);
  EXPECT_EQ(after.back(),
            (Line{Kind::GrandTotal, DatabaseOverview::totalsRow(QStringLiteral("Total geral:"), lawsuits + 4,
                                                                notDerived + 2)}));
}

// The grand total adds up the folders' totals.
TEST_F(DatabaseOverviewTest, GrandTotalIsTheSumOfTheFolders)
{
  const std::vector<Line> lines = build();
  int folders = 0, lawsuits = 0, notDerived = 0;
  for (const Line& l : lines)
    if (l.kind == Kind::Totals) {
      ++folders;
      lawsuits += figures(l).first;
      notDerived += figures(l).second;
    }
  EXPECT_EQ(folders, fx.dados().folders().folderCount());
  EXPECT_GT(lawsuits, 0);
  EXPECT_EQ(figures(lines.back()), std::make_pair(lawsuits, notDerived));
}

// The walk puts the tables back: tag and current record.
TEST_F(DatabaseOverviewTest, LeavesTheTablesWhereTheyWere)
{
  ASSERT_TRUE(fx.seekLawsuit(kFixtureLawsuit));
  storage::DataSet& p = fx.dados().processo();
  const uint32_t recno = p.recno();
  build();
  EXPECT_EQ(p.selectedTag(), QStringLiteral("PRIMARYKEY"));
  EXPECT_EQ(p.recno(), recno);
  EXPECT_EQ(p.lawsuit(), kFixtureLawsuit);
}

// A table that cannot be read ends the summary with the reason; nothing
// half-counted is shown.
TEST_F(DatabaseOverviewTest, ReportsWhyTheCollectionStopped)
{
  fx.dados().links().close();
  QString reason;
  try {
    fx.dados().links().table();
  } catch (const core::Error& e) {
    reason = e.message();
  }
  ASSERT_FALSE(reason.isEmpty());

  const std::vector<Line> expected{
      {Kind::Title, QStringLiteral("Resumo do Pleitor em 07/03/2024")},
      {Kind::Plain, QString()},
      {Kind::Error, QStringLiteral("Coleta de informações interrompida inesperadamente")},
      {Kind::Error, QStringLiteral("Mensagem: ") + reason},
  };
  EXPECT_EQ(build(), expected);
}

// The columns as C's "%2s%-35s%2s%10s%2s%11s" lays them out; a name wider
// than its column goes on, indented, on the lines below the figures.
TEST(DatabaseOverviewLayout, CourtRowsKeepTheColumns)
{
  struct Case {
    QString name;
    int lawsuits;
    int notDerived;
    QStringList rows;
  };
  const Case cases[] = {
      {QStringLiteral("Tribunal de Justiça de São Paulo"), 3, 2,
       {QStringLiteral("  Tribunal de Justiça de São Paulo              3            2")}},
      {QStringLiteral("Tribunal Regional do Trabalho da 2ª"), 1234567890, 987654321,
       {QStringLiteral("  Tribunal Regional do Trabalho da 2ª  1234567890    987654321")}},
      {QStringLiteral("Tribunal Regional do Trabalho da 2ª Região"), 12, 0,
       {QStringLiteral("  Tribunal Regional do Trabalho da 2ª          12            0"),
        QStringLiteral("    Região")}},
      {QStringLiteral("Tribunal Regional Federal da 3ª Região - Seção Judiciária de Mato Grosso do Sul"), 1, 1,
       {QStringLiteral("  Tribunal Regional Federal da 3ª               1            1"),
        QStringLiteral("    Região - Seção Judiciária de Mato"), QStringLiteral("    Grosso do Sul")}},
      {QStringLiteral("Supremo-Tribunal-Federal-Brasília-Distrito-Federal"), 5, 4,
       {QStringLiteral("  Supremo-Tribunal-Federal-Brasília-D           5            4"),
        QStringLiteral("    istrito-Federal")}},
      {QString(), 1, 1, {QStringLiteral("                                                1            1")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DatabaseOverview::courtRows(c.name, c.lawsuits, c.notDerived), c.rows) << c.name.toStdString();
}

TEST(DatabaseOverviewLayout, HeaderAndTotalsRows)
{
  EXPECT_EQ(DatabaseOverview::headerRow(),
            QStringLiteral("  Tribunal                              Processos  Originários"));
  EXPECT_EQ(DatabaseOverview::totalsRow(QStringLiteral("Totais da pasta:"), 4, 2),
            QStringLiteral("                     Totais da pasta:           4            2"));
  EXPECT_EQ(DatabaseOverview::totalsRow(QStringLiteral("Total geral:"), 1234567890, 987654321),
            QStringLiteral("                         Total geral:  1234567890    987654321"));
}
