// Table: one xBase table as the program uses it — the DBF file, its FPT memo
// file and its structural CDX index, with the tags' key and FOR expressions
// compiled, kept in step on every change.
//
//   Table t = Table::open(dir + "/processo.dbf");  // shared use
//   t.selectTag("PRIMARYKEY");
//   if (t.seek(key) == SeekResult::Found) {
//     t.edit();
//     t.setText("NOME", CodePage::utf8ToCp850(name));
//     t.post();                         // locks, writes, keeps every tag right
//   }
//
// Positioning follows the xBase engines: top/bottom/skip walk the selected
// tag's logical order (a descending tag backwards) or, with no tag selected,
// the records' physical order; deleted records and records refused by the
// filter hook are passed over; moving or closing posts a pending change.
// At the end of the table eof() is true and recno() is 0; skipping back past
// the first record leaves bof() true on the first record.
//
// Text values are the stored code page 850 bytes; convert with CodePage.
//
// Shared use. Several processes (and several Tables in one process) may have
// the same files open. In shared mode nothing read from the files is trusted
// across calls: every navigation takes the index lock shared and re-reads the
// record count where it matters (top, seek, reaching the known end); every post takes the record lock (append: the header
// lock), then the index lock, re-reads the record count and the record itself
// from disk, and only then computes the keys to remove and insert. Under the
// index lock the index's change counter (offset 8 of the compound header,
// bumped by every writer that changes the file) is read again: when another
// writer moved it since our last look, every cached index page is dropped
// before the index is used (Harbour's and CodeBase's CDX drivers keep their
// caches the same way). Fields the poster did not change are taken from the
// record as it is on disk, so two users changing different fields of one
// record both keep their change. Locks are tried 5 times, 100 ms apart
// (LockPolicy); their offsets are in tablelock.h.
// Exclusive mode takes no lock but the open-mode one, reads records through
// a memory mapping and, unless writeBack is off, holds appended records,
// memos and index pages in memory until flush() or close() (a process killed
// before that loses them; shared mode writes every post through).
//
// Invariants (checkInvariants(), debug builds):
//  (1) state() != Browse  =>  positioned or appending; rec_ is the edit buffer.
//  (2) eof_ => recno_ == 0; otherwise 1 <= recno_ <= record count (or the
//      record being appended).
//  (3) tags_[i] describes cdx_->tags()[i] (same name, same order).
//  (4) The selected tag, when any, has an open cursor.
//  (5) Exclusive mode holds no byte locks but the open-mode lock; shared mode
//      holds no lock between calls except the open-mode lock and a lock taken
//      by lockRecord().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/cdxcursor.h"
#include "xbase/cdxfile.h"
#include "xbase/dbf.h"
#include "xbase/expression.h"
#include "xbase/fpt.h"
#include "xbase/tabledef.h"
#include "xbase/tablelock.h"

namespace xbase {

struct TableOptions {
  bool exclusive = false;       // no other process may open the table
  bool readOnly = false;
  // A post that would put a second record with the same key into a unique
  // tag is dropped silently (post() returns false) instead of failing.
  bool dropDuplicates = false;
  // Open the structural index when the table has one. Off: the table is
  // read and written without any tag (the index is not maintained).
  bool openIndex = true;
  // Exclusive mode only: keep written data in memory until flush()/close().
  bool writeBack = true;
  LockPolicy locks;

  static TableOptions exclusiveUse() {
    TableOptions o;
    o.exclusive = true;
    return o;
  }
};

enum class SeekResult {
  Found,  // positioned on the first record whose key matches
  After,  // no match: positioned on the record that follows the key
  Eof,    // no match and no record follows
};

struct TagInfo {
  std::string name;
  std::string expression;
  std::string filter;       // empty = none
  bool unique = false;
  bool descending = false;
  char keyType = 'C';       // C, N, D or L
  uint16_t keyLength = 0;
};

class TableMaintenance;
class TableCheck;

class Table {
public:
  enum class State { Browse, Edit, Append };

  // Throws Error: CannotOpen ("Error opening: <path>: <reason>") when a file
  // cannot be opened; DamagedIndex ("The Index file ...") when the
  // structural index is missing or damaged; DamagedData ("... not a data
  // file ...") for a damaged table header; Locked ("... is locked by another
  // user") when the open mode conflicts with another user.
  static Table open(const std::string& path, const TableOptions& options = {});
  // Creates the table files (DBF; FPT when there are memo fields; CDX when
  // there are tags) as the FoxPro 3.0 compatible engines write them, and
  // opens the table with `options`. Existing files are replaced.
  static Table create(const std::string& path, const TableDef& def,
                      const TableOptions& options = TableOptions::exclusiveUse());

  Table();
  Table(Table&&) noexcept;
  Table& operator=(Table&&) noexcept;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // Posts a pending change and closes; errors are swallowed (call close()).
  ~Table();

  bool isOpen() const { return open_; }
  // Posts a pending change, writes buffered data and closes the files.
  void close();

