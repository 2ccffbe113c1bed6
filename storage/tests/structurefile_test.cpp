// The table definitions and the structure file: the script declares every
// table as the existing data directories have it, reads back to the same
// definitions, and its version line decides when it is rewritten.
#include "storage/fieldnames.h"
#include "storage/structurefile.h"
#include "storage/tabledefinitions.h"

#include "core/error.h"

#include "xbase/table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using storage::StructureFile;
using storage::TableDefinitions;
using storage::TableSpec;

namespace {

// Checks the table definitions against a fixture data directory and by creating every table, then
// checks the structure file: compose() writes a CRLF script, parse() reads it back to the same
// definitions and rejects malformed statements, and needsRewrite() compares the number on the
// first line with 6100. The helpers sameFields and sameTags compare two definitions position by
// position, so a reordered field or tag counts as a difference. kFixture ends in a slash so that a
// table's file base and extension can be appended directly.
const QString kFixture = QStringLiteral(PLEITOR_SHARED_DIR "/fixtures/installation-v1/dados/");

// True only when both lists have the same length and each pair at the same index agrees on name,
// type, length and decimals.
bool sameFields(const xbase::TableDef& a, const xbase::TableDef& b)
{
  if (a.fields.size() != b.fields.size())
    return false;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    const auto& x = a.fields[i];
    const auto& y = b.fields[i];
    if (x.name != y.name || x.type != y.type || x.length != y.length || x.decimals != y.decimals)
      return false;
  }
  return true;
}

// Same positional comparison for tags, covering expression, filter and both flags, so a tag that
// only changes from ascending to descending is caught.
bool sameTags(const xbase::TableDef& a, const xbase::TableDef& b)
{
  if (a.tags.size() != b.tags.size())
    return false;
  for (size_t i = 0; i < a.tags.size(); ++i) {
    const auto& x = a.tags[i];
    const auto& y = b.tags[i];
    if (x.name != y.name || x.expression != y.expression || x.filter != y.filter || x.unique != y.unique ||
        x.descending != y.descending)
      return false;
  }
  return true;
}

TEST(TableDefinitions, EveryTableMatchesTheExistingInstallation)
{
  // The fixture was written by the reference engine with the product's own
  // definitions: no field and no tag may differ.
  for (const TableSpec& spec : TableDefinitions::all()) {
    const std::string path = (kFixture + QLatin1String(spec.fileBase) + QStringLiteral(".dbf")).toStdString();
    // The result carries one flag for fields and one for tags; either one set means the file on
    // disk differs from the declared structure.
    const auto diff = xbase::Table::compareStructure(path, spec.structure);
    EXPECT_FALSE(diff.fields) << spec.name;
    EXPECT_FALSE(diff.tags) << spec.name;
  }
}

// Pins the stated differences between the three layouts: the fallback omits some fields (VALOR and
// MSGERRO for the lawsuit table, for example), Processo's fallback has exactly three tags equal to
// the rebuild tags, and the rebuild layout keeps the full structure's fields.
TEST(TableDefinitions, FallbacksAreShortAndRebuildTagsDifferWhereStated)
{
  using storage::TableId;
  // Linear search by field name; the comparison is on the stored name as it is.
  const auto has = [](const xbase::TableDef& d, const char* field) {
    for (const auto& f : d.fields)
      if (f.name == field)
        return true;
    return false;
  };
  const auto& proc = TableDefinitions::of(TableId::Processo);
  EXPECT_FALSE(has(proc.fallback, storage::processo::Valor));
  EXPECT_FALSE(has(proc.fallback, storage::processo::MsgErro));
  EXPECT_EQ(proc.fallback.tags.size(), 3u);
  EXPECT_TRUE(sameTags(proc.fallback, proc.rebuild));
  EXPECT_TRUE(sameFields(proc.structure, proc.rebuild));
  const auto& agenda = TableDefinitions::of(TableId::Agenda);
  EXPECT_FALSE(has(agenda.fallback, storage::agenda::DtCriacao));
  EXPECT_EQ(agenda.rebuild.tags.at(1).expression, agenda.fallback.tags.at(1).expression);
  EXPECT_EQ(TableDefinitions::of(TableId::Clientes).rebuild.tags.at(0).expression, "Trim(Upper(Nome))");
  EXPECT_FALSE(has(TableDefinitions::of(TableId::Clientes).fallback, storage::clientes::Ativo));
  EXPECT_FALSE(TableDefinitions::of(TableId::Recorte).fallback.tags.at(1).descending);
  // Every tag of every full structure must carry the deleted-record filter, so no index of the
  // full layout lists deleted rows.
  for (const TableSpec& spec : TableDefinitions::all())
    for (const auto& t : spec.structure.tags)
      EXPECT_EQ(t.filter, ".not. Deleted()") << spec.name << " " << t.name;
}

// Each table is created twice, once from the full structure and once from the fallback, and the
// rebuild tags are indexed on both; check() returning no problems means the engine accepts the
// result.
TEST(TableDefinitions, EveryDefinitionCreatesATableTheEngineAccepts)
{
  QTemporaryDir dir;
  for (const TableSpec& spec : TableDefinitions::all()) {
    for (const xbase::TableDef* def : {&spec.structure, &spec.fallback}) {
      // Both layouts use the same path, so the second create writes over the file the first one
      // closed.
      const std::string path = dir.filePath(QLatin1String(spec.fileBase) + QStringLiteral(".dbf")).toStdString();
      xbase::Table t = xbase::Table::create(path, *def);
      t.createIndex(spec.rebuild.tags);  // the rebuild tags work on every layout
      // The working tag must exist after indexing the rebuild tags alone, since the session
      // selects it on every open.
      t.selectTag(spec.workingTag);
      EXPECT_TRUE(t.check().empty()) << spec.name;
      t.close();
    }
  }
}

