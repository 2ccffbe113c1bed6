// Several processes on the same table files: concurrent appends and edits
// lose nothing, and a writer killed at any moment leaves files that header
// repair and reindex make whole, with every acknowledged post in them.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "dbftestutil.h"
#include "xbase/cdxfile.h"
#include "xbase/table.h"

using namespace xbase;
using dbftest::TempDir;

namespace {

TableDef workDef() {
  return {{{"OWNER", 'N', 2, 0}, {"SEQ", 'N', 7, 0}, {"NAME", 'C', 30, 0}, {"VAL", 'N', 10, 0},
           {"NOTE", 'M', 10, 0}},
          {{"PK", "STR(OWNER,2,0)+STR(SEQ,7,0)", ".not. Deleted()", true, false},
           {"BYNAME", "UPPER(NAME)", ".not. Deleted()", false, false},
           {"BYVAL", "VAL", ".not. Deleted()", false, true}}};
}

std::string pk(int owner, long seq) {
  char b[16];
  std::snprintf(b, sizeof b, "%2d%7ld", owner, seq);
  return b;
}

std::string nameOf(int owner, long seq, int version) {
  return "P" + std::to_string(owner) + " item " + std::to_string(seq) + " v" + std::to_string(version);
}

std::string noteOf(long seq, int version) {
  return "note " + std::to_string(seq) + std::string(size_t(version) * 700, char('a' + seq % 26));
}

// Patient locks: the test is about what survives contention, not about how
// long a user waits.
TableOptions sharedUse() {
  TableOptions o;
  o.locks = {2000, 1};
  return o;
}

void append(Table& t, int owner, long seq, long val) {
  t.append();
  t.setNumber("OWNER", owner);
  t.setNumber("SEQ", double(seq));
  t.setText("NAME", nameOf(owner, seq, 0));
  t.setNumber("VAL", double(val));
  t.setMemo("NOTE", noteOf(seq, 0));
  t.post();
}

// One of the two concurrent users: 5 000 appends; every 5th step renames an
// earlier record of its own (its keys move) and grows its memo; every 10th
// step adds one to the shared counter record under its record lock.
int concurrentUser(const std::string& path, int owner) {
  try {
    Table t = Table::open(path, sharedUse());
    for (long s = 1; s <= 5000; ++s) {
      append(t, owner, s, s);
      if (s % 5 == 0) {
        t.selectTag("PK");
        if (t.seek(pk(owner, s - 3)) != SeekResult::Found) return 10;
        t.edit();
        t.setText("NAME", nameOf(owner, s - 3, 1));
        t.setMemo("NOTE", noteOf(s - 3, 1));
        t.post();
        t.selectTag("");
      }
      if (s % 10 == 0) {
        if (!t.go(1)) return 11;
        t.lockRecord();
        t.edit();
        t.setNumber("VAL", t.number("VAL") + 1);
        t.post();
        t.unlockRecord();
      }
    }
    t.close();
    return 0;
  } catch (const Error& e) {
    std::fprintf(stderr, "user %d: %s\n", owner, e.what());
    return 1;
  }
}

// Opens the table after a crash the way the program does: repair the count,
// rebuild the index (or create it anew when it cannot be opened).
Table reopenAfterCrash(const std::string& path) {
  // What the kill left behind, for the log: the stored count and the faults
  // the index has before it is rebuilt.
  auto counts = Table::repairRecordCount(path);
  std::fprintf(stderr, "count %u -> %u", counts.first, counts.second);
  try {
    Table before = Table::open(path);
    std::fprintf(stderr, ", %zu problems before reindex\n", before.check().size());
  } catch (const Error& e) {
    std::fprintf(stderr, ", %s\n", e.what());
  }
  try {
    Table t = Table::open(path, TableOptions::exclusiveUse());
    t.reindex();
    return t;
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("The Index"), std::string::npos) << e.what();
  }
  TableOptions noIndex = TableOptions::exclusiveUse();
  noIndex.openIndex = false;
  Table t = Table::open(path, noIndex);
  t.createIndex(workDef().tags);
  return t;
}

}  // namespace

TEST(TableShared, TwoProcessesAppendAndEditAtOnceWithoutLosingAnything) {
  TempDir dir;
  const std::string path = dir / "work.dbf";
  {
    Table t = Table::create(path, workDef());
    append(t, 0, 0, 0);  // the shared counter
    t.close();
  }
  pid_t pids[2];
  for (int owner = 1; owner <= 2; ++owner) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(concurrentUser(path, owner));
    pids[owner - 1] = pid;
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  Table t = Table::open(path);
  EXPECT_EQ(t.recordCount(), 10001u);
  auto problems = t.check();
  EXPECT_TRUE(problems.empty()) << problems.front();
  t.go(1);
  EXPECT_EQ(t.number("VAL"), 1000);  // 2 users x 500 increments, none lost
  t.selectTag("PK");
  for (int owner = 1; owner <= 2; ++owner) {
    for (long s = 1; s <= 5000; ++s) {
      ASSERT_EQ(t.seek(pk(owner, s)), SeekResult::Found) << owner << "/" << s;
      const int version = (s + 3) % 5 == 0 && s + 3 <= 5000 ? 1 : 0;
      EXPECT_EQ(t.text("NAME"), nameOf(owner, s, version));
      EXPECT_EQ(t.number("VAL"), double(s));
      if (s % 50 == 2) EXPECT_EQ(t.memo("NOTE"), noteOf(s, version));
    }
  }
  t.selectTag("BYNAME");
  EXPECT_EQ(t.seek("P2 ITEM 4997 V1"), SeekResult::Found);
}

