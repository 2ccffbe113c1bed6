// The xBase engine side by side with SQLite: the same work on the same
// 100 000 lawsuit rows, run on both in one process, interleaved (ours,
// SQLite, ours, SQLite, ...), so that whatever else loads the machine
// weighs on both alike. Prints, per operation and mode, the median wall and
// CPU times of each and "ours ÷ SQLite" as a speed ratio (above 1: ours is
// faster).
//
//   xbase_vs_sqlite [--rounds N] [--ops append,seek,scan,edit,reindex,pack]
//                   [--sqlite-pragma 'cache_size=-65536' ...]
//
// The table is PROCESSO as enginebench.cpp builds it (ProcessoRows: same
// fields, three memos, tags PRIMARYKEY unique, CHAVEPROC, IXPARTEA). On
// SQLite it is one table with the memos as TEXT columns and three indexes
// over expressions that give the same key strings as the tags:
//   PRIMARYKEY  UNIQUE (printf('%4d%4d',codpasta,codtrib)||upper(chaveproc))
//   CHAVEPROC   (upper(chaveproc))
//   IXPARTEA    (substr(upper(nome),1,50))
// with PRAGMA journal_mode=WAL and synchronous=OFF (neither side syncs);
// everything else is SQLite's default (2 MiB page cache, no memory mapping)
// unless --sqlite-pragma adds settings to every connection.
// SQLite gets the text in UTF-8 (what an application stores there), the
// engine in code page 850 (what the tables hold); both sets of rows are
// produced before any timing, so neither side pays for producing them.
//
// Modes:
//   exclusive  ours: TableOptions::exclusiveUse(); SQLite:
//              PRAGMA locking_mode=EXCLUSIVE; appends, edits and deletes go
//              in one transaction, whose COMMIT is timed.
//   shared     ours: the default shared TableOptions (locks taken per call);
//              SQLite: WAL with normal locking, every statement its own
//              transaction (one row per append, edit or delete).
//
// Every run is checked (row counts, hits, index entry counts; on SQLite also
// that the query plan uses the intended index): a run that did not do the
// work is reported as an error, never as a time. Tables live in folders
// under $PLEITOR_BENCH_DIR (default /tmp), removed at the end.
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benchfolder.h"
#include "bench/processorows.h"
#include "xbase/codepage.h"
#include "xbase/table.h"

namespace {

using xbase::SeekResult;
using xbase::Table;
using xbase::TableOptions;
using F = ProcessoRows::Field;

constexpr uint32_t kRows = 100000;
constexpr uint32_t kSeeks = 200000;
constexpr uint32_t kEdits = 20000;
constexpr uint32_t kDeleteEvery = 10;
constexpr const char* kTableName = "processo.dbf";
constexpr const char* kDbName = "processo.db";

enum class Mode { Exclusive, Shared };

const char* modeName(Mode m) { return m == Mode::Exclusive ? "exclusive" : "shared"; }

// A run that did not do its work.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void require(bool ok, const std::string& what) {
  if (!ok) throw Failure(what);
}

// Keeps the values a run reads from being optimised away.
volatile uint64_t gSink = 0;

// ---- timing ---------------------------------------------------------------------------

struct Times {
  double wall = 0;  // seconds, steady clock
  double cpu = 0;   // seconds, user + system time of the process
};

double processCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
  void start() {
    wall_ = std::chrono::steady_clock::now();
    cpu_ = processCpu();
  }
  Times stop() const {
    Times t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    t.cpu = processCpu() - cpu_;
    return t;
  }

private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_ = 0;
};

// ---- the data both sides get ------------------------------------------------------------

struct Data {
  std::vector<ProcessoRows::Row> cp850;  // ours
  std::vector<ProcessoRows::Row> utf8;   // SQLite: the same rows, text in UTF-8
  std::vector<std::string> oursKeys;     // PRIMARYKEY key of each row, as the tag holds it
  std::vector<std::string> sqliteKeys;   // the same key as the SQLite expression gives it
  std::vector<uint32_t> seekOrder;       // row indexes to seek, in order
  std::vector<uint32_t> editRecnos;      // records to edit (1-based: recno = rowid)
  std::vector<std::string> editKeys;     // their new CHAVEPROC (ASCII: same bytes on both)