TEST(StructureFile, ScriptDeclaresEveryTableInOrderAndReadsBack)
{
  const QByteArray script = StructureFile::compose();
  // Splitting on the LF alone leaves each line's CR in place, which is why the expected lines end
  // in "\r": the script uses CRLF endings.
  const QList<QByteArray> lines = script.split('\n');
  EXPECT_EQ(lines.at(0), "** 6100\r");
  EXPECT_EQ(lines.at(1), "** This is the structure file for the database\r");
  EXPECT_TRUE(script.endsWith("** Note here that the indentation and spacings are for clarity only\r\n"));
  EXPECT_TRUE(script.contains("DefineFile('PASTA')\r\n"));
  EXPECT_TRUE(script.contains("Description('Pastas do sistema')\r\n"));
  EXPECT_TRUE(script.contains("DefineTag('PRIMARYKEY', 'CODPASTA', '.not. Deleted()', true, false);\r\n"));
  EXPECT_TRUE(script.contains("DefineField('CODPASTA', 'N', 4, 0);\r\n"));
  EXPECT_TRUE(script.contains("DefineTag('PRIMARYKEY', 'CodRecorte', '.not. Deleted()', true, true);"));
  EXPECT_TRUE(script.contains("DefineField('TRAMITA', 'M', 10, 0);"));

  // Starts below any real offset; a table missing from the script gives indexOf -1 and fails the
  // first comparison, and a table out of order fails because its offset is not past the previous
  // one.
  qsizetype last = -1;
  for (const char* name : {"PASTA", "PROCESSO", "AGENDA", "PROCSCLIENTE", "CLIENTES", "CCORRENTE", "PUSHAUX",
                           "LINKS", "RECORTE", "INTIMACAO"}) {
    const qsizetype at = script.indexOf(QByteArray("DefineFile('") + name + "')");
    EXPECT_GT(at, last) << name;
    last = at;
  }

  // parse() returns a map keyed by table name, so the ten entries prove each DefineFile produced a
  // distinct table.
  const auto tables = StructureFile::parse(script);
  ASSERT_EQ(tables.size(), 10u);
  for (const TableSpec& spec : TableDefinitions::all()) {
    const auto it = tables.find(QLatin1String(spec.name));
    ASSERT_NE(it, tables.end()) << spec.name;
    EXPECT_TRUE(sameFields(it->second, spec.structure)) << spec.name;
    EXPECT_TRUE(sameTags(it->second, spec.structure)) << spec.name;
  }
}

TEST(StructureFile, ReadsQuotesAndRefusesBrokenStatements)
{
  // The input uses LF endings, a blank line and indentation; inside a quoted string a doubled
  // quote stands for one quote, so 'A+''b''' reads as A+'b', and the lowercase type letter comes
  // back uppercased.
  const auto tables = StructureFile::parse(
      "** 6100\n\nDefineFile('X')\n  DefineTag('T', 'A+''b''', '', false, false);\n  DefineField('A', 'c', 3, 0);\n");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables.at(QStringLiteral("X")).tags.at(0).expression, "A+'b'");
  EXPECT_EQ(tables.at(QStringLiteral("X")).fields.at(0).type, 'C');
  // Each input breaks one rule: a field before any DefineFile, a non-numeric length, a flag that
  // is neither true nor false, an unknown statement, and an unterminated string; each must throw
  // core::Error.
  for (const char* bad : {"DefineField('A', 'C', 3, 0);\n", "DefineFile('X')\nDefineField('A', 'C', x, 0);\n",
                          "DefineFile('X')\nDefineTag('T', 'A', '', maybe, false);\n",
                          "DefineFile('X')\nSomething('A');\n", "DefineFile('X\n"})
    EXPECT_THROW(StructureFile::parse(bad), core::Error) << bad;
}

TEST(StructureFile, VersionLineDecidesTheRewrite)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Stru.db"));
  // A file that does not exist always needs writing.
  EXPECT_TRUE(StructureFile::needsRewrite(path)) << "missing";
  struct Case {
    const char* firstLine;
    bool rewrite;
  };
  // The number on the first line decides: 6100 or above keeps the file, a lower number, a line
  // with no number, or an empty line means rewrite.
  for (const Case& c : {Case{"** 6100", false}, Case{"** 6200", false}, Case{"** 6099", true},
                        Case{"** 5000", true}, Case{"** This is the structure file for the database", true},
                        Case{"", true}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first line varies between cases; the rest is one valid statement.
    f.write(QByteArray(c.firstLine) + "\r\nDefineFile('PASTA')\r\n");
    f.close();
    EXPECT_EQ(StructureFile::needsRewrite(path), c.rewrite) << c.firstLine;
  }
  // After write() the file carries the current version line and reads back as the ten tables.
  StructureFile::write(path);
  EXPECT_FALSE(StructureFile::needsRewrite(path));
  EXPECT_EQ(StructureFile::read(path).size(), 10u);
}

}  // namespace
