// Behaviour of the table layer: positioning, seeks, edits with index upkeep,
// unique tags, memos, shared users, maintenance and damaged files.
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "dbftestutil.h"
#include "xbase/dbfvalue.h"

using namespace xbase;
using dbftest::TempDir;
using dbftest::errorOf;

namespace {

TableDef peopleDef() {
  return {{{"CODE", 'N', 6, 0}, {"NAME", 'C', 20, 0}, {"WHEN", 'D', 8, 0}, {"NOTE", 'M', 10, 0},
           {"OK", 'L', 1, 0}},
          {{"PK", "CODE", ".not. Deleted()", true, false},
           {"BYNAME", "Upper(Name)", ".not. Deleted()", false, false},
           {"BYDATE", "WHEN", ".not. Deleted()", false, true}}};
}

struct Person {
  int code;
  const char* name;
  const char* when;
};

const Person kPeople[] = {
    {10, "carla", "20240105"}, {20, "Bruno", "20240103"}, {30, "ana", "20240110"},
    {40, "Diego", "20240101"}, {50, "anabela", "20240103"}, {60, "Edu", ""},
    {70, "Fabio", "20240120"}, {80, "gil", "20240107"},
};

void addPerson(Table& t, const Person& p, const std::string& note = "") {
  t.append();
  t.setNumber("CODE", p.code);
  t.setText("NAME", p.name);
  t.setDate("WHEN", p.when);
  if (!note.empty()) t.setMemo("NOTE", note);
  t.post();
}

Table makePeople(const std::string& path, const TableOptions& options = TableOptions::exclusiveUse()) {
  {
    Table t = Table::create(path, peopleDef());
    for (const Person& p : kPeople) addPerson(t, p, std::string("note of ") + p.name);
    t.close();
  }
  return Table::open(path, options);
}

std::vector<uint32_t> walk(Table& t) {
  std::vector<uint32_t> out;
  for (bool ok = t.top(); ok; ok = t.skip()) out.push_back(t.recno());
  return out;
}

std::vector<uint32_t> walkBack(Table& t) {
  std::vector<uint32_t> out;
  for (bool ok = t.bottom(); ok; ok = t.skip(-1)) out.push_back(t.recno());
  return out;
}

using R = std::vector<uint32_t>;

}  // namespace

TEST(Table, WalksTagsAndPhysicalOrderPassingOverDeletedRecords) {
  TempDir dir;
  Table t = makePeople(dir / "people.dbf");
  EXPECT_EQ(walk(t), (R{1, 2, 3, 4, 5, 6, 7, 8}));
  t.go(4);
  t.deleteRecord();
  EXPECT_EQ(t.recno(), 4u);  // stays on the deleted record
  EXPECT_TRUE(t.deleted());
  EXPECT_EQ(walk(t), (R{1, 2, 3, 5, 6, 7, 8}));
  EXPECT_EQ(walkBack(t), (R{8, 7, 6, 5, 3, 2, 1}));
  t.setShowDeleted(true);
  EXPECT_EQ(walk(t).size(), 8u);
  t.setShowDeleted(false);

  t.selectTag("byname");
  EXPECT_EQ(t.selectedTag(), "BYNAME");
  EXPECT_EQ(walk(t), (R{3, 5, 2, 1, 6, 7, 8}));  // ANA ANABELA BRUNO CARLA EDU FABIO GIL
  EXPECT_EQ(walkBack(t), (R{8, 7, 6, 1, 2, 5, 3}));
  t.selectTag("BYDATE");  // descending; the blank date sorts first, so it comes last
  EXPECT_EQ(walk(t), (R{7, 3, 8, 1, 5, 2, 6}));

  // Multi-step skips, eof and bof.
  t.selectTag("BYNAME");
  ASSERT_TRUE(t.top());
  EXPECT_TRUE(t.skip(3));
  EXPECT_EQ(t.recno(), 1u);
  EXPECT_TRUE(t.skip(-2));
  EXPECT_EQ(t.recno(), 5u);
  EXPECT_FALSE(t.skip(-5));
  EXPECT_TRUE(t.bof());
  EXPECT_EQ(t.recno(), 3u);  // bof sits on the first record
  EXPECT_FALSE(t.skip(100));
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(t.recno(), 0u);
  EXPECT_EQ(t.text("NAME"), "");  // a blank record at eof
  EXPECT_TRUE(t.skip(-1));
  EXPECT_EQ(t.recno(), 8u);

  // go() reaches a deleted record; skipping goes on in tag order from there.
  t.go(4);
  EXPECT_TRUE(t.skip());
  EXPECT_EQ(t.recno(), 6u);  // DIEGO would sit between CARLA and EDU
  t.go(4);
  EXPECT_TRUE(t.skip(-1));
  EXPECT_EQ(t.recno(), 1u);

  // Filters: a hook and an expression.
  t.setFilter([](Table& tb) { return tb.number("CODE") >= 50; });
  EXPECT_EQ(walk(t), (R{5, 6, 7, 8}));
  t.setFilter(nullptr);
  t.setFilterExpression("CODE < 30 .OR. NAME = 'gil'");
  EXPECT_EQ(walk(t), (R{2, 1, 8}));
  t.setFilterExpression("");
  EXPECT_EQ(walk(t).size(), 7u);
}

