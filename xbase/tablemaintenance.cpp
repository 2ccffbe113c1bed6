#include "xbase/tablemaintenance.h"
#include "xbase/tableswitch.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "xbase/dbfvalue.h"
#include "xbase/keycodec.h"

namespace xbase {

namespace {

// Upper case outside quoted strings (FOR expressions are stored that way).
std::string upperOutsideQuotes(std::string_view s) {
  std::string r(s);
  char quote = 0;
  for (char& c : r) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'' || c == '[') {
      quote = c == '[' ? ']' : c;
    } else if (c >= 'a' && c <= 'z') {
      c = char(c - 'a' + 'A');
    }
  }
  return r;
}

// Expression text compared without regard to case and blanks outside quotes.
std::string normalizedExpr(std::string_view s) {
  std::string u = upperOutsideQuotes(s);
  std::string r;
  char quote = 0;
  for (char c : u) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'' || c == '[') {
      quote = c == '[' ? ']' : c;
    } else if (c == ' ' || c == '\t') {
      continue;
    }
    r += c;
  }
  return r;
}

std::string upperName(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

constexpr size_t kChunkBytes = 1 << 20;

uint32_t chunkRecords(uint32_t recordLength) {
  return std::max<uint32_t>(1, uint32_t(kChunkBytes / recordLength));
}

}  // namespace

std::vector<CdxTagDef> TableMaintenance::cdxDefs(const std::vector<TagDef>& tags,
                                                 const std::vector<DbfField>& fields) {
  std::vector<CdxTagDef> defs;
  for (const TagDef& tag : tags) {
    Expression key = Expression::compileKey(tag.expression, fields);
    if (!tag.filter.empty()) Expression::compileFilter(tag.filter, fields);
    CdxTagDef d;
    d.name = upperName(tag.name);
    d.keyExpr = tag.expression;
    d.forExpr = upperOutsideQuotes(tag.filter);
    switch (key.type()) {
      case ExprType::Character: d.keyType = CdxKeyType::Character; break;
      case ExprType::Numeric: d.keyType = CdxKeyType::Numeric; break;
      case ExprType::Date: d.keyType = CdxKeyType::Date; break;
      case ExprType::Logical: d.keyType = CdxKeyType::Logical; break;
    }
    d.keyLength = uint16_t(key.keyLength());
    d.unique = tag.unique;
    d.descending = tag.descending;
    defs.push_back(std::move(d));
  }
  return defs;
}

void TableMaintenance::createFiles(const std::string& path, const TableDef& def) {
  DbfFile::validate(def.fields);
  const bool hasTags = !def.tags.empty();
  DbfCreateOptions options;
  options.structuralIndex = hasTags;
  DbfFile dbf = DbfFile::create(path, def.fields, options);
  std::vector<CdxTagDef> defs;
  try {
    defs = cdxDefs(def.tags, dbf.fields());
  } catch (...) {
    dbf = DbfFile();
    File::remove(path);
    throw;
  }
  std::string fptPath = tableSiblingPath(path, "fpt");
  if (dbf.header().hasMemoFile()) {
    FptFile fpt = FptFile::create(fptPath, 512);
    fpt.flush();
  } else {
    File::remove(fptPath);
  }
  std::string cdxPath = tableSiblingPath(path, "cdx");
  if (hasTags) {
    auto cdx = CdxFile::create(cdxPath, defs);
    cdx->flush();
  } else {
    File::remove(cdxPath);
  }
  dbf.flush();
}

void TableMaintenance::buildAll(Table& t) {
  std::vector<CdxKeyList> lists;
  const uint32_t count = t.dbf_->recordCount();
  // Memory is sized from the records the file holds, never from the count a
  // damaged header claims (0xFFFFFFF0 would ask for hundreds of gigabytes):
  // such a count gets its read error below.
  const uint32_t held = std::min(count, t.dbf_->recordsInFile());
  for (const auto& tag : t.tags_) {
    lists.emplace_back(tag.keyLength, cdxPadByte(tag.type));
    lists.back().reserve(held);
  }
  if (!t.tags_.empty()) {
    const uint32_t reclen = t.dbf_->recordLength();
    const uint32_t per = chunkRecords(reclen);
    std::vector<char> chunk(size_t(per) * reclen);
    std::string key;
    for (uint32_t first = 1; first <= count;) {
      uint32_t want = std::min(per, count - first + 1);
      uint32_t got = t.dbf_->readRecords(first, want, chunk.data());
      if (got < want)
        throw Error(ErrorKind::ReadFailed, "Error reading file " + t.path() + ": record " + std::to_string(first + got) +
                    " lies beyond the end of the file");
      for (uint32_t i = 0; i < got; ++i) {
        const auto* rec = reinterpret_cast<const uint8_t*>(chunk.data() + size_t(i) * reclen);
        const bool del = rec[0] == '*';
        const uint32_t recno = first + i;
        for (size_t k = 0; k < t.tags_.size(); ++k) {
          auto& tag = t.tags_[k];
          if (tag.filter && !tag.filter->evaluateBool(rec, del, recno)) continue;
          tag.key->evaluateKey(rec, del, key, recno);
          lists[k].add(key, recno);
        }
      }
      first += got;
    }
  }
  t.cdx_->rebuildAll(lists);
  t.cdx_->flush();
  t.cursorSynced_ = false;
}