  Data() {
    ProcessoRows rows;
    cp850.resize(kRows);
    utf8.resize(kRows);
    oursKeys.reserve(kRows);
    sqliteKeys.reserve(kRows);
    for (uint32_t i = 0; i < kRows; ++i) {
      ProcessoRows::Row& r = cp850[i];
      rows.row(i, r);
      ProcessoRows::Row& u = utf8[i];
      u = r;
      u.chaveProc = xbase::CodePage::cp850ToUtf8(r.chaveProc);
      u.nome = xbase::CodePage::cp850ToUtf8(r.nome);
      u.tramita = xbase::CodePage::cp850ToUtf8(r.tramita);
      u.outros = xbase::CodePage::cp850ToUtf8(r.outros);
      u.anotacao = xbase::CodePage::cp850ToUtf8(r.anotacao);
      oursKeys.push_back(rows.primaryKey(i));
      char head[16];
      std::snprintf(head, sizeof head, "%4d%4d", r.codPasta, r.codTrib);
      sqliteKeys.push_back(head + u.chaveProc);  // the keys are upper case already
    }
    std::mt19937 random(20261201);
    std::uniform_int_distribution<uint32_t> pick(0, kRows - 1);
    seekOrder.resize(kSeeks);
    for (uint32_t& i : seekOrder) i = pick(random);
    editRecnos.resize(kRows);
    std::iota(editRecnos.begin(), editRecnos.end(), 1u);
    std::shuffle(editRecnos.begin(), editRecnos.end(), std::mt19937(4200));
    editRecnos.resize(kEdits);
    for (uint32_t k = 0; k < kEdits; ++k) editKeys.push_back(rows.movedKey(k));
  }
};

// ---- our side ---------------------------------------------------------------------------

TableOptions optionsFor(Mode mode) {
  return mode == Mode::Exclusive ? TableOptions::exclusiveUse() : TableOptions();
}

void appendRows(Table& t, const std::vector<ProcessoRows::Row>& rows) {
  for (const ProcessoRows::Row& r : rows) {
    t.append();
    t.setNumber(F::kCodPasta, r.codPasta);
    t.setNumber(F::kCodTrib, r.codTrib);
    t.setText(F::kChaveProc, r.chaveProc);
    t.setText(F::kNome, r.nome);
    t.setNumber(F::kValor, r.valor);
    t.setLogical(F::kSuspenso, r.suspenso);
    t.setLogical(F::kVisto, r.visto);
    t.setDate(F::kDtUltCons, r.dtUltCons);
    t.setMemo(F::kTramita, r.tramita);
    t.setMemo(F::kOutros, r.outros);
    t.setMemo(F::kAnotacao, r.anotacao);
    require(t.post(), "an append was not written");
  }
}

uint32_t tagEntries(Table& t, const char* tag) {
  uint32_t n = 0;
  t.forEachEntry(tag, [&n](uint32_t, std::string_view) { ++n; });
  return n;
}

void requireTagEntries(Table& t, uint32_t expected, const char* when) {
  for (const char* tag : {"PRIMARYKEY", "CHAVEPROC", "IXPARTEA"})
    require(tagEntries(t, tag) == expected,
            std::string(when) + ": tag " + tag + " does not hold " + std::to_string(expected) +
                " entries");
}

// ---- SQLite side --------------------------------------------------------------------------

// --sqlite-pragma settings, run on every connection after the fixed ones.
std::vector<std::string> gExtraPragmas;

constexpr const char* kPrimaryKeyExpr = "printf('%4d%4d',codpasta,codtrib)||upper(chaveproc)";