TEST(Table, SeeksExactPartialNumericAndDateKeys) {
  TempDir dir;
  Table t = makePeople(dir / "people.dbf");
  EXPECT_THROW(t.seek("X"), Error);  // no tag selected
  t.selectTag("BYNAME");
  EXPECT_EQ(t.seek("ANA"), SeekResult::Found);
  EXPECT_EQ(t.recno(), 3u);
  EXPECT_EQ(t.seek("ANAB", true), SeekResult::Found);
  EXPECT_EQ(t.recno(), 5u);
  EXPECT_EQ(t.seek("ANAB"), SeekResult::After);  // exact: "ANAB" + blanks is not there
  EXPECT_EQ(t.recno(), 5u);                      // positioned on what follows: ANABELA
  EXPECT_EQ(t.seek("C", true), SeekResult::Found);
  EXPECT_EQ(t.text("NAME"), "carla");
  EXPECT_TRUE(t.skip());
  EXPECT_EQ(t.text("NAME"), "Diego");  // skip walks on from the seek
  EXPECT_EQ(t.seek("ZZZ", true), SeekResult::Eof);
  EXPECT_TRUE(t.eof());

  t.selectTag("PK");
  EXPECT_EQ(t.seekNumber(40), SeekResult::Found);
  EXPECT_EQ(t.text("NAME"), "Diego");
  EXPECT_EQ(t.seekNumber(41), SeekResult::After);
  EXPECT_EQ(t.number("CODE"), 50);

  t.selectTag("BYDATE");  // descending: "after" means an older date
  EXPECT_EQ(t.seekDate("20240103"), SeekResult::Found);
  EXPECT_EQ(t.recno(), 5u);  // equal keys walk backwards: record 5 before 2
  EXPECT_TRUE(t.skip());
  EXPECT_EQ(t.recno(), 2u);
  EXPECT_EQ(t.seekDate("20240104"), SeekResult::After);
  EXPECT_EQ(t.recno(), 5u);
  EXPECT_EQ(t.seekDate(""), SeekResult::Found);  // the blank date
  EXPECT_EQ(t.recno(), 6u);
}

TEST(Table, EditsMoveKeysAndKeepEveryTagRight) {
  TempDir dir;
  Table t = makePeople(dir / "people.dbf");
  t.selectTag("BYNAME");
  ASSERT_EQ(t.seek("BRUNO"), SeekResult::Found);
  t.edit();
  t.setText("NAME", "Zeca");
  t.setNumber("CODE", 99);
  EXPECT_EQ(t.state(), Table::State::Edit);
  t.post();
  EXPECT_EQ(t.recno(), 2u);
  EXPECT_FALSE(t.skip());  // ZECA is now the last name
  EXPECT_EQ(walk(t), (R{3, 5, 1, 4, 6, 7, 8, 2}));
  t.selectTag("PK");
  EXPECT_EQ(t.seekNumber(20), SeekResult::After);
  EXPECT_EQ(t.seekNumber(99), SeekResult::Found);

  // Cancel leaves the record as it was; moving posts a pending change.
  t.setText("NAME", "nobody");
  t.cancel();
  EXPECT_EQ(t.text("NAME"), "Zeca");
  t.setText("NAME", "Yara");
  t.top();
  t.selectTag("BYNAME");
  EXPECT_EQ(t.seek("YARA"), SeekResult::Found);

  // A deleted record leaves every tag; recalling brings it back.
  t.deleteRecord();
  EXPECT_EQ(t.seek("YARA"), SeekResult::Eof);
  t.go(2);
  t.recall();
  EXPECT_EQ(t.seek("YARA"), SeekResult::Found);
  EXPECT_TRUE(t.check().empty());
}

