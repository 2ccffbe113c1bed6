/*
 * Checks a table's records, memo references and every tag, and returns one line per fault. run()
 * first makes the files readable as they are on disk: in shared mode it takes the index lock,
 * invalidates the cached index and re-reads the record count; then it flushes buffered data.
 * checkRecords() and checkTag() each read the records in chunks of about 1 MiB. checkTag()
 * compares what a tag holds with the keys its expressions compute. Each part writes through its
 * own Lines, which caps how many lines that part adds.
 */
#include "xbase/tablecheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "xbase/codepage.h"
#include "xbase/dbfvalue.h"
#include "xbase/tablemaintenance.h"

namespace xbase {

namespace {

// Slot value for a record that has no expected key in the tag, because its FOR expression excluded
// it.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Collects the lines of one part, keeping the first few.
class Lines {
public:
  Lines(std::vector<std::string>& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
  // Runs when the part's function returns, so the summary line follows that part's shown lines.
  ~Lines() {
    if (dropped_)
      out_.push_back(prefix_ + "... and " + std::to_string(dropped_) + " more problems");
  }
  // Past the cap only a count is kept: with a cap of N and N+5 problems, the part shows N lines
  // and then "... and 5 more problems".
  void add(const std::string& line) {
    if (shown_ < TableCheck::kMaxLinesPerPart) {
      out_.push_back(prefix_ + line);
      ++shown_;
    } else {
      ++dropped_;
    }
  }

private:
  std::vector<std::string>& out_;
  std::string prefix_;
  size_t shown_ = 0;
  size_t dropped_ = 0;
};

// A key as text on one line: UTF-8, with \ CR LF TAB escaped.
std::string shownKey(std::string_view key, CdxKeyType type) {
  std::string out = "\"";
  // The backslash is escaped as well, so an escaped CR stays distinct from a stored backslash
  // followed by 'r'.
  for (char c : CodePage::cp850ToUtf8(cdxDisplayKey(key, type))) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::vector<std::string> TableCheck::run() {
  t_.checkBrowseMode();
  ByteLock indexLock;
  // The lock lives until run() returns, so the index cannot change under the check; forgetting the
  // change counter makes the next index use validate its cache again.
  if (!t_.options_.exclusive) {
    if (t_.cdx_) {
      indexLock = ByteLock(t_.cdx_->file(), LockScheme::kIndex, 1, false, t_.options_.locks,
                           "The index of " + t_.path());
      t_.cdx_->invalidate();
      t_.indexCounterKnown_ = false;
    }
    // Picks up records other users appended since the count was last read.
    t_.dbf_->reloadRecordCount();
  }
  // Exclusive mode may hold appended records, memos and index pages in memory; the checks read the
  // files directly.
  t_.flush();
  checkRecords();
  for (size_t i = 0; i < t_.tags_.size(); ++i) checkTag(i);
  return std::move(problems_);
}

void TableCheck::checkRecords() {
  Lines lines(problems_, "table: ");
  DbfFile& dbf = *t_.dbf_;
  const uint32_t count = dbf.recordCount();
  const uint32_t inFile = dbf.recordsInFile();
  if (inFile != count)
    lines.add("the header counts " + std::to_string(count) + " records but the file holds " +
              std::to_string(inFile));
  // Never reads past the file's end, and ignores any bytes beyond the header's count.
  const uint32_t readable = std::min(count, inFile);
  const uint32_t reclen = dbf.recordLength();
  const auto& fields = dbf.fields();
  std::vector<size_t> memoFields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].isMemo()) memoFields.push_back(i);
  if (t_.fpt_) {
    if (!t_.options_.exclusive) t_.fpt_->reloadHeader();  // another user may have appended memos
    t_.fpt_->setReadAhead(true);
  }
  // For example, a 300-byte record gives 1048576 / 300 = 3495 records per chunk; a record longer
  // than 1 MiB still gives one.
  const uint32_t per = std::max<uint32_t>(1, (1u << 20) / reclen);
  std::vector<char> chunk(size_t(per) * reclen);
  for (uint32_t first = 1; first <= readable;) {
    uint32_t got = dbf.readRecords(first, std::min(per, readable - first + 1), chunk.data());
    // A short file returns no records; stopping here keeps the loop from spinning.
    if (got == 0) break;
    for (uint32_t i = 0; i < got; ++i) {
      const char* rec = chunk.data() + size_t(i) * reclen;
      const uint32_t recno = first + i;
      // Only a blank (live) and '*' (deleted) are valid flags; any other byte is shown in hex.
      if (rec[0] != ' ' && rec[0] != '*') {
        char b[8];
        std::snprintf(b, sizeof b, "0x%02X", static_cast<unsigned char>(rec[0]));
        lines.add("record " + std::to_string(recno) + " has the deletion flag " + b);
      }
      for (size_t f : memoFields) {
        try {
          uint32_t block = DbfValue::memoBlock(fields[f], rec);
          // Block 0 means the field has no memo.
          if (block == 0) continue;
          if (!t_.fpt_) throw Error(ErrorKind::DamagedData, "the table has no memo file");
          t_.fpt_->verify(block);
        } catch (const Error& e) {
          // Catching per field lets one bad memo be reported without ending the scan.
          lines.add("record " + std::to_string(recno) + " field " + fields[f].name + ": " + e.what());
        }
      }
    }
    first += got;
  }
  if (t_.fpt_) t_.fpt_->setReadAhead(false);
}

void TableCheck::checkTag(size_t index) {
  Table::Tag& tag = t_.tags_[index];
  Lines lines(problems_, tag.name + ": ");
  for (const std::string& p : t_.cdx_->check(tag.name).problems) lines.add(p);

  // What the records say the tag must hold.
  DbfFile& dbf = *t_.dbf_;
  const uint32_t count = std::min(dbf.recordCount(), dbf.recordsInFile());
  const uint32_t reclen = dbf.recordLength();
  const uint16_t keyLength = tag.keyLength;
  std::vector<char> expected;  // count * keyLength
  // Indexed by record number, so entry 0 is unused; it holds the position of the record's key in
  // expected.
  std::vector<uint32_t> slot(size_t(count) + 1, kNone);
  std::vector<char> deleted(size_t(count) + 1, 0);
  {
    const uint32_t per = std::max<uint32_t>(1, (1u << 20) / reclen);
    std::vector<char> chunk(size_t(per) * reclen);
    std::string key;
    uint32_t used = 0;
    for (uint32_t first = 1; first <= count;) {
      uint32_t got = dbf.readRecords(first, std::min(per, count - first + 1), chunk.data());
      if (got == 0) break;
      for (uint32_t i = 0; i < got; ++i) {
        const auto* rec = reinterpret_cast<const uint8_t*>(chunk.data() + size_t(i) * reclen);
        const uint32_t recno = first + i;
        const bool del = rec[0] == '*';
        deleted[recno] = del;
        // Deleted records still get a key unless the FOR expression leaves them out.
        if (tag.filter && !tag.filter->evaluateBool(rec, del, recno)) continue;
        tag.key->evaluateKey(rec, del, key, recno);
        expected.insert(expected.end(), key.begin(), key.end());
        slot[recno] = used++;
      }
      first += got;
    }
  }
  // Keys are stored back to back, keyLength bytes each: slot 3 with keyLength 10 gives bytes 30 to
  // 39.
  auto expectedKey = [&](uint32_t recno) {
    return std::string_view(expected.data() + size_t(slot[recno]) * keyLength, keyLength);
  };

  // What the tag holds, in stored (ascending) order.
  std::vector<char> heldKeys;
  std::vector<uint32_t> heldRecnos;
  {
    CdxCursor cur(*t_.cdx_, tag.name);
    for (bool ok = cur.first(); ok; ok = cur.next()) {
      std::string_view k = cur.key();
      heldKeys.insert(heldKeys.end(), k.begin(), k.end());
      heldRecnos.push_back(cur.recno());
    }
  }
  const size_t held = heldRecnos.size();
  auto heldKey = [&](size_t i) {
    // A descending tag is read back to front; the binary search below needs an ascending sequence.
    size_t pos = tag.descending ? held - 1 - i : i;
    return std::string_view(heldKeys.data() + pos * keyLength, keyLength);
  };

  // Counts how often each record appears, which catches duplicate entries.
  std::vector<char> seen(size_t(count) + 1, 0);
  for (size_t i = 0; i < held; ++i) {
    const uint32_t r = heldRecnos[i];
    const std::string_view k(heldKeys.data() + i * keyLength, keyLength);
    const std::string rs = "record " + std::to_string(r);
    if (r < 1 || r > count) {
      lines.add(rs + " is in the tag (key " + shownKey(k, tag.type) + ") but the table holds " +
                std::to_string(count) + " records");
      continue;
    }
    if (seen[r]++) {
      lines.add(rs + " is in the tag more than once");
      continue;
    }
    // No slot means the record should not be in the tag; the message says whether it is deleted or
    // excluded by FOR.
    if (slot[r] == kNone) {
      lines.add(rs + (deleted[r] ? " is deleted but still in the tag"
                                 : " is in the tag but its FOR expression excludes it"));
      continue;
    }
    if (expectedKey(r) != k)
      lines.add(rs + " has the key " + shownKey(k, tag.type) + " in the tag but its expression gives " +
                shownKey(expectedKey(r), tag.type));
  }
  // The second pass finds records that should have an entry but were never seen.
  for (uint32_t r = 1; r <= count; ++r) {
    if (slot[r] == kNone || seen[r]) continue;
    std::string_view k = expectedKey(r);
    if (tag.unique) {
      // A unique tag holds each key once: a record whose key is already there
      // (for another record) is rightly left out.
      size_t lo = 0, hi = held;
      // Lower bound: with held keys "A","B","B","C" and k "B", lo ends at 1 and the key is found,
      // so the record is not reported.
      while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (heldKey(mid) < k) lo = mid + 1;
        else hi = mid;
      }
      if (lo < held && heldKey(lo) == k) continue;
    }
    lines.add("record " + std::to_string(r) + " is missing from the tag (key " + shownKey(k, tag.type) + ")");
  }
}

}  // namespace xbase