class Db {
public:
  // Opens (creating when asked) and sets the connection up for `mode`.
  Db(const std::string& path, Mode mode) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw Failure("sqlite3_open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 500);
    // Exclusive locking set before WAL is entered: no shared-memory index.
    if (mode == Mode::Exclusive) requireValue("PRAGMA locking_mode=EXCLUSIVE", "exclusive");
    requireValue("PRAGMA journal_mode=WAL", "wal");
    exec("PRAGMA synchronous=OFF");
    for (const std::string& p : gExtraPragmas) exec(("PRAGMA " + p).c_str());
  }
  ~Db() {
    if (db_) sqlite3_close(db_);
  }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  sqlite3* get() const { return db_; }

  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw Failure(std::string(sql) + ": " + msg);
    }
  }

  // The first column of the first row, as text.
  std::string value(const std::string& sql);
  int64_t number(const std::string& sql) { return std::stoll(value(sql)); }
  // EXPLAIN QUERY PLAN's details, one per line.
  std::string plan(const std::string& sql);

  // Closes, writing back the WAL (SQLite checkpoints on the last close).
  void close() {
    if (db_ && sqlite3_close(db_) != SQLITE_OK)
      throw Failure(std::string("sqlite3_close: ") + sqlite3_errmsg(db_));
    db_ = nullptr;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw Failure(what + ": " + sqlite3_errmsg(db_));
  }

private:
  void requireValue(const char* sql, const char* expected) {
    const std::string got = value(sql);
    require(got == expected, std::string(sql) + " gave " + got);
  }

  sqlite3* db_ = nullptr;
};