TEST(Table, UniqueTagsRefuseOrDropDuplicates) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  {
    Table t = makePeople(path);
    t.append();
    t.setNumber("CODE", 30);
    t.setText("NAME", "another");
    std::string msg = errorOf([&] { t.post(); });
    EXPECT_NE(msg.find("Unique"), std::string::npos) << msg;
    EXPECT_EQ(t.state(), Table::State::Append);  // still there to be corrected
    t.setNumber("CODE", 31);
    EXPECT_TRUE(t.post());
    EXPECT_EQ(t.recordCount(), 9u);

    // An edit to an existing key fails and changes nothing on disk.
    t.go(1);
    t.setNumber("CODE", 20);
    msg = errorOf([&] { t.post(); });
    EXPECT_NE(msg.find("Unique"), std::string::npos) << msg;
    t.cancel();
    EXPECT_EQ(t.number("CODE"), 10);
    EXPECT_TRUE(t.check().empty());

    // A deleted record's key may be used again; recalling it then clashes.
    t.go(3);
    t.deleteRecord();
    addPerson(t, {30, "ana again", "20240301"});
    t.go(3);
    msg = errorOf([&] { t.recall(); });
    EXPECT_NE(msg.find("Unique"), std::string::npos) << msg;
    t.cancel();
    EXPECT_TRUE(t.deleted());
    EXPECT_TRUE(t.check().empty());
  }
  TableOptions drop;
  drop.exclusive = true;
  drop.dropDuplicates = true;
  Table t = Table::open(path, drop);
  t.go(5);
  t.append();
  t.setNumber("CODE", 40);
  t.setText("NAME", "dup");
  EXPECT_FALSE(t.post());
  EXPECT_EQ(t.recordCount(), 10u);
  EXPECT_EQ(t.recno(), 5u);  // back where it was
  EXPECT_EQ(t.state(), Table::State::Browse);
  EXPECT_TRUE(t.check().empty());
}

TEST(Table, MemosAreWrittenReadAndReplaced) {
  TempDir dir;
  Table t = makePeople(dir / "people.dbf");
  t.go(2);
  EXPECT_EQ(t.memo("NOTE"), "note of Bruno");
  t.setMemo("NOTE", std::string(5000, 'x'));
  EXPECT_EQ(t.memo("NOTE"), std::string(5000, 'x'));  // pending text reads back
  t.post();
  t.setMemo("NOTE", "short again");
  t.post();
  t.setBlank(t.field("NOTE"));
  t.post();
  EXPECT_EQ(t.memo("NOTE"), "");
  EXPECT_EQ(DbfValue::memoBlock(t.fields()[3], t.record()), 0u);
  t.go(3);
  EXPECT_EQ(t.memo("NOTE"), "note of ana");
  EXPECT_THROW(t.memo("NAME"), Error);
  EXPECT_EQ(t.memoBlockSize(), 512u);
}