TEST(TableShared, AWriterKilledAnywhereLosesNoAcknowledgedPost) {
  TempDir dir;
  const std::string path = dir / "work.dbf";
  Table::create(path, workDef()).close();
  std::mt19937 rng(20241215);
  std::map<long, long> valueAtLeast;  // seq -> lowest VAL it must have
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const long base = long(round) * 100000;
    const long stopAfter = long(rng() % 300) + 1;
    const unsigned extraMicros = unsigned(rng() % 3000);
    const bool exclusive = round % 4 == 3;  // some rounds write through in exclusive mode
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      try {
        TableOptions o = sharedUse();
        if (exclusive) {
          o.exclusive = true;
          o.writeBack = false;  // every post reaches the files before it returns
        }
        Table t = Table::open(path, o);
        t.selectTag("PK");
        for (long n = 1;; ++n) {
          const long seq = base + n;
          append(t, 1, seq, seq);
          long ack[2] = {seq, seq};
          if (write(fds[1], ack, sizeof ack) != sizeof ack) _exit(3);
          if (n % 3 == 0) {  // raise an earlier record's value, key moves
            const long target = base + 1 + long(n * 7919 % n);
            if (t.seek(pk(1, target)) != SeekResult::Found) _exit(4);
            t.setNumber("VAL", double(seq * 10));
            t.setText("NAME", nameOf(1, target, int(n % 7)));
            t.setMemo("NOTE", noteOf(target, int(n % 4)));
            t.post();
            long edit[2] = {target, seq * 10};
            if (write(fds[1], edit, sizeof edit) != sizeof edit) _exit(3);
          }
        }
      } catch (const Error& e) {
        std::fprintf(stderr, "writer: %s\n", e.what());
        _exit(2);
      }
    }
    close(fds[1]);
    long msg[2];
    long acknowledged = 0;
    std::vector<std::pair<long, long>> seen;
    while (acknowledged < stopAfter && read(fds[0], msg, sizeof msg) == sizeof msg) {
      seen.emplace_back(msg[0], msg[1]);
      ++acknowledged;
    }
    usleep(extraMicros);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself: " << status;
    while (read(fds[0], msg, sizeof msg) == sizeof msg) seen.emplace_back(msg[0], msg[1]);
    close(fds[0]);
    for (const auto& [seq, val] : seen) valueAtLeast[seq] = std::max(valueAtLeast[seq], val);

    Table t = reopenAfterCrash(path);
    auto problems = t.check();
    EXPECT_TRUE(problems.empty()) << problems.front();
    t.selectTag("PK");
    for (const auto& [seq, val] : valueAtLeast) {
      ASSERT_EQ(t.seek(pk(1, seq)), SeekResult::Found) << "lost record " << seq;
      EXPECT_GE(t.number("VAL"), double(val)) << "lost edit of " << seq;
      EXPECT_EQ(t.memo("NOTE").substr(0, 5 + std::to_string(seq).size()), "note " + std::to_string(seq));
    }
    t.close();
  }
}

namespace {

struct TagShape {
  uint32_t root = 0;
  int depth = 0;
};

// Every tag's root page and depth as a newcomer reads them from the files.
std::map<std::string, TagShape> tagShapes(const std::string& cdxPath) {
  std::map<std::string, TagShape> out;
  auto cdx = CdxFile::open(cdxPath, File::Mode::ReadOnly);
  cdx->setKeyType("BYVAL", CdxKeyType::Numeric);
  for (const CdxTagInfo& info : cdx->tags()) {
    const CdxTagCheck c = cdx->check(info.def.name);
    EXPECT_TRUE(c.ok()) << info.def.name << ": " << c.problems.front();
    out[info.def.name] = {cdx->tag(info.def.name).root, c.depth};
  }
  return out;
}

// One turn of the other process: `count` appends from `from` on, or, with
// `remove`, deletes of the records from..from+count-1 of owner 1.
int otherTurn(const std::string& path, long from, long count, bool remove) {
  try {
    Table t = Table::open(path, sharedUse());
    t.selectTag("PK");
    for (long seq = from; seq < from + count; ++seq) {
      if (!remove) {
        append(t, 1, seq, seq);
        continue;
      }
      if (t.seek(pk(1, seq)) != SeekResult::Found) return 2;
      t.deleteRecord();
    }
    t.close();
    return 0;
  } catch (const Error& e) {
    std::fprintf(stderr, "other process: %s\n", e.what());
    return 1;
  }
}

}  // namespace