  // ---- structure ------------------------------------------------------------
  const std::string& path() const { return dbf_->path(); }
  const DbfHeader& header() const { return dbf_->header(); }
  const std::vector<DbfField>& fields() const { return dbf_->fields(); }
  int fieldIndex(std::string_view name) const { return dbf_->header().fieldIndex(name); }
  // Throws Error("Field <NAME> not found in <path>").
  size_t field(std::string_view name) const;
  bool exclusive() const { return options_.exclusive; }
  bool readOnly() const { return options_.readOnly; }
  uint32_t memoBlockSize() const { return fpt_ ? fpt_->blockSize() : 0; }
  bool hasIndex() const { return cdx_ != nullptr; }
  // Records in the table (deleted ones included); re-read in shared mode.
  uint32_t recordCount();

  std::vector<TagInfo> tags() const;
  bool hasTag(std::string_view name) const;
  // Calls fn(recno, key) for every entry of a tag in its logical order, as
  // the index holds it (deleted records and filters are not consulted).
  void forEachEntry(std::string_view tag,
                    const std::function<void(uint32_t recno, std::string_view key)>& fn);

  // ---- order and position ---------------------------------------------------
  // Selects a tag by name (any case); an empty name selects physical order.
  // Throws Error("Tag <NAME> not found in <path>"). The position is kept.
  void selectTag(std::string_view name);
  const std::string& selectedTag() const { return selected_; }

  bool top();
  bool bottom();
  // Moves n visible records (negative: backwards); false at eof or bof.
  bool skip(int64_t n = 1);
  // Goes to a record by number, deleted or not; false when there is none.
  bool go(uint32_t recno);
  // Seeks in the selected tag. Character tags take key bytes: exact seeks pad
  // a shorter key with blanks, partial seeks match keys starting with it.
  SeekResult seek(std::string_view key, bool partial = false);
  SeekResult seekNumber(double value);
  SeekResult seekDate(std::string_view yyyymmdd);  // "" = the blank date

  // Key of the current record in the selected tag, as the index holds it
  // (the expression's key when the record has no entry there).
  std::string tagKey();

  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  uint32_t recno() const { return recno_; }

  // Deleted records are hidden unless shown.
  void setShowDeleted(bool show) { showDeleted_ = show; }
  // Records for which the hook returns false are passed over (the hook reads
  // the candidate record through the table's getters).
  void setFilter(std::function<bool(Table&)> filter) { filter_ = std::move(filter); }
  // Same, with an xBase expression (e.g. "CODTRIB = 7 .AND. .NOT. SUSPENSO").
  void setFilterExpression(std::string_view expression);

  // ---- current record -------------------------------------------------------
  bool deleted();
  std::string_view raw(size_t field);
  std::string text(size_t field);          // right-trimmed stored bytes
  double number(size_t field);
  std::string date(size_t field);          // "YYYYMMDD" or ""
  std::optional<bool> logical(size_t field);
  bool isBlank(size_t field);
  std::string memo(size_t field);
  // The whole record buffer (deletion flag at byte 0).
  const char* record();

  std::string text(std::string_view name) { return text(field(name)); }
  double number(std::string_view name) { return number(field(name)); }
  std::string date(std::string_view name) { return date(field(name)); }
  std::optional<bool> logical(std::string_view name) { return logical(field(name)); }
  std::string memo(std::string_view name) { return memo(field(name)); }

  // Setters start an edit of the current record when none is pending.
  void setText(size_t field, std::string_view value);
  void setNumber(size_t field, double value);
  void setNumberText(size_t field, std::string_view value);
  void setDate(size_t field, std::string_view yyyymmdd);
  void setLogical(size_t field, std::optional<bool> value);
  void setMemo(size_t field, std::string_view value);
  void setBlank(size_t field);

  void setText(std::string_view name, std::string_view v) { setText(field(name), v); }
  void setNumber(std::string_view name, double v) { setNumber(field(name), v); }
  void setDate(std::string_view name, std::string_view v) { setDate(field(name), v); }
  void setLogical(std::string_view name, std::optional<bool> v) { setLogical(field(name), v); }
  void setMemo(std::string_view name, std::string_view v) { setMemo(field(name), v); }

  // ---- changes --------------------------------------------------------------
  State state() const { return state_; }
  // Starts a new blank record (not written before post()).
  void append();
  // Starts changing the current record; in shared mode it is read again.
  void edit();
  // Writes the pending change and keeps every tag right. Throws a UniqueKey
  // Error ("Unique key violation ...") when a unique tag already holds the
  // new key, unless the table was opened with dropDuplicates (then returns
  // false and the change is dropped). Returns true when written.
  bool post();
  void cancel();
  // Mark and unmark the current record as deleted (written at once).
  void deleteRecord();
  void recall();

  // Holds the current record's lock until unlockRecord() (shared mode), so a
  // read-edit-post sequence is not interleaved with other posters. Throws
  // Error when the lock stays held by another user.
  void lockRecord();
  void unlockRecord();