void TableMaintenance::reindex(Table& t) {
  if (!t.cdx_) return;
  t.checkBrowseMode();
  if (t.options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + t.path() + " is open read only");
  ByteLock tableLock, indexLock;
  if (!t.options_.exclusive) {
    tableLock = ByteLock(t.dbf_->file(), LockScheme::kTableStart, LockScheme::kTableLength, true,
                         t.options_.locks, "Table " + t.path());
    indexLock = ByteLock(t.cdx_->file(), LockScheme::kIndex, 1, true, t.options_.locks,
                         "The index of " + t.path());
    t.cdx_->invalidate();
    t.dbf_->reloadRecordCount();
  }
  buildAll(t);
  if (!t.options_.exclusive) {
    t.indexCounter_ = t.readIndexCounter();
    t.indexCounterKnown_ = true;
  }
}

namespace {

// Copies the live memos of a table into a fresh memo file in record order.
// The old file is read in large pieces; memos that lay back to back there go
// out again in one write straight from the piece that holds them.
class MemoCompactor {
public:
  MemoCompactor(FptFile& from, FptFile& to)
      : from_(from.file()), to_(to), size_(from.file().size()), blockSize_(from.blockSize()),
        next_(to.firstBlock()) {
    buf_.resize(kPiece);
  }

  // The block of the memo at `block` in the new file.
  uint32_t move(uint32_t block) {
    if (block == 0) return 0;
    const uint64_t off = uint64_t(block) * blockSize_;
    if (off + 8 > size_) damaged(block, "lies beyond the end of the file");
    const unsigned char* h = bytes(off, 8);
    const uint64_t len = (uint64_t(h[4]) << 24) | (uint64_t(h[5]) << 16) | (uint64_t(h[6]) << 8) | h[7];
    if (off + 8 + len > size_)
      damaged(block, "claims " + std::to_string(len) + " bytes, past the end of the file");
    const uint32_t blocks = uint32_t((8 + len + blockSize_ - 1) / blockSize_);
    const uint64_t span = std::min<uint64_t>(uint64_t(blocks) * blockSize_, size_ - off);
    const uint32_t moved = next_;
    next_ += blocks;
    if (span > kPiece / 2) {  // a very long memo goes on its own
      flushRun();
      std::string big(size_t(span), '\0');
      from_.readExact(off, big.data(), big.size());
      to_.copyIn(moved, big.data(), big.size());
      return moved;
    }
    const bool joins = runBytes_ && off == runFrom_ + runBytes_ && inPiece(runFrom_, runBytes_ + span);
    if (!joins) {
      flushRun();
      bytes(off, span);  // brings the memo into the piece
      runFrom_ = off;
      runTo_ = moved;
    }
    runBytes_ += span;
    return moved;
  }

  void finish() {
    flushRun();
    to_.endCopy(next_);
  }

private:
  static constexpr size_t kPiece = 4 << 20;

  [[noreturn]] void damaged(uint32_t block, const std::string& why) {
    throw Error(ErrorKind::ReadFailed, "Error reading file " + from_.path() + ": memo block " + std::to_string(block) + " " + why);
  }
  bool inPiece(uint64_t off, uint64_t n) const {
    return off >= pieceStart_ && off + n <= pieceStart_ + pieceLen_;
  }
  // Bytes [off, off + n) from the piece, reading a new piece when needed.
  const unsigned char* bytes(uint64_t off, uint64_t n) {
    if (!inPiece(off, n)) {
      flushRun();
      pieceStart_ = off;
      pieceLen_ = from_.readAt(off, buf_.data(), buf_.size());
      if (n > pieceLen_) throw Error(ErrorKind::ReadFailed, "Error reading file " + from_.path() + ": memo data cut short");
    }
    return reinterpret_cast<const unsigned char*>(buf_.data() + (off - pieceStart_));
  }
  void flushRun() {
    if (!runBytes_) return;
    to_.copyIn(runTo_, buf_.data() + (runFrom_ - pieceStart_), size_t(runBytes_));
    runBytes_ = 0;
  }