TEST(Table, SharedUsersKeepEachOthersChanges) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  TableOptions shared;
  shared.locks = {2, 10};
  Table a = Table::open(path, shared);
  Table b = Table::open(path, shared);

  // Both change the same record, different fields: both changes stay.
  a.go(1);
  b.go(1);
  a.setText("NAME", "Carla Maria");
  b.setLogical("OK", true);
  b.setMemo("NOTE", "b was here");
  a.post();
  b.post();
  Table c = Table::open(path, shared);
  c.go(1);
  EXPECT_EQ(c.text("NAME"), "Carla Maria");
  EXPECT_EQ(c.logical("OK"), true);
  EXPECT_EQ(c.memo("NOTE"), "b was here");

  // One appends, the other sees it at once.
  addPerson(a, {90, "Helena", "20240202"});
  EXPECT_EQ(b.recordCount(), 9u);
  b.selectTag("BYNAME");
  EXPECT_EQ(b.seek("HELENA"), SeekResult::Found);
  EXPECT_EQ(b.recno(), 9u);
  b.selectTag("PK");
  EXPECT_EQ(b.seekNumber(90), SeekResult::Found);

  // A held record lock makes the other's post fail, then succeed.
  b.lockRecord();
  a.go(9);
  a.setText("NAME", "Helena B");
  std::string msg = errorOf([&] { a.post(); });
  EXPECT_NE(msg.find("locked by another user"), std::string::npos) << msg;
  b.unlockRecord();
  EXPECT_TRUE(a.post());
  EXPECT_EQ(b.text("NAME"), "Helena B");  // a browse read sees the new value
  EXPECT_TRUE(c.check().empty());
}

TEST(Table, OpenModesExcludeEachOther) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  TableOptions quick;
  quick.locks = {1, 0};
  Table shared = Table::open(path, quick);
  TableOptions ex = quick;
  ex.exclusive = true;
  std::string msg = errorOf([&] { Table::open(path, ex); });
  EXPECT_NE(msg.find("locked by another user"), std::string::npos) << msg;
  shared.close();
  Table exclusive = Table::open(path, ex);
  msg = errorOf([&] { Table::open(path, quick); });
  EXPECT_NE(msg.find("open exclusively"), std::string::npos) << msg;
}

TEST(Table, MissingIndexFilesAndTagsAreReportedAndRebuilt) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  dbftest::fs::remove(dir / "people.cdx");
  std::string msg = errorOf([&] { Table::open(path); });
  EXPECT_EQ(msg.rfind("The Index file ", 0), 0u) << msg;
  EXPECT_EQ(msg.find("Error opening:"), std::string::npos) << msg;

  TableOptions noIndex;
  noIndex.exclusive = true;
  noIndex.openIndex = false;
  {
    Table t = Table::open(path, noIndex);
    EXPECT_FALSE(t.hasIndex());
    t.createIndex(peopleDef().tags);
    t.close();
  }
  Table t = Table::open(path);
  t.selectTag("PK");
  EXPECT_EQ(t.seekNumber(70), SeekResult::Found);
  msg = errorOf([&] { t.selectTag("IXPARTEB"); });
  EXPECT_NE(msg.find("not found"), std::string::npos) << msg;
  EXPECT_TRUE(t.check().empty());

  msg = errorOf([&] { Table::open(dir / "none.dbf"); });
  EXPECT_EQ(msg.rfind("Error opening: ", 0), 0u) << msg;
}

TEST(Table, ReindexMendsARecordAppendedBehindTheIndex) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  {
    // Another program appends a record without touching the index.
    DbfFile dbf = DbfFile::open(path, File::Mode::ReadWrite);
    std::vector<char> rec(dbf.recordLength());
    dbf.blankRecord(rec.data());
    DbfValue::setNumber(dbf.fields()[0], rec.data(), 77);
    DbfValue::setText(dbf.fields()[1], rec.data(), "outsider");
    dbf.appendRecord(rec.data());
  }
  Table t = Table::open(path, TableOptions::exclusiveUse());
  auto problems = t.check();
  ASSERT_EQ(problems.size(), 3u);  // one per tag
  EXPECT_NE(problems[0].find("record 9 is missing from the tag"), std::string::npos) << problems[0];
  t.reindex();
  EXPECT_TRUE(t.check().empty());
  t.selectTag("BYNAME");
  EXPECT_EQ(t.seek("OUTSIDER"), SeekResult::Found);
}

