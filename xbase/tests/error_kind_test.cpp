// Every engine failure carries a kind that callers decide on: one case per
// kind (several where different parts of the engine raise it), each
// provoking the failure for real and checking kind() and the message's
// leading words, which the log and support still read.
#include "xbase/error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "dbftestutil.h"
#include "xbase/expression.h"
#include "xbase/file.h"
#include "xbase/table.h"

using namespace xbase;
using dbftest::TempDir;

namespace xbase {
void PrintTo(ErrorKind kind, std::ostream* os) { *os << "ErrorKind " << int(kind); }
}  // namespace xbase

namespace {

TableDef peopleDef() {
  return {{{"CODE", 'N', 6, 0}, {"NAME", 'C', 20, 0}, {"NOTE", 'M', 10, 0}},
          {{"PK", "CODE", "", true, false}, {"BYNAME", "Upper(Name)", "", false, false}}};
}

// A table of two people (codes 1 and 2) at dir/people.dbf, closed.
std::string makePeople(const TempDir& dir) {
  const std::string path = dir / "people.dbf";
  Table t = Table::create(path, peopleDef());
  for (int code : {1, 2}) {
    t.append();
    t.setNumber("CODE", code);
    t.setText("NAME", "person " + std::to_string(code));
    t.setMemo("NOTE", "note");
    t.post();
  }
  t.close();
  return path;
}

TableOptions quickLocks(bool exclusive) {
  TableOptions o;
  o.exclusive = exclusive;
  o.locks.attempts = 1;
  o.locks.delayMs = 0;
  return o;
}

// Overwrites `bytes` at `offset` of the file at `path`.
void patch(const std::string& path, size_t offset, const std::string& bytes) {
  std::string all = dbftest::readFile(path);
  all.replace(offset, bytes.size(), bytes);
  dbftest::writeFile(path, all);
}

struct Case {
  const char* name;
  ErrorKind kind;
  const char* messageStart;  // the message's first words, or "" to skip
  std::function<void(const TempDir&)> provoke;
};

const Case kCases[] = {
    {"missing table", ErrorKind::CannotOpen, "Error opening: ",
     [](const TempDir& dir) { Table::open(dir / "missing.dbf"); }},
    {"a folder opened as a file", ErrorKind::CannotOpen, "Error opening: ",
     [](const TempDir& dir) { File::open(dir.path(), File::Mode::ReadOnly); }},
    {"file created in a missing folder", ErrorKind::CannotOpen, "Error creating file ",
     [](const TempDir& dir) { File::create(dir / "no/such/folder.dbf"); }},
    {"table header cut short", ErrorKind::ReadFailed, "Error reading file ",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       std::filesystem::resize_file(path, 20);
       Table::open(path);
     }},
    {"read past the end of a file", ErrorKind::ReadFailed, "Error reading file ",
     [](const TempDir& dir) {
       File f = File::create(dir / "short.bin");
       f.writeAt(0, "abc", 3);
       char buf[8];
       f.readExact(0, buf, sizeof buf);
     }},
    {"memo file header cut short", ErrorKind::ReadFailed, "Error reading file ",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       std::filesystem::resize_file(dir / "people.fpt", 10);
       Table::open(path);
     }},
    {"failed write", ErrorKind::Io, "Error writing file ",
     [](const TempDir& dir) {
       File f = File::create(dir / "f.bin");
       f.setFaultPlan({1, 0});
       f.writeAt(0, "abc", 3);
     }},
    {"rename of a missing file", ErrorKind::Io, "Error renaming file ",
     [](const TempDir& dir) { File::rename(dir / "a.bin", dir / "b.bin"); }},
    {"table open exclusively elsewhere", ErrorKind::Locked, "Table ",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       Table first = Table::open(path, quickLocks(true));
       Table::open(path, quickLocks(false));
     }},
    {"missing tag", ErrorKind::NotFound, "Tag NOPE not found in ",
     [](const TempDir& dir) {
       Table t = Table::open(makePeople(dir));
       t.selectTag("nope");
     }},
    {"missing field", ErrorKind::NotFound, "Field NOPE not found in ",
     [](const TempDir& dir) {
       Table t = Table::open(makePeople(dir));
       t.field("nope");
     }},
    {"second record with a unique key", ErrorKind::UniqueKey, "Unique key violation: ",
     [](const TempDir& dir) {
       Table t = Table::open(makePeople(dir), TableOptions::exclusiveUse());
       t.append();
       t.setNumber("CODE", 2);
       t.post();
     }},
    {"missing structural index", ErrorKind::DamagedIndex, "The Index file ",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       std::filesystem::remove(dir / "people.cdx");
       Table::open(path);
     }},
    {"index cut to its header", ErrorKind::DamagedIndex, "The Index file is corrupted: ",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       std::filesystem::resize_file(dir / "people.cdx", 512);
       Table::open(path);
     }},
    {"data file with a bad header", ErrorKind::DamagedData, "",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       patch(path, 10, std::string("\x01\x00", 2));  // record length 1
       Table::open(path);
     }},
    {"memo file with block size 0", ErrorKind::DamagedData, "",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       patch(dir / "people.fpt", 6, std::string("\x00\x00", 2));
       Table::open(path);
     }},
    {"expression that does not compile", ErrorKind::InvalidExpression, "Invalid expression ",
     [](const TempDir&) { Expression::compile("1 +", std::vector<FieldRef>{}); }},
    {"expression of the wrong type", ErrorKind::InvalidExpression, "Expression ",
     [](const TempDir&) {
       Expression e = Expression::compile("'a'", std::vector<FieldRef>{});
       e.evaluateNumber(nullptr, false, 0);
     }},
    {"append on a read-only table", ErrorKind::ReadOnly, "Table ",
     [](const TempDir& dir) {
       TableOptions o;
       o.readOnly = true;
       Table t = Table::open(makePeople(dir), o);
       t.append();
     }},
    {"memo file full", ErrorKind::LimitExceeded, "Memo file ",
     [](const TempDir& dir) {
       const std::string path = makePeople(dir);
       patch(dir / "people.fpt", 0, std::string("\xFF\xFF\xFF\xFF", 4));  // next free block
       Table t = Table::open(path, TableOptions::exclusiveUse());
       t.go(1);
       t.edit();
       t.setMemo("NOTE", std::string(600, 'x'));
       t.post();
     }},
    {"table without fields", ErrorKind::InvalidArgument, "A table needs at least one field",
     [](const TempDir& dir) { Table::create(dir / "empty.dbf", TableDef{}); }},
    {"edit without a current record", ErrorKind::InvalidArgument, "There is no current record",
     [](const TempDir& dir) {
       Table t = Table::open(makePeople(dir), TableOptions::exclusiveUse());
       t.go(3);
       t.edit();
     }},
};