  File& from_;
  FptFile& to_;
  uint64_t size_;
  uint32_t blockSize_;
  uint32_t next_;
  std::vector<char> buf_;
  uint64_t pieceStart_ = 0, pieceLen_ = 0;
  uint64_t runFrom_ = 0, runBytes_ = 0;  // memos waiting to be written, in the piece
  uint32_t runTo_ = 0;
};

}  // namespace

void TableMaintenance::pack(Table& t, bool compactMemos) {
  if (t.options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + t.path() + " is open read only");
  if (!t.options_.exclusive) throw Error(ErrorKind::InvalidArgument, "Pack needs the table open exclusively: " + t.path());
  t.checkBrowseMode();
  t.flush();
  const std::string path = t.path();
  DbfFile& dbf = *t.dbf_;
  const uint32_t count = dbf.recordCount();
  const uint32_t reclen = dbf.recordLength();
  const auto& fields = dbf.fields();
  std::vector<size_t> memoFields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].isMemo()) memoFields.push_back(i);

  // The packed table is built beside the old one and switched in whole
  // (TableSwitch). Memos move to a fresh memo file in record order (FoxPro
  // memo files only; dBase memo files are read only and keep their blocks).
  const bool compactMemo =
      compactMemos && t.fpt_ && t.fpt_->kind() == FptFile::Kind::Fpt && !memoFields.empty();
  const std::vector<TagInfo> tags = t.tags();
  std::vector<std::string> staged{"dbf"};
  TableSwitch::discard(path);
  {
    Table neu;
    try {
      const std::string stagedDbf = TableSwitch::stagedPath(path, "dbf");
      {
        // Same header, no records.
        std::string header(dbf.header().headerLength, '\0');
        dbf.file().readExact(0, header.data(), header.size());
        for (int i = 4; i < 8; ++i) header[size_t(i)] = '\0';
        File::create(stagedDbf).writeAt(0, header.data(), header.size());
      }
      std::string memoPath;
      if (compactMemo) {
        FptFile::create(TableSwitch::stagedPath(path, "fpt"), t.fpt_->blockSize()).flush();
        staged.push_back("fpt");
      } else if (t.fpt_) {
        memoPath = t.fpt_->path();  // the records keep pointing into it
      }
      neu.options_ = TableOptions::exclusiveUse();
      neu.options_.openIndex = false;
      neu.options_.locks = t.options_.locks;
      neu.openFiles(stagedDbf, memoPath);
      neu.open_ = true;
      std::unique_ptr<MemoCompactor> memos;
      if (compactMemo) memos = std::make_unique<MemoCompactor>(*t.fpt_, *neu.fpt_);

      DbfFile& out = *neu.dbf_;
      const uint32_t per = chunkRecords(reclen);
      std::vector<char> in(size_t(per) * reclen);
      for (uint32_t first = 1; first <= count;) {
        uint32_t want = std::min(per, count - first + 1);
        uint32_t got = dbf.readRecords(first, want, in.data());
        if (got < want)
          throw Error(ErrorKind::ReadFailed, "Error reading file " + path + ": record " +
                      std::to_string(first + got) + " lies beyond the end of the file");
        for (uint32_t i = 0; i < got; ++i) {
          char* rec = in.data() + size_t(i) * reclen;
          if (rec[0] == '*') continue;
          if (memos)
            for (size_t f : memoFields)
              DbfValue::setMemoBlock(fields[f], rec, memos->move(DbfValue::memoBlock(fields[f], rec)));
          out.appendRecord(rec);
        }
        first += got;
      }
      if (memos) memos->finish();
      if (t.cdx_) {
        std::vector<TagDef> defs;
        for (const TagInfo& tag : tags) defs.push_back({tag.name, tag.expression, tag.filter, tag.unique, tag.descending});
        createIndex(neu, defs);
        staged.push_back("cdx");
      }
      neu.flush();
      // Still holding the old files and the new table file: nobody opens
      // the table halfway through the switch.
      TableSwitch::commit(path, staged, {});
    } catch (...) {
      try {
        neu.close();
      } catch (const Error&) {
      }
      if (!File::exists(TableSwitch::recordPath(path))) TableSwitch::discard(path);
      throw;
    }
    neu.close();
  }
  // Open the packed files in place of the old ones, on the tag the caller
  // had selected.
  const std::string selected = t.selected_;
  t.close();
  t.openFiles(path);
  t.open_ = true;
  if (!selected.empty()) t.selectTag(selected);
  t.top();
}