TEST(Table, PackRemovesDeletedRecordsAndOrphanedMemoBlocks) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  Table t = makePeople(path);
  for (uint32_t r : {2u, 5u, 7u}) {
    t.go(r);
    t.deleteRecord();
  }
  t.go(1);
  t.setMemo("NOTE", std::string(3000, 'a'));  // moves: its old block is orphaned
  t.post();
  t.flush();
  auto before = dbftest::fs::file_size(dir / "people.fpt");
  t.pack();
  EXPECT_EQ(t.recordCount(), 5u);
  EXPECT_EQ(walk(t), (R{1, 2, 3, 4, 5}));
  t.go(1);
  EXPECT_EQ(t.memo("NOTE"), std::string(3000, 'a'));
  t.go(2);
  EXPECT_EQ(t.text("NAME"), "ana");
  EXPECT_EQ(t.memo("NOTE"), "note of ana");
  t.selectTag("BYNAME");
  EXPECT_EQ(walk(t).size(), 5u);
  EXPECT_TRUE(t.check().empty());
  t.close();
  // 512 header + 6 blocks for the long memo + one block for each other memo.
  EXPECT_EQ(dbftest::fs::file_size(dir / "people.fpt"), 512u * (1 + 6 + 4));
  EXPECT_LT(dbftest::fs::file_size(dir / "people.fpt"), before);
  EXPECT_EQ(dbftest::fs::file_size(path), 32u + 5 * 32 + 1 + 263 + 5u * 40);
  Table shared = Table::open(path);
  EXPECT_NE(errorOf([&] { shared.pack(); }).find("exclusively"), std::string::npos);
}

// A pack's switch of files interrupted at each of its steps: the next open
// finds the old table or the packed one, whole, and no file of the switch
// is left behind.
TEST(Table, AnInterruptedPackIsFinishedOrUndoneAtTheNextOpen) {
  TempDir dir;
  const std::string path = dir / "people.dbf";
  const char* exts[] = {"dbf", "fpt", "cdx"};
  std::map<std::string, std::string> oldSet, newSet;
  {
    Table t = makePeople(path);
    t.go(2);
    t.deleteRecord();
    t.close();
  }
  for (const char* e : exts) oldSet[e] = dbftest::readFile(dir / (std::string("people.") + e));
  {
    Table t = Table::open(path, TableOptions::exclusiveUse());
    t.pack();
    t.close();
  }
  for (const char* e : exts) newSet[e] = dbftest::readFile(dir / (std::string("people.") + e));
  ASSERT_NE(oldSet["dbf"], newSet["dbf"]);
  const std::string record =
      "xbase table switch 1\nrename\tpeople.dbf.new.fpt\tpeople.fpt\n"
      "rename\tpeople.dbf.new.cdx\tpeople.cdx\nrename\tpeople.dbf.new.dbf\tpeople.dbf\nend\n";
  const struct Case {
    const char* what;
    std::vector<std::string> renamed;  // new files already in place
    bool staged;                       // the other new files under their staged names
    std::string record;
    bool packed;                       // what the open must find
  } cases[] = {
      {"killed while building the new files", {}, false, "", false},
      {"killed writing the record", {}, true, record.substr(0, 50), false},
      {"record written, nothing renamed", {}, true, record, true},
      {"memo file renamed", {"fpt"}, true, record, true},
      {"memo and index files renamed", {"fpt", "cdx"}, true, record, true},
      {"every file renamed, record left", {"fpt", "cdx", "dbf"}, true, record, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* e : exts) {
      const bool renamed = std::find(c.renamed.begin(), c.renamed.end(), e) != c.renamed.end();
      dbftest::writeFile(dir / (std::string("people.") + e), renamed ? newSet[e] : oldSet[e]);
      const std::string staged = dir / (std::string("people.dbf.new.") + e);
      if (!renamed && c.staged) dbftest::writeFile(staged, newSet[e]);
      if (!c.staged && std::string(e) == "dbf") dbftest::writeFile(staged, newSet[e].substr(0, 100));
    }
    if (!c.record.empty()) dbftest::writeFile(dir / "people.dbf.switch", c.record);

    Table t = Table::open(path);
    EXPECT_EQ(t.recordCount(), c.packed ? 7u : 8u);
    EXPECT_TRUE(t.check().empty());
    t.selectTag("PK");
    ASSERT_EQ(t.seekNumber(30), SeekResult::Found);
    EXPECT_EQ(t.memo("NOTE"), "note of ana");
    t.close();
    for (const char* e : exts)
      EXPECT_TRUE(dbftest::readFile(dir / (std::string("people.") + e)) == (c.packed ? newSet[e] : oldSet[e])) << e;
    for (const auto& entry : dbftest::fs::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find("people.dbf."), std::string::npos) << entry.path();
  }
}