  // ---- maintenance ----------------------------------------------------------
  // Writes buffered data (exclusive mode) and the index.
  void flush();
  // Rebuilds every tag from the records.
  void reindex();
  // Removes deleted records, compacts the memo file and reindexes. With
  // compactMemos off the memo file is left as it is (the blocks of removed
  // records stay orphaned, as the reference engine's pack leaves them), which
  // saves rewriting the whole memo file.
  void pack(bool compactMemos = true);
  // Replaces the structural index by one with these tags, built from the
  // records (also when the table had no index).
  void createIndex(const std::vector<TagDef>& tags);
  // Every fault of the table: each line names the tag or record concerned.
  // Empty when the table is sound.
  std::vector<std::string> check();

  // The data-dictionary facility: how a table file differs from a
  // definition, and bringing it to the definition while keeping its records
  // (fields are matched by name; values are converted when a type changed;
  // the index is rebuilt with the definition's tags).
  struct StructureDiff {
    bool fields = false;  // names, types, widths or order differ
    bool tags = false;    // tag set differs (or the index file is missing)
    bool any() const { return fields || tags; }
  };
  static StructureDiff compareStructure(const std::string& path, const TableDef& def);
  static void restructure(const std::string& path, const TableDef& def);

  // Sets the record count stored in a table file to the number of records
  // the file holds; returns {stored before, stored now}.
  static std::pair<uint32_t, uint32_t> repairRecordCount(const std::string& path);

  void checkInvariants() const;

private:
  friend class TableMaintenance;
  friend class TableCheck;

  struct Tag {
    std::string name;
    bool unique = false;
    bool descending = false;
    CdxKeyType type = CdxKeyType::Character;
    uint16_t keyLength = 0;
    std::optional<Expression> key;
    std::optional<Expression> filter;
    bool filterIsNotDeleted = false;  // FOR .NOT. DELETED(): entries are live
    std::string oldKey, newKey;       // scratch of post()
    bool oldIn = false, newIn = false, changed = false;
  };

  class ReadSection;

  // `memoPath` names the memo file when it is not the table's sibling (a
  // table being rebuilt beside the old one).
  void openFiles(const std::string& path, const std::string& memoPath = std::string());
  void openIndex(const std::string& cdxPath);
  void compileTags();
  void setBuffering();

  // Positioning helpers.
  void checkBrowseMode();
  void loadRecord(uint32_t recno);
  void ensureRecord();
  void setEof();
  bool visibleHere();           // current record passes deleted/filter rules
  bool needRecordToFilter() const;
  bool physicalSeekFrom(uint32_t start, int dir);
  bool tagSettle(int dir);      // from the cursor's entry, first visible one
  void syncCursor();
  bool skipTag(int64_t n);
  bool skipPhysical(int64_t n);
  SeekResult seekKey(std::string_view key, bool partial);
  CdxCursor& cursor() { return *cursor_; }
  Tag* selectedTagState();

  // Editing helpers.
  void beginChange();
  void markModified(size_t field);
  bool writeChange();
  bool prepareIndex(uint32_t recno, const char* oldRec, const char* newRec);
  void finishIndex(uint32_t recno);
  void writeMemos(char* rec, const char* diskRec);
  uint32_t freshCount();
  void validateIndexCache();
  uint32_t readIndexCounter() const;
  void flushAfterWrite();

  TableOptions options_;
  bool open_ = false;
  std::unique_ptr<DbfFile> dbf_;  // on the heap: locks keep its File's address
  std::unique_ptr<FptFile> fpt_;
  std::unique_ptr<CdxFile> cdx_;
  std::vector<Tag> tags_;
  std::string selected_;
  int selectedIndex_ = -1;
  std::unique_ptr<CdxCursor> cursor_;
  bool cursorSynced_ = true;   // cursor was placed for the current record
  bool cursorExact_ = true;    // ... on its entry (false: on the entry after)
  std::string syncKey_;        // scratch of syncCursor()
  ByteLock openLock_;
  ByteLock heldRecordLock_;
  uint32_t heldRecordNo_ = 0;
  uint32_t indexCounter_ = 0;  // change counter seen at the last validation
  bool indexCounterKnown_ = false;

  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool loaded_ = false;
  std::vector<char> rec_;
  std::vector<char> orig_;         // record as read by edit()
  std::vector<char> disk_;         // scratch: record as on disk at post time
  std::vector<bool> modified_;     // per field, set by the setters
  bool deletedModified_ = false;
  std::vector<std::optional<std::string>> pendingMemo_;
  State state_ = State::Browse;
  uint32_t prevRecno_ = 0;         // position to return to when an append is dropped

  bool showDeleted_ = false;
  std::function<bool(Table&)> filter_;
  std::shared_ptr<Expression> filterExpr_;
  std::string memoScratch_;
};

}  // namespace xbase