// Engines that hold a table open in shared mode re-read the compound header
// when the change counter moves but keep the tag roots they read at open.
// While another process appends until every root has split several times
// and then deletes until the roots shrink, every tag keeps its root page;
// the holder's edits through its tag land where they belong.
TEST(TableShared, RootsStayInTheirPagesWhileAnotherProcessHoldsTheTable) {
  TempDir dir;
  const std::string path = dir / "work.dbf";
  const std::string cdxPath = dir / "work.cdx";
  {
    Table t = Table::create(path, workDef());
    append(t, 2, 1, 1);  // the holder's own record
    t.close();
  }
  const std::map<std::string, TagShape> first = tagShapes(cdxPath);
  Table holder = Table::open(path, sharedUse());
  holder.selectTag("PK");
  std::map<std::string, int> deepest;
  const long turn = 700, turns = 8;
  for (long step = 0; step < 2 * turns; ++step) {
    SCOPED_TRACE(step);
    const bool remove = step >= turns;
    const long from = 1 + (remove ? step - turns : step) * turn;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(otherTurn(path, from, turn, remove));
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The holder edits its record through the tag; its key moves in BYVAL
    // and BYNAME.
    ASSERT_EQ(holder.seek(pk(2, 1)), SeekResult::Found);
    holder.edit();
    holder.setNumber("VAL", double(step + 1000000));
    holder.setText("NAME", "holder turn " + std::to_string(step));
    holder.post();

    for (const auto& [name, shape] : tagShapes(cdxPath)) {
      EXPECT_EQ(shape.root, first.at(name).root) << name;
      deepest[name] = std::max(deepest[name], shape.depth);
    }
    Table reader = Table::open(path);
    const auto problems = reader.check();
    EXPECT_TRUE(problems.empty()) << problems.front();
    reader.selectTag("BYNAME");
    EXPECT_EQ(reader.seek("HOLDER TURN " + std::to_string(step)), SeekResult::Found);
    EXPECT_EQ(reader.number("VAL"), double(step + 1000000));
    reader.selectTag("BYVAL");
    EXPECT_EQ(reader.seekNumber(double(step + 1000000)), SeekResult::Found);
    EXPECT_EQ(reader.recno(), 1u);
  }
  // Every tag grew at least two levels and shrank back.
  for (const auto& [name, shape] : tagShapes(cdxPath)) {
    EXPECT_GE(deepest[name], 3) << name;
    EXPECT_LT(shape.depth, deepest[name]) << name;
  }
  holder.close();
}

// A table held open with every index page it walked in its cache: after
// another process moved keys (pages split, entries moved between pages) and
// added records, what the holder reads is what the files now say, never a
// page or count it had cached before.
TEST(TableShared, NoCachedPageIsServedAfterAnotherProcessChangedTheFile) {
  TempDir dir;
  const std::string path = dir / "work.dbf";
  {
    Table t = Table::create(path, workDef());
    for (long s = 1; s <= 400; ++s) append(t, 1, s, s);
    t.close();
  }
  Table holder = Table::open(path, sharedUse());
  holder.selectTag("BYNAME");
  long walked = 0;
  for (bool ok = holder.top(); ok && !holder.eof(); ok = holder.skip()) ++walked;
  ASSERT_EQ(walked, 400);

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      Table t = Table::open(path, sharedUse());
      t.selectTag("PK");
      for (long s = 1; s <= 400; s += 2) {  // every other name moves to the end of BYNAME
        if (t.seek(pk(1, s)) != SeekResult::Found) _exit(2);
        t.edit();
        t.setText("NAME", "zz moved " + std::to_string(s));
        t.post();
      }
      for (long s = 401; s <= 700; ++s) append(t, 1, s, s);
      t.close();
      _exit(0);
    } catch (const Error&) {
      _exit(1);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  // Old names that moved are gone, new ones are there, and the walk sees
  // every record once in the new order.
  EXPECT_NE(holder.seek(std::string("P1 ITEM 1 V0")), SeekResult::Found);
  EXPECT_EQ(holder.seek(std::string("ZZ MOVED 1")), SeekResult::Found);
  EXPECT_EQ(holder.recno(), 1u);
  EXPECT_EQ(holder.seek(std::string("P1 ITEM 700 V0")), SeekResult::Found);
  EXPECT_EQ(holder.recno(), 700u);
  std::string previous;
  long seen = 0;
  for (bool ok = holder.top(); ok && !holder.eof(); ok = holder.skip()) {
    const std::string name = holder.text("NAME");
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_LE(previous, upper);
    previous = upper;
    ++seen;
  }
  EXPECT_EQ(seen, 700);
  holder.close();
}