TEST(Table, PackCanLeaveTheMemoFileAsItIs) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  Table t = makePeople(path);
  t.go(2);
  t.deleteRecord();
  t.flush();
  const std::string memoBefore = dbftest::readFile(dir / "people.fpt");
  t.pack(false);
  EXPECT_EQ(t.recordCount(), 7u);
  t.go(2);
  EXPECT_EQ(t.memo("NOTE"), "note of ana");
  EXPECT_TRUE(t.check().empty());
  t.close();
  EXPECT_TRUE(dbftest::readFile(dir / "people.fpt") == memoBefore);
}

TEST(Table, RestructureKeepsDataByFieldName) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  TableDef def;
  def.fields = {{"NAME", 'C', 30, 0},     // wider, moved first
                {"CODE", 'C', 6, 0},      // number -> text
                {"WHEN", 'D', 8, 0},
                {"NOTE", 'M', 10, 0},
                {"EXTRA", 'N', 5, 2}};    // new; OK is dropped
  def.tags = {{"PK", "CODE", ".not. Deleted()", true, false},
              {"BYNAME", "Upper(Name)", ".not. Deleted()", false, false}};
  EXPECT_TRUE(Table::compareStructure(path, def).fields);
  EXPECT_TRUE(Table::compareStructure(path, def).tags);
  EXPECT_FALSE(Table::compareStructure(path, peopleDef()).any());
  TableDef broken = def;
  broken.tags.push_back({"BAD", "Upper(OK)", "", false, false});  // OK is gone
  EXPECT_THROW(Table::restructure(path, broken), Error);
  EXPECT_FALSE(Table::compareStructure(path, peopleDef()).any());  // untouched
  EXPECT_FALSE(dbftest::fs::exists(path + ".rst.dbf"));
  {
    Table t = Table::open(path, TableOptions::exclusiveUse());
    t.go(3);
    t.deleteRecord();
  }
  Table::restructure(path, def);
  EXPECT_FALSE(Table::compareStructure(path, def).any());
  Table t = Table::open(path);
  EXPECT_EQ(t.recordCount(), 8u);
  t.go(1);
  EXPECT_EQ(t.text("NAME"), "carla");
  EXPECT_EQ(t.text("CODE"), "10");
  EXPECT_EQ(t.date("WHEN"), "20240105");
  EXPECT_EQ(t.memo("NOTE"), "note of carla");
  EXPECT_TRUE(t.isBlank(t.field("EXTRA")));
  EXPECT_EQ(t.fieldIndex("OK"), -1);
  t.go(3);
  EXPECT_TRUE(t.deleted());
  t.selectTag("PK");
  EXPECT_EQ(t.seek("40"), SeekResult::Found);
  EXPECT_EQ(t.text("NAME"), "Diego");
  EXPECT_FALSE(t.hasTag("BYDATE"));
  EXPECT_TRUE(t.check().empty());
}

// A header that claims far more records than the file holds (0xFFFFFFF0)
// sizes nothing: rebuilding the index says the file is short, it does not
// try to allocate for the claim.
TEST(Table, HugeRecordCountInTheHeaderGivesAReadError) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  std::string dbf = dbftest::readFile(path);
  dbf[4] = char(0xF0);
  dbf[5] = dbf[6] = dbf[7] = char(0xFF);
  dbftest::writeFile(path, dbf);
  Table t = Table::open(path, TableOptions::exclusiveUse());
  const std::string msg = errorOf([&] { t.reindex(); });
  EXPECT_NE(msg.find("beyond the end of the file"), std::string::npos) << msg;
}