void TableMaintenance::createIndex(Table& t, const std::vector<TagDef>& tags) {
  if (t.options_.readOnly) throw Error(ErrorKind::ReadOnly, "Table " + t.path() + " is open read only");
  if (!t.options_.exclusive)
    throw Error(ErrorKind::InvalidArgument, "Creating an index needs the table open exclusively: " + t.path());
  t.checkBrowseMode();
  std::vector<CdxTagDef> defs = cdxDefs(tags, t.fields());
  t.cursor_.reset();
  t.selected_.clear();
  t.selectedIndex_ = -1;
  std::string cdxPath = t.cdx_ ? t.cdx_->path() : tableSiblingPath(t.path(), "cdx");
  t.cdx_.reset();
  t.tags_.clear();
  uint8_t flags = t.dbf_->header().tableFlags;
  if (defs.empty()) {
    File::remove(cdxPath);
    t.dbf_->setTableFlags(uint8_t(flags & ~0x01));
    return;
  }
  t.cdx_ = CdxFile::create(cdxPath, defs);
  t.compileTags();
  t.dbf_->setTableFlags(uint8_t(flags | 0x01));
  t.dbf_->flush();
  buildAll(t);
}

Table::StructureDiff TableMaintenance::compare(const std::string& path, const TableDef& def) {
  Table::StructureDiff diff;
  DbfFile dbf = DbfFile::open(path, File::Mode::ReadOnly);
  const auto& have = dbf.fields();
  std::vector<const DbfField*> visible;
  for (const auto& f : have)
    if (!f.isSystem()) visible.push_back(&f);
  if (visible.size() != def.fields.size()) {
    diff.fields = true;
  } else {
    for (size_t i = 0; i < visible.size(); ++i) {
      const DbfField& f = *visible[i];
      const FieldDef& d = def.fields[i];
      char type = char(std::toupper(static_cast<unsigned char>(d.type)));
      bool same = f.name == upperName(d.name) && f.type == type;
      if (same && type != 'M' && type != 'D' && type != 'L')
        same = f.length == uint32_t(d.length) &&
               (type != 'N' && type != 'F' ? true : f.decimals == uint32_t(d.decimals));
      if (!same) diff.fields = true;
    }
  }
  std::string cdxPath = tableSiblingPath(path, "cdx");
  bool hasIndex = (dbf.header().tableFlags & 0x01) && File::exists(cdxPath);
  if (!hasIndex) {
    diff.tags = !def.tags.empty();
    return diff;
  }
  auto cdx = CdxFile::open(cdxPath, File::Mode::ReadOnly);
  const auto& tags = cdx->tags();
  if (tags.size() != def.tags.size()) {
    diff.tags = true;
    return diff;
  }
  for (const TagDef& want : def.tags) {
    auto it = std::find_if(tags.begin(), tags.end(), [&](const CdxTagInfo& i) {
      return i.def.name == upperName(want.name);
    });
    if (it == tags.end() || normalizedExpr(it->def.keyExpr) != normalizedExpr(want.expression) ||
        normalizedExpr(it->def.forExpr) != normalizedExpr(want.filter) ||
        it->def.unique != want.unique || it->def.descending != want.descending)
      diff.tags = true;
  }
  return diff;
}