class Statement {
public:
  Statement(Db& db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v3(db.get(), sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK)
      db.fail("prepare " + sql);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  void bindText(int i, const std::string& s) {
    sqlite3_bind_text(stmt_, i, s.data(), int(s.size()), SQLITE_STATIC);
  }
  void bindInt(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void bindDouble(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
  // sqlite3_step; true on a row, false when done, throws on an error.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.fail("step");
  }
  void reset() { sqlite3_reset(stmt_); }

private:
  Db& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Db::value(const std::string& sql) {
  Statement s(*this, sql);
  require(s.step(), sql + " gave no row");
  const unsigned char* v = sqlite3_column_text(s.get(), 0);
  return v ? reinterpret_cast<const char*>(v) : "";
}

std::string Db::plan(const std::string& sql) {
  Statement s(*this, "EXPLAIN QUERY PLAN " + sql);
  std::string out;
  while (s.step()) {
    out += reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 3));
    out += '\n';
  }
  return out;
}

void requirePlan(Db& db, const std::string& sql, const char* mustHave, const char* mustNotHave) {
  const std::string p = db.plan(sql);
  require(p.find(mustHave) != std::string::npos &&
              (!mustNotHave || p.find(mustNotHave) == std::string::npos),
          "unexpected query plan for " + sql + ": " + p.substr(0, p.size() - 1));
}

void createSchema(Db& db) {
  db.exec(
      "CREATE TABLE processo(id INTEGER PRIMARY KEY, codpasta INTEGER, codtrib INTEGER, "
      "chaveproc TEXT, nome TEXT, valor REAL, suspenso INTEGER, visto INTEGER, dtultcons TEXT, "
      "tramita TEXT, outros TEXT, anotacao TEXT)");
  db.exec(("CREATE UNIQUE INDEX primarykey ON processo(" + std::string(kPrimaryKeyExpr) + ")").c_str());
  db.exec("CREATE INDEX chaveproc ON processo(upper(chaveproc))");
  db.exec("CREATE INDEX ixpartea ON processo(substr(upper(nome),1,50))");
}

// Inserts every row: one transaction in exclusive mode, one per row in shared mode.
void insertRows(Db& db, const std::vector<ProcessoRows::Row>& rows, Mode mode) {
  Statement ins(db,
                "INSERT INTO processo(codpasta,codtrib,chaveproc,nome,valor,suspenso,visto,"
                "dtultcons,tramita,outros,anotacao) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
  if (mode == Mode::Exclusive) db.exec("BEGIN");
  for (const ProcessoRows::Row& r : rows) {
    ins.bindInt(1, r.codPasta);
    ins.bindInt(2, r.codTrib);
    ins.bindText(3, r.chaveProc);
    ins.bindText(4, r.nome);
    ins.bindDouble(5, r.valor);
    ins.bindInt(6, r.suspenso);
    ins.bindInt(7, r.visto);
    ins.bindText(8, r.dtUltCons);
    ins.bindText(9, r.tramita);
    ins.bindText(10, r.outros);
    ins.bindText(11, r.anotacao);
    require(!ins.step(), "an INSERT returned a row");
    ins.reset();
  }
  if (mode == Mode::Exclusive) db.exec("COMMIT");
}

// Every index holds `expected` entries (count(*) read from the index itself).
void requireIndexEntries(Db& db, int64_t expected, const char* when) {
  require(db.number("SELECT count(*) FROM processo") == expected,
          std::string(when) + ": the table does not hold " + std::to_string(expected) + " rows");
  for (const char* index : {"primarykey", "chaveproc", "ixpartea"})
    require(db.number(std::string("SELECT count(*) FROM processo INDEXED BY ") + index) == expected,
            std::string(when) + ": index " + index + " does not hold " + std::to_string(expected) +
                " entries");
}

// The non-memo columns, what our record buffer holds.
constexpr const char* kRowColumns =
    "id,codpasta,codtrib,chaveproc,nome,valor,suspenso,visto,dtultcons";

uint64_t readRow(sqlite3_stmt* s) {
  uint64_t sum = uint64_t(sqlite3_column_int64(s, 0));
  sum += uint64_t(sqlite3_column_int(s, 1)) + uint64_t(sqlite3_column_int(s, 2));
  const unsigned char* chave = sqlite3_column_text(s, 3);
  const unsigned char* nome = sqlite3_column_text(s, 4);
  sum += uint64_t(sqlite3_column_double(s, 5));
  sum += uint64_t(sqlite3_column_int(s, 6)) + uint64_t(sqlite3_column_int(s, 7));
  const unsigned char* date = sqlite3_column_text(s, 8);
  sum += (chave ? chave[0] : 0) + (nome ? nome[0] : 0) + (date ? date[0] : 0);
  return sum;
}

// ---- the base tables the read and maintenance runs start from ------------------------------

struct Bases {
  BenchFolder ours;    // processo.dbf/.fpt/.cdx
  BenchFolder sqlite;  // processo.db
};

void buildBases(const Data& data, Bases& bases) {
  {
    Table t = Table::create(bases.ours.file(kTableName), ProcessoRows::tableDef(),
                            TableOptions::exclusiveUse());
    appendRows(t, data.cp850);
    t.close();
  }
  {
    Db db(bases.sqlite.file(kDbName), Mode::Exclusive);
    createSchema(db);
    insertRows(db, data.utf8, Mode::Exclusive);
    db.close();
  }
}

// ---- the operations ----------------------------------------------------------------------
//
// Each run prepares what it needs untimed (a fresh copy of the base table
// when it changes the table), times the operation, and checks the outcome
// untimed. A run returns one Times per figure of its operation.

using Run = std::function<std::vector<Times>(Mode)>;

struct Operation {
  const char* id;  // for --ops
  std::vector<std::string> labels;  // one per figure; shared runs may return fewer
  bool shared;     // also run in shared mode
  Run ours, sqlite;
};

std::vector<Operation> operations(const Data& data, const Bases& bases) {
  std::vector<Operation> ops;

  // Append 100 000 rows into a new, empty table with its three indexes; the
  // close (write-back of buffers, WAL checkpoint) is timed.
  ops.push_back({"append", {"append 100k rows"}, true,
                 [&](Mode mode) {
                   BenchFolder folder;
                   const std::string path = folder.file(kTableName);
                   Stopwatch w;
                   Times t;
                   {
                     Table table = Table::create(path, ProcessoRows::tableDef(), optionsFor(mode));
                     w.start();
                     appendRows(table, data.cp850);
                     table.close();
                     t = w.stop();
                   }
                   TableOptions readOnly;
                   readOnly.readOnly = true;
                   Table check = Table::open(path, readOnly);
                   require(check.recordCount() == kRows, "the table does not hold every row");
                   requireTagEntries(check, kRows, "after the appends");
                   return std::vector<Times>{t};
                 },
                 [&](Mode mode) {
                   BenchFolder folder;
                   const std::string path = folder.file(kDbName);
                   Stopwatch w;
                   Times t;
                   {
                     Db db(path, mode);
                     createSchema(db);
                     w.start();
                     insertRows(db, data.utf8, mode);
                     db.close();
                     t = w.stop();
                   }
                   Db check(path, Mode::Exclusive);
                   requireIndexEntries(check, kRows, "after the appends");
                   return std::vector<Times>{t};
                 }});

  // 200 000 exact seeks on PRIMARYKEY for random rows, each checked to land
  // on its row, the row read (ours: the record buffer; SQLite: the non-memo
  // columns).
  ops.push_back({"seek", {"200k random exact seeks, PRIMARYKEY"}, true,
                 [&](Mode mode) {
                   Table t = Table::open(bases.ours.file(kTableName), optionsFor(mode));
                   t.selectTag("PRIMARYKEY");
                   uint32_t found = 0;
                   uint64_t sum = 0;
                   Stopwatch w;
                   w.start();
                   for (uint32_t i : data.seekOrder) {
                     if (t.seek(data.oursKeys[i]) == SeekResult::Found && t.recno() == i + 1) ++found;
                     sum += uint8_t(t.record()[1]);
                   }
                   const Times times = w.stop();
                   gSink = gSink + sum;
                   require(found == kSeeks, "a seek missed its row");
                   return std::vector<Times>{times};
                 },
                 [&](Mode mode) {
                   Db db(bases.sqlite.file(kDbName), mode);
                   const std::string sql = std::string("SELECT ") + kRowColumns +
                                           " FROM processo WHERE " + kPrimaryKeyExpr + " = ?1";
                   requirePlan(db, sql, "USING INDEX primarykey", nullptr);
                   Statement s(db, sql);
                   uint32_t found = 0;
                   uint64_t sum = 0;
                   Stopwatch w;
                   w.start();
                   for (uint32_t i : data.seekOrder) {
                     s.bindText(1, data.sqliteKeys[i]);
                     if (s.step() && sqlite3_column_int64(s.get(), 0) == int64_t(i) + 1) {
                       ++found;
                       sum += readRow(s.get());
                     }
                     s.reset();
                   }
                   const Times times = w.stop();
                   gSink = gSink + sum;
                   require(found == kSeeks, "a seek missed its row");
                   return std::vector<Times>{times};
                 }});

  // Every row in PRIMARYKEY order, each read.
  ops.push_back({"scan", {"ordered scan, PRIMARYKEY, rows read"}, true,
                 [&](Mode mode) {
                   Table t = Table::open(bases.ours.file(kTableName), optionsFor(mode));
                   t.selectTag("PRIMARYKEY");
                   uint32_t seen = 0;
                   uint64_t sum = 0;
                   Stopwatch w;
                   w.start();
                   for (bool more = t.top(); more && !t.eof(); more = t.skip()) {
                     sum += uint8_t(t.record()[1]);
                     ++seen;
                   }
                   const Times times = w.stop();
                   gSink = gSink + sum;
                   require(seen == kRows, "the scan did not see every row");
                   return std::vector<Times>{times};
                 },
                 [&](Mode mode) {
                   Db db(bases.sqlite.file(kDbName), mode);
                   const std::string sql = std::string("SELECT ") + kRowColumns +
                                           " FROM processo ORDER BY " + kPrimaryKeyExpr;
                   requirePlan(db, sql, "USING INDEX primarykey", "TEMP B-TREE");
                   Statement s(db, sql);
                   uint32_t seen = 0;
                   uint64_t sum = 0;
                   Stopwatch w;
                   w.start();
                   while (s.step()) {
                     sum += readRow(s.get());
                     ++seen;
                   }
                   const Times times = w.stop();
                   gSink = gSink + sum;
                   require(seen == kRows, "the scan did not see every row");
                   return std::vector<Times>{times};
                 }});

  // 20 000 random distinct rows get a new CHAVEPROC, which moves their
  // entries in PRIMARYKEY and CHAVEPROC; the flush / COMMIT is timed.
  ops.push_back({"edit", {"20k edits moving CHAVEPROC"}, true,
                 [&](Mode mode) {
                   BenchFolder folder;
                   folder.copyFilesFrom(bases.ours);
                   Table t = Table::open(folder.file(kTableName), optionsFor(mode));
                   uint32_t posted = 0;
                   Stopwatch w;
                   w.start();
                   for (uint32_t k = 0; k < kEdits; ++k) {
                     t.go(data.editRecnos[k]);
                     t.setText(F::kChaveProc, data.editKeys[k]);
                     posted += t.post() ? 1 : 0;
                   }
                   t.flush();
                   const Times times = w.stop();
                   require(posted == kEdits, "an edit was not written");
                   t.selectTag("CHAVEPROC");
                   for (uint32_t k : {0u, kEdits / 2, kEdits - 1})
                     require(t.seek(data.editKeys[k]) == SeekResult::Found &&
                                 t.recno() == data.editRecnos[k],
                             "an edited key is not in the CHAVEPROC tag");
                   requireTagEntries(t, kRows, "after the edits");
                   return std::vector<Times>{times};
                 },
                 [&](Mode mode) {
                   BenchFolder folder;
                   folder.copyFilesFrom(bases.sqlite);
                   Db db(folder.file(kDbName), mode);
                   Statement upd(db, "UPDATE processo SET chaveproc = ?1 WHERE id = ?2");
                   uint32_t changed = 0;
                   Stopwatch w;
                   w.start();
                   if (mode == Mode::Exclusive) db.exec("BEGIN");
                   for (uint32_t k = 0; k < kEdits; ++k) {
                     upd.bindText(1, data.editKeys[k]);
                     upd.bindInt(2, data.editRecnos[k]);
                     upd.step();
                     upd.reset();
                     changed += uint32_t(sqlite3_changes(db.get()));
                   }
                   if (mode == Mode::Exclusive) db.exec("COMMIT");
                   const Times times = w.stop();
                   require(changed == kEdits, "an UPDATE did not change its row");
                   const std::string sql = "SELECT id FROM processo WHERE upper(chaveproc) = ?1";
                   requirePlan(db, sql, "USING INDEX chaveproc", nullptr);
                   Statement find(db, sql);
                   for (uint32_t k : {0u, kEdits / 2, kEdits - 1}) {
                     find.bindText(1, data.editKeys[k]);
                     require(find.step() && sqlite3_column_int64(find.get(), 0) == data.editRecnos[k],
                             "an edited key is not in the chaveproc index");
                     find.reset();
                   }
                   requireIndexEntries(db, kRows, "after the edits");
                   return std::vector<Times>{times};
                 }});

  // Every index rebuilt from the rows: ours reindex() + flush(), SQLite REINDEX.
  ops.push_back({"reindex", {"reindex all three"}, true,
                 [&](Mode mode) {
                   BenchFolder folder;
                   folder.copyFilesFrom(bases.ours);
                   Table t = Table::open(folder.file(kTableName), optionsFor(mode));
                   Stopwatch w;
                   w.start();
                   t.reindex();
                   t.flush();
                   const Times times = w.stop();
                   requireTagEntries(t, kRows, "after the reindex");
                   return std::vector<Times>{times};
                 },
                 [&](Mode mode) {
                   BenchFolder folder;
                   folder.copyFilesFrom(bases.sqlite);
                   Db db(folder.file(kDbName), mode);
                   Stopwatch w;
                   w.start();
                   db.exec("REINDEX processo");
                   const Times times = w.stop();
                   requireIndexEntries(db, kRows, "after the reindex");
                   return std::vector<Times>{times};
                 }});

  // Every 10th row deleted (ours: go() + deleteRecord(), which takes the
  // rows out of the tags, + flush(); SQLite: DELETE by rowid), then the
  // table compacted (ours: pack() + flush(): records, memos, tags rebuilt;
  // SQLite: VACUUM). pack() needs exclusive use, so a shared run times the
  // deletes alone.
  ops.push_back({"pack",
                 {"delete every 10th row", "pack() / VACUUM after the deletes",
                  "pack: deletes + pack() / VACUUM"},
                 true,
                 [&](Mode mode) {
                   BenchFolder folder;
                   folder.copyFilesFrom(bases.ours);
                   Table t = Table::open(folder.file(kTableName), optionsFor(mode));
                   Stopwatch w;
                   w.start();
                   for (uint32_t recno = kDeleteEvery; recno <= kRows; recno += kDeleteEvery) {
                     require(t.go(recno), "a record to delete is missing");
                     t.deleteRecord();
                   }
                   t.flush();
                   const Times deleted = w.stop();
                   requireTagEntries(t, kRows - kRows / kDeleteEvery, "after the deletes");
                   if (mode == Mode::Shared) return std::vector<Times>{deleted};
                   w.start();
                   t.pack();
                   t.flush();
                   const Times packed = w.stop();
                   require(t.recordCount() == kRows - kRows / kDeleteEvery,
                           "pack left the wrong row count");
                   requireTagEntries(t, kRows - kRows / kDeleteEvery, "after the pack");
                   return std::vector<Times>{deleted, packed,
                                             {deleted.wall + packed.wall, deleted.cpu + packed.cpu}};
                 },
                 [&](Mode mode) {
                   BenchFolder folder;
                   folder.copyFilesFrom(bases.sqlite);
                   const std::string path = folder.file(kDbName);
                   Db db(path, mode);
                   Statement del(db, "DELETE FROM processo WHERE id = ?1");
                   uint32_t removed = 0;
                   Stopwatch w;
                   w.start();
                   if (mode == Mode::Exclusive) db.exec("BEGIN");
                   for (uint32_t id = kDeleteEvery; id <= kRows; id += kDeleteEvery) {
                     del.bindInt(1, id);
                     del.step();
                     del.reset();
                     removed += uint32_t(sqlite3_changes(db.get()));
                   }
                   if (mode == Mode::Exclusive) db.exec("COMMIT");
                   const Times deleted = w.stop();
                   require(removed == kRows / kDeleteEvery, "a DELETE did not remove its row");
                   requireIndexEntries(db, kRows - kRows / kDeleteEvery, "after the deletes");
                   if (mode == Mode::Shared) return std::vector<Times>{deleted};
                   require(db.number("PRAGMA freelist_count") > 0, "the deletes freed no page");
                   w.start();
                   db.exec("VACUUM");
                   const Times packed = w.stop();
                   require(db.number("PRAGMA freelist_count") == 0, "VACUUM left free pages");
                   requireIndexEntries(db, kRows - kRows / kDeleteEvery, "after VACUUM");
                   return std::vector<Times>{deleted, packed,
                                             {deleted.wall + packed.wall, deleted.cpu + packed.cpu}};
                 }});
  return ops;
}

// ---- running and reporting -----------------------------------------------------------------

struct Result {
  std::string label;
  Mode mode;
  std::vector<Times> ours, sqlite;  // one per round
  std::string error;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> pick(const std::vector<Times>& v, double Times::*member) {
  std::vector<double> out;
  for (const Times& t : v) out.push_back(t.*member);
  return out;
}

std::string seconds(double s) {
  char buf[32];
  if (s >= 10) std::snprintf(buf, sizeof buf, "%.1f s", s);
  else if (s >= 1) std::snprintf(buf, sizeof buf, "%.2f s", s);
  else if (s >= 0.1) std::snprintf(buf, sizeof buf, "%.0f ms", s * 1e3);
  else std::snprintf(buf, sizeof buf, "%.1f ms", s * 1e3);
  return buf;
}

std::string ratio(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, r >= 10 ? "%.1f" : "%.2f", r);
  return buf;
}

void printTable(const std::vector<Result>& results) {
  std::printf(
      "\n| operation | mode | ours wall / CPU | SQLite wall / CPU | ours ÷ SQLite, wall | "
      "ours ÷ SQLite, CPU | wall ratio per round |\n|---|---|---|---|---|---|---|\n");
  for (const Result& r : results) {
    if (!r.error.empty()) {
      std::printf("| %s | %s | ERROR: %s | | | | |\n", r.label.c_str(), modeName(r.mode),
                  r.error.c_str());
      continue;
    }
    const double ow = median(pick(r.ours, &Times::wall)), oc = median(pick(r.ours, &Times::cpu));
    const double sw = median(pick(r.sqlite, &Times::wall)), sc = median(pick(r.sqlite, &Times::cpu));
    std::string rounds;
    for (size_t i = 0; i < r.ours.size(); ++i) {
      if (i) rounds += ", ";
      rounds += ratio(r.sqlite[i].wall / r.ours[i].wall);
    }
    // Speed ratio: the time SQLite took over the time ours took.
    std::printf("| %s | %s | %s / %s | %s / %s | **%s** | **%s** | %s |\n", r.label.c_str(),
                modeName(r.mode), seconds(ow).c_str(), seconds(oc).c_str(), seconds(sw).c_str(),
                seconds(sc).c_str(), ratio(sw / ow).c_str(), ratio(sc / oc).c_str(), rounds.c_str());
  }
}

double mib(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : double(size) / (1024.0 * 1024.0);
}

int usage() {
  std::fprintf(stderr,
               "usage: xbase_vs_sqlite [--rounds N (>= 2, default 5)] "
               "[--ops append,seek,scan,edit,reindex,pack] [--sqlite-pragma SETTING ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (a == "--ops" && i + 1 < argc) only = "," + std::string(argv[++i]) + ",";
    else if (a == "--sqlite-pragma" && i + 1 < argc) gExtraPragmas.push_back(argv[++i]);
    else return usage();
  }
  if (rounds < 2) return usage();

  try {
    std::printf("xBase engine against SQLite %s; %u rows; %d rounds, interleaved; tables under %s\n",
                sqlite3_libversion(), kRows, rounds, BenchFolder::parent().c_str());
    for (const std::string& p : gExtraPragmas) std::printf("SQLite connections also run PRAGMA %s\n", p.c_str());
    std::fflush(stdout);
    Stopwatch prep;
    prep.start();
    const Data data;
    Bases bases;
    buildBases(data, bases);
    {
      Db db(bases.sqlite.file(kDbName), Mode::Shared);
      std::printf("base tables built in %.1f s (untimed): ours dbf %.1f + fpt %.1f + cdx %.1f MiB; "
                  "SQLite %.1f MiB (page size %s, cache_size %s)\n",
                  prep.stop().wall, mib(bases.ours.file("processo.dbf")),
                  mib(bases.ours.file("processo.fpt")), mib(bases.ours.file("processo.cdx")),
                  mib(bases.sqlite.file(kDbName)), db.value("PRAGMA page_size").c_str(),
                  db.value("PRAGMA cache_size").c_str());
    }
    std::fflush(stdout);

    std::vector<Result> results;
    bool failed = false;
    for (const Operation& op : operations(data, bases)) {
      if (!only.empty() && only.find("," + std::string(op.id) + ",") == std::string::npos) continue;
      for (Mode mode : {Mode::Exclusive, Mode::Shared}) {
        if (mode == Mode::Shared && !op.shared) continue;
        std::string error;
        std::vector<std::vector<Times>> ours, sqlite;
        for (int round = 0; round < rounds && error.empty(); ++round) {
          for (bool isOurs : {true, false}) {
            try {
              (isOurs ? ours : sqlite).push_back((isOurs ? op.ours : op.sqlite)(mode));
            } catch (const std::exception& e) {
              error = std::string(isOurs ? "ours: " : "SQLite: ") + e.what();
              break;
            }
            std::string walls;
            for (const Times& t : (isOurs ? ours : sqlite).back())
              walls += (walls.empty() ? "" : " + ") + seconds(t.wall);
            std::fprintf(stderr, "  %s, %s, round %d, %s: %s wall\n", op.id, modeName(mode),
                         round + 1, isOurs ? "ours" : "SQLite", walls.c_str());
          }
        }
        const size_t figures = error.empty() ? ours.front().size() : 1;
        if (error.empty() && sqlite.front().size() != figures) error = "the sides gave different figures";
        for (size_t f = 0; f < figures; ++f) {
          Result r{op.labels.at(f), mode, {}, {}, error};
          if (error.empty())
            for (int round = 0; round < rounds; ++round) {
              r.ours.push_back(ours[size_t(round)].at(f));
              r.sqlite.push_back(sqlite[size_t(round)].at(f));
            }
          results.push_back(std::move(r));
        }
        failed = failed || !error.empty();
      }
    }
    printTable(results);
    std::printf("\nMedians of %d rounds. Ratios are ours' speed over SQLite's (SQLite's time over "
                "ours'): above 1, ours is faster.\n",
                rounds);
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xbase_vs_sqlite: %s\n", e.what());
    return 1;
  }
}