// The kind and message of the engine error `provoke` raises; nullopt when it
// raises none.
std::optional<Error> errorOf(const Case& c, const TempDir& dir) {
  try {
    c.provoke(dir);
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

TEST(ErrorKind, EachFailureCarriesItsKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::optional<Error> e = errorOf(c, dir);
    ASSERT_TRUE(e.has_value()) << "no engine error";
    EXPECT_EQ(e->kind(), c.kind) << e->what();
    EXPECT_EQ(std::string(e->what()).rfind(c.messageStart, 0), 0u) << e->what();
  }
}

TEST(ErrorKind, EveryKindIsProvokedByATableCase) {
  for (ErrorKind kind : {ErrorKind::CannotOpen, ErrorKind::ReadFailed, ErrorKind::Io, ErrorKind::Locked,
                         ErrorKind::NotFound, ErrorKind::UniqueKey, ErrorKind::DamagedIndex,
                         ErrorKind::DamagedData, ErrorKind::InvalidExpression, ErrorKind::ReadOnly,
                         ErrorKind::LimitExceeded, ErrorKind::InvalidArgument}) {
    bool covered = false;
    for (const Case& c : kCases)
      covered = covered || c.kind == kind;
    EXPECT_TRUE(covered) << "kind " << int(kind);
  }
}

TEST(ErrorKind, AWrappedLockFailureKeepsTheKindOfItsCause) {
  // Opening a table held exclusively: the lock failure is reworded but stays
  // Locked; opening exclusively a table open elsewhere likewise.
  TempDir dir;
  const std::string path = makePeople(dir);
  Table shared = Table::open(path, quickLocks(false));
  try {
    Table::open(path, quickLocks(true));
    ADD_FAILURE() << "opened exclusively while open elsewhere";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Locked) << e.what();
    EXPECT_NE(std::string(e.what()).find("it is in use, so it cannot be opened exclusively"), std::string::npos)
        << e.what();
  }
}