// The check reads every memo pointer: one into the free space after the
// last memo, or onto bytes that are no memo, is damage even though the
// bytes there can be read.
TEST(Table, CheckFindsMemoPointersOutsideTheMemos) {
  const struct Case {
    const char* what;
    std::function<void(std::string& fpt)> damage;
    const char* expected;
  } cases[] = {
      {"next free block set back over the last memos",
       [](std::string& f) { f[3] = char(f[3] - 3); }, "lies in the free space after the last memo"},
      {"a memo's header overwritten",
       [](std::string& f) { f.replace(512 * 3, 4, "\xDE\xAD\xBE\xEF"); }, "has no memo header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    makePeople(dir / "people.dbf").close();
    std::string fpt = dbftest::readFile(dir / "people.fpt");
    c.damage(fpt);
    dbftest::writeFile(dir / "people.fpt", fpt);
    Table t = Table::open(dir / "people.dbf");
    const std::vector<std::string> problems = t.check();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(c.expected), std::string::npos) << problems.front();
  }
}

TEST(Table, DamagedFilesGiveErrorsNotCrashes) {
  TempDir dir;
  std::string path = dir / "people.dbf";
  makePeople(path).close();
  const std::string dbf = dbftest::readFile(path);
  const std::string cdx = dbftest::readFile(dir / "people.cdx");
  const std::string fpt = dbftest::readFile(dir / "people.fpt");

  // A table cut in the middle of its records.
  dbftest::writeFile(path, dbf.substr(0, dbf.size() - 60));
  {
    Table t = Table::open(path);
    auto problems = t.check();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("the header counts 8 records but the file holds 6"), std::string::npos)
        << problems[0];
    std::string msg = errorOf([&] { t.go(8); t.text("NAME"); });
    EXPECT_NE(msg.find("reading file"), std::string::npos) << msg;
  }
  dbftest::writeFile(path, dbf.substr(0, 100));  // cut inside the header
  EXPECT_NE(errorOf([&] { Table::open(path); }).find("reading file"), std::string::npos);
  dbftest::writeFile(path, dbf);

  // A memo pointer past the end of the memo file.
  {
    std::string bad = dbf;
    const size_t rec2 = 32 + 5 * 32 + 1 + 263 + 40;  // record 2
    const size_t noteOffset = 1 + 6 + 20 + 8;
    bad[rec2 + noteOffset] = char(0x40);
    bad[rec2 + noteOffset + 1] = char(0x42);
    dbftest::writeFile(path, bad);
    Table t = Table::open(path);
    t.go(2);
    std::string msg = errorOf([&] { t.memo("NOTE"); });
    EXPECT_NE(msg.find("reading file"), std::string::npos) << msg;
    auto problems = t.check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("record 2 field NOTE"), std::string::npos) << problems[0];
    dbftest::writeFile(path, dbf);
  }

  // Garbage on every page of the index in turn: opening, walking each tag,
  // seeking and checking either work or throw Error.
  for (size_t page = 0; page < cdx.size() / 512; ++page) {
    std::string bad = cdx;
    for (size_t i = 0; i < 512; ++i) bad[page * 512 + i] = char((i * 167 + page * 31 + 7) & 0xFF);
    dbftest::writeFile(dir / "people.cdx", bad);
    try {
      Table t = Table::open(path);
      for (const TagInfo& tag : t.tags()) {
        try {
          t.selectTag(tag.name);
          for (bool ok = t.top(); ok; ok = t.skip()) {
          }
          t.seek("A", true);
        } catch (const Error&) {
        }
      }
      t.selectTag("");
      auto problems = t.check();
      // Page 1 is the tag directory's expression pool, which nothing reads.
      if (page != 1) {
        EXPECT_FALSE(problems.empty()) << "page " << page;
      }
    } catch (const Error& e) {
      SUCCEED() << e.what();
    }
  }
  dbftest::writeFile(dir / "people.cdx", cdx);
  (void)fpt;
}

TEST(Table, RepairsTheStoredRecordCount) {
  TempDir dir;
  dbftest::copyTable("installation-damaged/dados", "processo", dir.path());
  auto [before, after] = Table::repairRecordCount(dir / "processo.dbf");
  EXPECT_EQ(before, 403u);
  EXPECT_EQ(after, 406u);
  Table t = Table::open(dir / "processo.dbf");
  EXPECT_EQ(t.recordCount(), 406u);
  t.selectTag("PRIMARYKEY");
  ASSERT_EQ(t.seek("   9  35PJ.6665396-39.2021.5.06.0001"), SeekResult::Found);
  EXPECT_EQ(t.recno(), 405u);
  EXPECT_TRUE(t.check().empty());
}