namespace {

// Copies one field value between two layouts, converting between types the
// way a person would expect (text <-> number, date <-> "YYYYMMDD").
void convertField(const DbfHeader& fromH, const DbfField& from, const char* src, Table& dst,
                  size_t to, FptFile* fromMemo) {
  const DbfField& tf = dst.fields()[to];
  const char ft = from.type;
  const char tt = tf.type;
  auto sameFamily = [](char a, char b) {
    auto fam = [](char c) { return (c == 'N' || c == 'F') ? 'N' : c; };
    return fam(a) == fam(b);
  };
  if (from.isMemo()) {
    uint32_t block = DbfValue::memoBlock(from, src);
    std::string text = block && fromMemo ? fromMemo->read(block) : std::string();
    if (tf.isMemo()) dst.setMemo(to, text);
    else if (tt == 'C') dst.setText(to, text);
    return;
  }
  if (DbfValue::isBlank(from, src)) {
    dst.setBlank(to);
    return;
  }
  if (sameFamily(ft, tt)) {
    switch (tt) {
      case 'C': dst.setText(to, DbfValue::text(fromH, from, src)); return;
      case 'N': case 'F': dst.setNumber(to, DbfValue::number(from, src)); return;
      case 'D': dst.setDate(to, DbfValue::date(from, src)); return;
      case 'L': dst.setLogical(to, DbfValue::logical(from, src)); return;
      default: break;
    }
  }
  std::string shown = DbfValue::display(fromH, from, src);
  switch (tt) {
    case 'C': dst.setText(to, shown); return;
    case 'M': dst.setMemo(to, shown); return;
    case 'N': case 'F': {
      size_t b = shown.find_first_not_of(' ');
      if (b == std::string::npos) return;
      dst.setNumber(to, parseNumericField(reinterpret_cast<const uint8_t*>(shown.data()), shown.size()));
      return;
    }
    case 'D':
      if (parseDateText(shown) != 0) dst.setDate(to, shown);
      return;
    case 'L':
      if (!shown.empty()) {
        char c = shown[0];
        if (std::strchr("TtYy", c)) dst.setLogical(to, true);
        else if (std::strchr("FfNn", c)) dst.setLogical(to, false);
      }
      return;
    default:
      return;
  }
}

}  // namespace

void TableMaintenance::restructure(const std::string& path, const TableDef& def) {
  DbfFile::validate(def.fields);
  cdxDefs(def.tags, [&] {
    // Tags are checked against the new layout before anything is touched.
    DbfHeader h;
    std::vector<DbfField> fs;
    uint32_t off = 1;
    for (const auto& d : def.fields) {
      DbfField f;
      f.name = upperName(d.name);
      f.type = char(std::toupper(static_cast<unsigned char>(d.type)));
      f.length = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 4 : uint32_t(d.length);
      f.decimals = uint32_t(d.decimals);
      f.offset = off;
      off += f.length;
      fs.push_back(f);
    }
    return fs;
  }());

  // The new table is built beside the old one and switched in whole
  // (TableSwitch); the old table stays open, and locked, until then.
  const std::string staged = TableSwitch::stagedPath(path, "dbf");
  TableOptions exclusive;
  exclusive.exclusive = true;
  exclusive.openIndex = false;
  Table old = Table::open(path, exclusive);
  TableSwitch::discard(path);
  try {
    TableDef plain{def.fields, {}};
    createFiles(staged, plain);
    Table neu = Table::open(staged, exclusive);
    const auto& oldFields = old.fields();
    std::vector<int> from;
    for (const auto& f : neu.fields()) from.push_back(old.fieldIndex(f.name));
    if (old.fpt_) old.fpt_->setReadAhead(true);
    const uint32_t count = old.recordCount();
    std::vector<char> rec(old.dbf_->recordLength());
    for (uint32_t r = 1; r <= count; ++r) {
      old.dbf_->readRecord(r, rec.data());
      neu.append();
      for (size_t i = 0; i < from.size(); ++i)
        if (from[i] >= 0 && !oldFields[size_t(from[i])].isSystem())
          convertField(old.header(), oldFields[size_t(from[i])], rec.data(), neu, i, old.fpt_.get());
      if (rec[0] == '*') {
        neu.rec_[0] = '*';
        neu.deletedModified_ = true;
      }
      neu.post();
    }
    neu.createIndex(def.tags);
    neu.flush();
    std::vector<std::string> present{"dbf"}, dropped;
    for (const char* ext : {"fpt", "cdx"}) {
      if (File::exists(TableSwitch::stagedPath(path, ext)))
        present.push_back(ext);
      else
        dropped.push_back(ext);
    }
    TableSwitch::commit(path, present, dropped);
    neu.close();
  } catch (...) {
    // The table is untouched until the new one is complete.
    if (!File::exists(TableSwitch::recordPath(path))) TableSwitch::discard(path);
    throw;
  }
  old.close();
}

Table::StructureDiff Table::compareStructure(const std::string& path, const TableDef& def) {
  return TableMaintenance::compare(path, def);
}

void Table::restructure(const std::string& path, const TableDef& def) {
  TableMaintenance::restructure(path, def);
}

}  // namespace xbase
