#include "xbase/table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

#include "xbase/dbfvalue.h"
#include "xbase/keycodec.h"
#include "xbase/tablecheck.h"
#include "xbase/tablemaintenance.h"
#include "xbase/tableswitch.h"

namespace xbase {

namespace {

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

}  // namespace

// ---- helpers shared with the maintenance code -------------------------------

std::string tableSiblingPath(const std::string& dbfPath, std::string_view extLower) {
  size_t slash = dbfPath.find_last_of('/');
  size_t dot = dbfPath.find_last_of('.');
  std::string base = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                         ? dbfPath
                         : dbfPath.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : dbfPath.substr(dot + 1);
  bool upperExt = !ext.empty() && std::all_of(ext.begin(), ext.end(), [](char c) {
    return !(c >= 'a' && c <= 'z');
  });
  std::string lower = base + "." + std::string(extLower);
  std::string upper = base + "." + upperAscii(extLower);
  const std::string& first = upperExt ? upper : lower;
  const std::string& second = upperExt ? lower : upper;
  if (File::exists(first) || !File::exists(second)) return first;
  return second;
}

// FOR .NOT. DELETED() in any of its spellings (.NOT./!, DELE()..DELETED()).
bool isNotDeletedFilter(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  std::string_view v = s;
  if (v.substr(0, 5) == ".NOT.") v.remove_prefix(5);
  else if (v.substr(0, 1) == "!") v.remove_prefix(1);
  else return false;
  size_t paren = v.find('(');
  if (paren == std::string_view::npos || v.substr(paren) != "()") return false;
  std::string_view name = v.substr(0, paren);
  return name.size() >= 4 && std::string_view("DELETED").substr(0, name.size()) == name;
}

FptFile::Kind memoKindFor(uint8_t version) {
  switch (version) {
    case 0x83: return FptFile::Kind::Dbt3;
    case 0x8B: case 0xCB: return FptFile::Kind::Dbt4;
    default: return FptFile::Kind::Fpt;
  }
}

// ---- shared-mode read section -----------------------------------------------

// Brackets one navigation call in shared mode: index lock (shared) held,
// index cache checked against the file's change counter. The record count
// is re-read where it matters (freshCount()). Does nothing in exclusive mode.
class Table::ReadSection {
public:
  explicit ReadSection(Table& t) {
    if (t.options_.exclusive || !t.cdx_) return;
    lock_ = ByteLock(t.cdx_->file(), LockScheme::kIndex, 1, false, t.options_.locks,
                     "The index of " + t.path());
    t.validateIndexCache();
  }

private:
  ByteLock lock_;
};

// The record count, read again from the header in shared mode.
uint32_t Table::freshCount() {
  if (!options_.exclusive) dbf_->reloadRecordCount();
  return dbf_->recordCount();
}

uint32_t Table::readIndexCounter() const {
  unsigned char b[4] = {};
  cdx_->file().readAt(8, b, 4);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

void Table::validateIndexCache() {
  uint32_t counter = readIndexCounter();
  if (!indexCounterKnown_ || counter != indexCounter_) {
    cdx_->invalidate();
    indexCounter_ = counter;
    indexCounterKnown_ = true;
  }
}

// ---- opening ------------------------------------------------------------------

Table::Table() = default;
Table::Table(Table&& other) noexcept { *this = std::move(other); }
Table& Table::operator=(Table&& other) noexcept {
  if (this != &other) {
    try {
      close();
    } catch (const Error&) {
      // the table being replaced could not post; its change is lost
    }
    options_ = other.options_;
    open_ = std::exchange(other.open_, false);
    // members moved one by one: the lock must leave `other` before its file
    heldRecordLock_ = std::move(other.heldRecordLock_);
    openLock_ = std::move(other.openLock_);
    cursor_ = std::move(other.cursor_);
    cdx_ = std::move(other.cdx_);
    fpt_ = std::move(other.fpt_);
    dbf_ = std::move(other.dbf_);
    tags_ = std::move(other.tags_);
    selected_ = std::move(other.selected_);
    selectedIndex_ = other.selectedIndex_;
    cursorSynced_ = other.cursorSynced_;
    cursorExact_ = other.cursorExact_;
    heldRecordNo_ = other.heldRecordNo_;
    indexCounter_ = other.indexCounter_;
    indexCounterKnown_ = other.indexCounterKnown_;
    recno_ = other.recno_;
    eof_ = other.eof_;
    bof_ = other.bof_;
    loaded_ = other.loaded_;
    rec_ = std::move(other.rec_);
    orig_ = std::move(other.orig_);
    disk_ = std::move(other.disk_);
    modified_ = std::move(other.modified_);
    deletedModified_ = other.deletedModified_;
    pendingMemo_ = std::move(other.pendingMemo_);
    state_ = other.state_;
    prevRecno_ = other.prevRecno_;
    showDeleted_ = other.showDeleted_;
    filter_ = std::move(other.filter_);
    filterExpr_ = std::move(other.filterExpr_);
  }
  return *this;
}

Table::~Table() {
  try {
    close();
  } catch (const Error&) {
    // Destructors cannot report; close() explicitly to see the error.
  }
}

Table Table::open(const std::string& path, const TableOptions& options) {
  Table t;
  t.options_ = options;
  t.openFiles(path);
  t.open_ = true;
  t.top();
  t.checkInvariants();
  return t;
}

void Table::openFiles(const std::string& path, const std::string& memoPath) {
  const File::Mode mode = options_.readOnly ? File::Mode::ReadOnly : File::Mode::ReadWrite;
  // A pack or restructure killed while it switched files is finished (or
  // its unfinished new files removed) before the files are read.
  TableSwitch::recover(path);
  const bool exclusiveLock = options_.exclusive && !options_.readOnly;
  for (int attempt = 1;; ++attempt) {
    dbf_ = std::make_unique<DbfFile>(DbfFile::open(path, mode));
    try {
      openLock_ = ByteLock(dbf_->file(), LockScheme::kOpenMode, 1, exclusiveLock, options_.locks,
                           "Table " + path);
    } catch (const Error& e) {
      throw Error(e.kind(), std::string(e.what()) + (exclusiveLock ? ": it is in use, so it cannot be opened "
                                                           "exclusively"
                                                         : ": it is open exclusively"));
    }
    // While we waited for the lock, a pack or restructure may have put a
    // new file in the old one's place: open that one instead.
    if (dbf_->file().isAt(path) || attempt == 3) break;
    openLock_.release();
  }

  const DbfHeader& h = dbf_->header();
  if (h.hasMemoFile()) {
    FptFile::Kind kind = memoKindFor(h.version);
    const std::string memo =
        memoPath.empty() ? tableSiblingPath(path, kind == FptFile::Kind::Fpt ? "fpt" : "dbt") : memoPath;
    fpt_ = std::make_unique<FptFile>(FptFile::open(memo, mode, kind));
  }
  if (options_.openIndex && (h.tableFlags & 0x01)) {
    std::string cdxPath = tableSiblingPath(path, "cdx");
    if (!File::exists(cdxPath))
      throw Error(ErrorKind::DamagedIndex, "The Index file " + cdxPath + " is missing: the table expects its structural index");
    openIndex(cdxPath);
  }
  size_t n = h.fields.size();
  rec_.assign(h.recordLength, ' ');
  orig_.assign(h.recordLength, ' ');
  disk_.assign(h.recordLength, ' ');
  modified_.assign(n, false);
  pendingMemo_.assign(n, std::nullopt);
  dbf_->blankRecord(rec_.data());
  setBuffering();
}

void Table::openIndex(const std::string& cdxPath) {
  cdx_ = CdxFile::open(cdxPath, options_.readOnly ? File::Mode::ReadOnly : File::Mode::ReadWrite);
  cdx_->keepRootsInPlace(!options_.exclusive);
  compileTags();
}

void Table::compileTags() {
  tags_.clear();
  const auto& fields = dbf_->fields();
  for (const CdxTagInfo& info : cdx_->tags()) {
    Tag t;
    t.name = info.def.name;
    t.unique = info.def.unique;
    t.descending = info.def.descending;
    try {
      t.key.emplace(Expression::compileKey(info.def.keyExpr, fields));
      if (!info.def.forExpr.empty()) {
        t.filter.emplace(Expression::compileFilter(info.def.forExpr, fields));
        t.filterIsNotDeleted = isNotDeletedFilter(info.def.forExpr);
      }
    } catch (const Error& e) {
      throw Error(ErrorKind::DamagedIndex, "The Index tag " + t.name + " of " + cdx_->path() +
                  " cannot be used with this table: " + e.what());
    }
    switch (t.key->type()) {
      case ExprType::Character: t.type = CdxKeyType::Character; break;
      case ExprType::Numeric: t.type = CdxKeyType::Numeric; break;
      case ExprType::Date: t.type = CdxKeyType::Date; break;
      case ExprType::Logical: t.type = CdxKeyType::Logical; break;
    }
    t.keyLength = uint16_t(t.key->keyLength());
    if (t.keyLength != info.def.keyLength)
      throw Error(ErrorKind::DamagedIndex, "The Index tag " + t.name + " of " + cdx_->path() + " has keys of " +
                  std::to_string(info.def.keyLength) + " bytes but its expression gives " +
                  std::to_string(t.keyLength));
    cdx_->setKeyType(t.name, t.type);
    tags_.push_back(std::move(t));
  }
}

void Table::setBuffering() {
  bool on = options_.exclusive && options_.writeBack && !options_.readOnly;
  dbf_->setBuffered(on);
  if (fpt_ && fpt_->kind() == FptFile::Kind::Fpt) fpt_->setBuffered(on);
}

Table Table::create(const std::string& path, const TableDef& def, const TableOptions& options) {
  TableMaintenance::createFiles(path, def);
  return open(path, options);
}

void Table::close() {
  if (!open_) return;
  checkBrowseMode();
  flush();
  open_ = false;
  cursor_.reset();
  heldRecordLock_.release();
  heldRecordNo_ = 0;
  cdx_.reset();
  fpt_.reset();
  openLock_.release();
  dbf_.reset();
  tags_.clear();
  selected_.clear();
  selectedIndex_ = -1;
}

// ---- structure ------------------------------------------------------------------

size_t Table::field(std::string_view name) const {
  int i = fieldIndex(name);
  if (i < 0) throw Error(ErrorKind::NotFound, "Field " + upperAscii(name) + " not found in " + path());
  return size_t(i);
}

uint32_t Table::recordCount() { return freshCount(); }

std::vector<TagInfo> Table::tags() const {
  std::vector<TagInfo> out;
  if (!cdx_) return out;
  const auto& infos = cdx_->tags();
  for (size_t i = 0; i < infos.size() && i < tags_.size(); ++i) {
    TagInfo t;
    t.name = infos[i].def.name;
    t.expression = infos[i].def.keyExpr;
    t.filter = infos[i].def.forExpr;
    t.unique = infos[i].def.unique;
    t.descending = infos[i].def.descending;
    t.keyType = char(tags_[i].type);
    t.keyLength = tags_[i].keyLength;
    out.push_back(std::move(t));
  }
  return out;
}

bool Table::hasTag(std::string_view name) const { return cdx_ && cdx_->hasTag(name); }

void Table::forEachEntry(std::string_view tag,
                         const std::function<void(uint32_t, std::string_view)>& fn) {
  if (!cdx_) throw Error(ErrorKind::NotFound, "Tag " + upperAscii(tag) + " not found in " + path());
  checkBrowseMode();
  ReadSection rs(*this);
  CdxCursor c(*cdx_, tag);
  for (bool ok = c.first(); ok; ok = c.next()) fn(c.recno(), c.key());
}

void Table::selectTag(std::string_view name) {
  checkBrowseMode();
  if (name.empty()) {
    cursor_.reset();
    selected_.clear();
    selectedIndex_ = -1;
    return;
  }
  std::string upper = upperAscii(name);
  int found = -1;
  for (size_t i = 0; i < tags_.size(); ++i)
    if (tags_[i].name == upper) found = int(i);
  if (found < 0) throw Error(ErrorKind::NotFound, "Tag " + upper + " not found in " + (cdx_ ? cdx_->path() : path()));
  ReadSection rs(*this);
  cursor_ = std::make_unique<CdxCursor>(*cdx_, upper);
  selected_ = upper;
  selectedIndex_ = found;
  cursorSynced_ = false;
}

Table::Tag* Table::selectedTagState() {
  return selectedIndex_ < 0 ? nullptr : &tags_[size_t(selectedIndex_)];
}

void Table::setFilterExpression(std::string_view expression) {
  if (expression.empty()) {
    filterExpr_.reset();
    return;
  }
  filterExpr_ = std::make_shared<Expression>(Expression::compileFilter(expression, dbf_->fields()));
}

// ---- positioning ----------------------------------------------------------------

void Table::checkBrowseMode() {
  if (state_ != State::Browse) post();
}

void Table::loadRecord(uint32_t recno) {
  dbf_->readRecord(recno, rec_.data());
  loaded_ = true;
}

void Table::ensureRecord() {
  if (loaded_ || state_ != State::Browse) return;
  if (eof_ || recno_ == 0) {
    dbf_->blankRecord(rec_.data());
  } else {
    loadRecord(recno_);
  }
  loaded_ = true;
}

void Table::setEof() {
  eof_ = true;
  bof_ = false;
  recno_ = 0;
  dbf_->blankRecord(rec_.data());
  loaded_ = true;
  cursorSynced_ = true;
  cursorExact_ = true;
}

bool Table::needRecordToFilter() const {
  if (filter_ || filterExpr_) return true;
  if (showDeleted_) return false;
  const Tag* t = selectedIndex_ < 0 ? nullptr : &tags_[size_t(selectedIndex_)];
  return !(t && t->filterIsNotDeleted);
}

bool Table::visibleHere() {
  if (!showDeleted_ && rec_[0] == '*') return false;
  if (filterExpr_ && !filterExpr_->evaluateBool(reinterpret_cast<const uint8_t*>(rec_.data()),
                                                rec_[0] == '*', recno_))
    return false;
  if (filter_ && !filter_(*this)) return false;
  return true;
}

bool Table::physicalSeekFrom(uint32_t start, int dir) {
  // Going forward past the count known so far, ask the header again: another
  // user may have appended.
  const uint32_t count = dir > 0 && start > dbf_->recordCount() ? freshCount() : dbf_->recordCount();
  for (int64_t r = start; r >= 1 && r <= int64_t(count); r += dir) {
    recno_ = uint32_t(r);
    eof_ = bof_ = false;
    loadRecord(recno_);
    if (visibleHere()) return true;
  }
  if (dir > 0) {
    setEof();
    return false;
  }
  // Ran off the top: bof, sitting on the first visible record.
  bool any = physicalSeekFrom(1, +1);
  bof_ = true;
  if (!any) eof_ = true;
  return false;
}

bool Table::tagSettle(int dir) {
  CdxCursor& c = cursor();
  uint32_t count = dbf_->recordCount();
  const bool needRecord = needRecordToFilter();
  while (c.positioned()) {
    uint32_t r = c.recno();
    if (r > count) count = freshCount();  // appended by another user?
    if (r >= 1 && r <= count) {
      recno_ = r;
      eof_ = bof_ = false;
      cursorSynced_ = true;
      cursorExact_ = true;
      if (!needRecord) {
        loaded_ = false;
        return true;
      }
      loadRecord(r);
      if (visibleHere()) return true;
    }
    if (dir > 0) c.next();
    else c.prev();
  }
  if (dir > 0) {
    setEof();
    return false;
  }
  bool any = c.first() && tagSettle(+1);
  bof_ = true;
  if (!any) eof_ = true;
  return false;
}

void Table::syncCursor() {
  if (cursorSynced_) return;
  Tag& t = tags_[size_t(selectedIndex_)];
  ensureRecord();
  t.key->evaluateKey(reinterpret_cast<const uint8_t*>(rec_.data()), rec_[0] == '*', syncKey_,
                     recno_);
  cursorExact_ = cursor().seekEntry(syncKey_, recno_);
  cursorSynced_ = true;
}

std::string Table::tagKey() {
  Tag* t = selectedTagState();
  if (!t) throw Error(ErrorKind::InvalidArgument, "No tag is selected in " + path());
  if (eof_ || recno_ == 0) return std::string();
  ReadSection rs(*this);
  syncCursor();
  if (cursorExact_ && cursor().positioned() && cursor().recno() == recno_)
    return std::string(cursor().key());
  std::string key;
  ensureRecord();
  t->key->evaluateKey(reinterpret_cast<const uint8_t*>(rec_.data()), rec_[0] == '*', key, recno_);
  return key;
}

bool Table::top() {
  checkBrowseMode();
  ReadSection rs(*this);
  freshCount();
  if (selectedIndex_ < 0) {
    bool ok = physicalSeekFrom(1, +1);
    if (!ok) bof_ = true;
    return ok;
  }
  if (!cursor().first()) {
    setEof();
    bof_ = true;
    return false;
  }
  bool ok = tagSettle(+1);
  if (!ok) bof_ = true;
  return ok;
}

bool Table::bottom() {
  checkBrowseMode();
  ReadSection rs(*this);
  if (selectedIndex_ < 0) return physicalSeekFrom(freshCount(), -1);
  if (!cursor().last()) {
    setEof();
    bof_ = true;
    return false;
  }
  return tagSettle(-1);
}

bool Table::skip(int64_t n) {
  checkBrowseMode();
  ReadSection rs(*this);
  if (n == 0) {
    if (!eof_ && recno_) loaded_ = false;  // re-read the current record
    return !eof_;
  }
  return selectedIndex_ < 0 ? skipPhysical(n) : skipTag(n);
}

bool Table::skipPhysical(int64_t n) {
  const int dir = n > 0 ? 1 : -1;
  uint64_t steps = uint64_t(n > 0 ? n : -n);
  if (eof_ && dir > 0) return false;
  uint32_t from = eof_ ? freshCount() + 1 : recno_;
  while (steps--) {
    if (!physicalSeekFrom(uint32_t(int64_t(from) + dir), dir)) return false;
    from = recno_;
  }
  return true;
}

bool Table::skipTag(int64_t n) {
  const int dir = n > 0 ? 1 : -1;
  uint64_t steps = uint64_t(n > 0 ? n : -n);
  CdxCursor& c = cursor();
  if (eof_) {
    if (dir > 0) return false;
    if (!c.last()) {
      setEof();
      bof_ = true;
      return false;
    }
    if (!tagSettle(-1)) return false;
    --steps;
  } else {
    syncCursor();
    if (!cursorExact_ && dir > 0) {
      // The cursor already sits on the entry after the current record.
      if (!tagSettle(+1)) return false;
      --steps;
    }
  }
  while (steps--) {
    if (dir > 0) c.next();
    else c.prev();
    if (!c.positioned()) {
      if (dir > 0) {
        setEof();
        return false;
      }
      bool any = c.first() && tagSettle(+1);
      bof_ = true;
      if (!any) eof_ = true;
      return false;
    }
    if (!tagSettle(dir)) return false;
  }
  return true;
}

bool Table::go(uint32_t recno) {
  checkBrowseMode();
  ReadSection rs(*this);
  if (recno < 1 || (recno > dbf_->recordCount() && recno > freshCount())) {
    setEof();
    return false;
  }
  recno_ = recno;
  eof_ = bof_ = false;
  loadRecord(recno);
  cursorSynced_ = false;
  return true;
}

SeekResult Table::seekKey(std::string_view key, bool partial) {
  checkBrowseMode();
  Tag* t = selectedTagState();
  if (!t) throw Error(ErrorKind::InvalidArgument, "No tag is selected for a seek in " + path());
  ReadSection rs(*this);
  freshCount();
  if (key.size() > t->keyLength) key = key.substr(0, t->keyLength);
  CdxSeek r = cursor().seek(key, partial);
  if (r == CdxSeek::Eof || !tagSettle(+1)) {
    setEof();
    return SeekResult::Eof;
  }
  std::string_view found = cursor().key();
  bool match;
  if (partial) {
    match = found.substr(0, key.size()) == key;
  } else {
    char pad = cdxPadByte(t->type);
    match = found.substr(0, key.size()) == key &&
            std::all_of(found.begin() + std::ptrdiff_t(key.size()), found.end(),
                        [pad](char c) { return c == pad; });
  }
  return match ? SeekResult::Found : SeekResult::After;
}

SeekResult Table::seek(std::string_view key, bool partial) { return seekKey(key, partial); }

SeekResult Table::seekNumber(double value) {
  uint8_t k[kNumberKeyLength];
  encodeNumberKey(value, k);
  return seekKey(std::string_view(reinterpret_cast<const char*>(k), sizeof k), false);
}

SeekResult Table::seekDate(std::string_view yyyymmdd) {
  uint8_t k[kDateKeyLength];
  encodeDateKey(parseDateText(yyyymmdd), k);
  return seekKey(std::string_view(reinterpret_cast<const char*>(k), sizeof k), false);
}

// ---- field access ---------------------------------------------------------------

const char* Table::record() {
  ensureRecord();
  return rec_.data();
}

bool Table::deleted() { return record()[0] == '*'; }

std::string_view Table::raw(size_t f) { return DbfValue::raw(fields().at(f), record()); }
std::string Table::text(size_t f) { return DbfValue::text(header(), fields().at(f), record()); }
double Table::number(size_t f) { return DbfValue::number(fields().at(f), record()); }
std::string Table::date(size_t f) { return DbfValue::date(fields().at(f), record()); }
std::optional<bool> Table::logical(size_t f) { return DbfValue::logical(fields().at(f), record()); }
bool Table::isBlank(size_t f) { return DbfValue::isBlank(fields().at(f), record()); }

std::string Table::memo(size_t f) {
  const DbfField& fd = fields().at(f);
  if (!fd.isMemo()) throw Error(ErrorKind::InvalidArgument, "Field " + fd.name + " of " + path() + " is not a memo field");
  if (pendingMemo_[f]) return *pendingMemo_[f];
  uint32_t block = DbfValue::memoBlock(fd, record());
  if (block == 0) return "";
  if (!fpt_) throw Error(ErrorKind::ReadFailed, "Error reading file " + path() + ": the table has no memo file");
  return fpt_->read(block);
}

void Table::beginChange() {
  if (options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + path() + " is open read only");
  if (state_ == State::Browse) edit();
}

void Table::markModified(size_t f) { modified_[f] = true; }

void Table::setText(size_t f, std::string_view v) {
  beginChange();
  DbfValue::setText(fields().at(f), rec_.data(), v);
  markModified(f);
}

void Table::setNumber(size_t f, double v) {
  beginChange();
  DbfValue::setNumber(fields().at(f), rec_.data(), v);
  markModified(f);
}

void Table::setNumberText(size_t f, std::string_view v) {
  beginChange();
  DbfValue::setNumberText(fields().at(f), rec_.data(), v);
  markModified(f);
}

void Table::setDate(size_t f, std::string_view v) {
  beginChange();
  DbfValue::setDate(fields().at(f), rec_.data(), v);
  markModified(f);
}

void Table::setLogical(size_t f, std::optional<bool> v) {
  beginChange();
  DbfValue::setLogical(fields().at(f), rec_.data(), v);
  markModified(f);
}

void Table::setMemo(size_t f, std::string_view v) {
  const DbfField& fd = fields().at(f);
  if (!fd.isMemo()) throw Error(ErrorKind::InvalidArgument, "Field " + fd.name + " of " + path() + " is not a memo field");
  if (!fpt_) throw Error(ErrorKind::InvalidArgument, "Table " + path() + " has no memo file");
  beginChange();
  pendingMemo_[f] = std::string(v);
  markModified(f);
}

void Table::setBlank(size_t f) {
  beginChange();
  const DbfField& fd = fields().at(f);
  if (fd.isMemo()) pendingMemo_[f] = std::string();
  else DbfValue::setBlank(fd, rec_.data());
  markModified(f);
}

// ---- changes --------------------------------------------------------------------

void Table::append() {
  checkBrowseMode();
  if (options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + path() + " is open read only");
  prevRecno_ = eof_ ? 0 : recno_;
  dbf_->blankRecord(rec_.data());
  std::fill(modified_.begin(), modified_.end(), false);
  for (auto& m : pendingMemo_) m.reset();
  deletedModified_ = false;
  loaded_ = true;
  eof_ = bof_ = false;
  recno_ = 0;
  state_ = State::Append;
}

void Table::edit() {
  if (state_ != State::Browse) return;
  if (options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + path() + " is open read only");
  if (eof_ || recno_ == 0) throw Error(ErrorKind::InvalidArgument, "There is no current record to change in " + path());
  if (!options_.exclusive || !loaded_) loadRecord(recno_);  // shared: read it again
  orig_ = rec_;
  std::fill(modified_.begin(), modified_.end(), false);
  for (auto& m : pendingMemo_) m.reset();
  deletedModified_ = false;
  state_ = State::Edit;
}

void Table::cancel() {
  if (state_ == State::Browse) return;
  State was = state_;
  state_ = State::Browse;
  for (auto& m : pendingMemo_) m.reset();
  std::fill(modified_.begin(), modified_.end(), false);
  deletedModified_ = false;
  if (was == State::Append) {
    if (prevRecno_ && prevRecno_ <= dbf_->recordCount()) {
      recno_ = prevRecno_;
      loaded_ = false;
      cursorSynced_ = false;
    } else {
      setEof();
    }
  } else {
    loaded_ = false;
  }
}

bool Table::post() {
  if (state_ == State::Browse) return true;
  const bool written = writeChange();
  const State was = state_;
  state_ = State::Browse;
  for (auto& m : pendingMemo_) m.reset();
  std::fill(modified_.begin(), modified_.end(), false);
  deletedModified_ = false;
  if (written) {
    loaded_ = true;  // rec_ is what was written
    cursorSynced_ = false;
  } else if (was == State::Append) {
    state_ = State::Append;  // let cancel() restore the old position
    cancel();
  } else {
    loaded_ = false;
  }
  checkInvariants();
  return written;
}

void Table::deleteRecord() {
  if (state_ == State::Append) {
    cancel();
    return;
  }
  cancel();
  edit();
  rec_[0] = '*';
  deletedModified_ = true;
  post();
}

void Table::recall() {
  if (state_ == State::Append) return;
  cancel();
  edit();
  rec_[0] = ' ';
  deletedModified_ = true;
  post();
}

void Table::lockRecord() {
  if (eof_ || recno_ == 0) throw Error(ErrorKind::InvalidArgument, "There is no current record to lock in " + path());
  if (options_.exclusive || heldRecordNo_ == recno_) return;
  heldRecordLock_ = ByteLock(dbf_->file(), LockScheme::record(recno_), 1, true, options_.locks,
                             "Record " + std::to_string(recno_) + " of " + path());
  heldRecordNo_ = recno_;
  if (state_ == State::Browse) loaded_ = false;
}

void Table::unlockRecord() {
  heldRecordLock_.release();
  heldRecordNo_ = 0;
}

bool Table::prepareIndex(uint32_t recno, const char* oldRec, const char* newRec) {
  for (Tag& t : tags_) {
    auto* o = reinterpret_cast<const uint8_t*>(oldRec);
    auto* n = reinterpret_cast<const uint8_t*>(newRec);
    t.oldIn = oldRec && (!t.filter || t.filter->evaluateBool(o, oldRec[0] == '*', recno));
    t.newIn = !t.filter || t.filter->evaluateBool(n, newRec[0] == '*', recno);
    if (t.oldIn) t.key->evaluateKey(o, oldRec[0] == '*', t.oldKey, recno);
    if (t.newIn) t.key->evaluateKey(n, newRec[0] == '*', t.newKey, recno);
    t.changed = t.oldIn != t.newIn || (t.oldIn && t.oldKey != t.newKey);
  }
  // Unique tags first: a duplicate stops the post before anything else is
  // written, after taking back the keys already inserted.
  for (size_t i = 0; i < tags_.size(); ++i) {
    Tag& t = tags_[i];
    if (!t.unique || !t.changed || !t.newIn) continue;
    if (cdx_->insert(t.name, t.newKey, recno) == CdxInsert::Inserted) continue;
    for (size_t j = 0; j < i; ++j) {
      const Tag& u = tags_[j];
      if (u.unique && u.changed && u.newIn) cdx_->remove(u.name, u.newKey, recno);
    }
    if (options_.dropDuplicates) return false;
    throw Error(ErrorKind::UniqueKey, "Unique key violation: tag " + t.name + " of " + cdx_->path() +
                " already holds the key \"" + cdxDisplayKey(t.newKey, t.type) + "\"");
  }
  return true;
}

void Table::finishIndex(uint32_t recno) {
  for (const Tag& t : tags_)
    if (t.changed && t.oldIn) cdx_->remove(t.name, t.oldKey, recno);
  for (const Tag& t : tags_)
    if (t.changed && t.newIn && !t.unique) cdx_->insert(t.name, t.newKey, recno);
}

void Table::writeMemos(char* rec, const char* diskRec) {
  bool any = std::any_of(pendingMemo_.begin(), pendingMemo_.end(),
                         [](const auto& m) { return m.has_value(); });
  if (!any) return;
  ByteLock memoLock;
  if (!options_.exclusive) {
    // Every post of a table with an index holds the index lock exclusively,
    // which already keeps the memo appends of our posters apart.
    if (!cdx_)
      memoLock = ByteLock(fpt_->file(), LockScheme::kMemo, 1, true, options_.locks,
                          "The memo file of " + path());
    fpt_->reloadHeader();
    // The memos of one post are appended back to back: hold them and write
    // them, then the header, once, before the lock is released.
    fpt_->beginBatch();
  }
  const auto& fs = fields();
  try {
    for (size_t i = 0; i < fs.size(); ++i) {
      if (!pendingMemo_[i]) continue;
      uint32_t old = diskRec ? DbfValue::memoBlock(fs[i], diskRec) : 0;
      uint32_t block = fpt_->write(old, *pendingMemo_[i]);
      DbfValue::setMemoBlock(fs[i], rec, block);
    }
  } catch (...) {
    if (!options_.exclusive) {
      try {
        fpt_->endBatch();  // what was written is only orphaned blocks
      } catch (const Error&) {
      }
    }
    throw;
  }
  if (!options_.exclusive) fpt_->endBatch();
  else if (!options_.writeBack) fpt_->flush();
}

bool Table::writeChange() {
  if (options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + path() + " is open read only");
  const bool shared = !options_.exclusive;
  const bool appending = state_ == State::Append;
  ByteLock recordLock, headerLock, indexLock;
  if (shared) {
    if (appending) {
      headerLock = ByteLock(dbf_->file(), LockScheme::kHeader, 1, true, options_.locks,
                            "The header of " + path());
    } else if (heldRecordNo_ != recno_) {
      recordLock = ByteLock(dbf_->file(), LockScheme::record(recno_), 1, true, options_.locks,
                            "Record " + std::to_string(recno_) + " of " + path());
    }
    if (cdx_) {
      indexLock = ByteLock(cdx_->file(), LockScheme::kIndex, 1, true, options_.locks,
                           "The index of " + path());
      // Drops every cached index page unless the index's change counter
      // shows that nobody wrote since our own last write under this lock.
      validateIndexCache();
    }
    dbf_->reloadRecordCount();
  }

  uint32_t recno;
  const char* oldRec = nullptr;
  if (appending) {
    recno = dbf_->recordCount() + 1;
  } else {
    recno = recno_;
    if (shared) {
      // Another user may have changed the record since edit(): keep their
      // values for the fields this change leaves alone.
      dbf_->readRecord(recno, disk_.data());
      const auto& fs = fields();
      for (size_t i = 0; i < fs.size(); ++i)
        if (!modified_[i]) std::memcpy(rec_.data() + fs[i].offset, disk_.data() + fs[i].offset, fs[i].length);
      if (!deletedModified_) rec_[0] = disk_[0];
      oldRec = disk_.data();
    } else {
      oldRec = orig_.data();
    }
  }

  if (cdx_ && !prepareIndex(recno, oldRec, rec_.data())) return false;
  if (fpt_) writeMemos(rec_.data(), oldRec);
  if (cdx_) finishIndex(recno);
  if (appending) {
    uint32_t written = dbf_->appendRecord(rec_.data());
    assert(written == recno);
    (void)written;
  } else {
    dbf_->writeRecord(recno, rec_.data());
  }
  recno_ = recno;
  eof_ = bof_ = false;
  if (!options_.exclusive || !options_.writeBack) flushAfterWrite();
  return true;
}

void Table::flushAfterWrite() {
  dbf_->flush();
  if (fpt_) fpt_->flush();
  if (cdx_) {
    cdx_->flush();
    if (!options_.exclusive) {
      // We still hold the index lock: the counter now is the one we wrote,
      // and our cache holds what we wrote.
      indexCounter_ = readIndexCounter();
      indexCounterKnown_ = true;
    }
  }
}

void Table::flush() {
  if (!open_) return;
  checkBrowseMode();
  if (options_.readOnly) return;
  dbf_->flush();
  if (fpt_) fpt_->flush();
  if (cdx_) cdx_->flush();
}

// ---- maintenance ------------------------------------------------------------------

void Table::reindex() { TableMaintenance::reindex(*this); }
void Table::pack(bool compactMemos) { TableMaintenance::pack(*this, compactMemos); }
void Table::createIndex(const std::vector<TagDef>& tags) { TableMaintenance::createIndex(*this, tags); }
std::vector<std::string> Table::check() { return TableCheck(*this).run(); }

std::pair<uint32_t, uint32_t> Table::repairRecordCount(const std::string& path) {
  DbfFile dbf = DbfFile::open(path, File::Mode::ReadWrite);
  uint32_t before = dbf.recordCount();
  uint32_t after = dbf.repairRecordCount();
  return {before, after};
}

void Table::checkInvariants() const {
#ifndef NDEBUG
  if (!open_) return;
  assert(state_ == State::Browse || rec_.size() == dbf_->recordLength());  // (1)
  assert(!eof_ || recno_ == 0);                                           // (2)
  if (cdx_) {
    const auto& infos = cdx_->tags();
    assert(infos.size() == tags_.size());  // (3)
    for (size_t i = 0; i < tags_.size(); ++i) assert(infos[i].def.name == tags_[i].name);
  }
  assert(selectedIndex_ < 0 || cursor_ != nullptr);                        // (4)
  assert(!options_.exclusive || !heldRecordLock_.held());                  // (5)
#endif
}

}  // namespace xbase
