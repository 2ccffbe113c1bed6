// CdxFile: a FoxPro-compatible compound index (.cdx) — the tag directory,
// every tag's header and B-tree, and the insert/remove/bulk-build operations
// that keep the trees in order. Keys are opaque fixed-length byte strings
// compared with memcmp (machine collation); equal keys are ordered by record
// number. Key expressions are not evaluated here: the header only stores
// their text. keycodec.h turns values into key bytes; cdxcursor.h walks and
// seeks a tag.
//
// ON-DISK LAYOUT. The file is a sequence of 512-byte pages. Integers are
// little-endian unless marked BE. Page offsets are byte offsets from the start
// of the file (always multiples of 512); 0xFFFFFFFF means "none". Key bytes
// are stored exactly as the table produces them (code page 850 text for
// character keys, machine collation); the index never interprets them.
//
// Compound header = the header of the tag directory (offset 0, 1024 bytes),
// and tag header (1024 bytes each, at the offset the directory gives):
//
//   OFFSET SIZE DESCRIPTION
//   0      4    page offset of the root node of this tree
//   4      4    free-page list; written as 0 when empty (we never link
//                pages into it, see "Free pages" below)
//   8      4    BE change counter; in the compound header it goes up on
//                every flush that follows entry changes (CodeBase compares
//                it to drop its caches); 0 in tag headers
//   12     2    key length (10 in the compound header: tag names)
//   14     1    options: 0x01 unique, 0x08 has FOR, 0x20 compact, 0x40
//                compound; tags written here carry 0x60|flags, the compound
//                header 0xE0
//   15     1    signature, 1
//   16     486  zero
//   502    2    1 = descending, 0 = ascending
//   504    2    key expression length including its NUL (= offset of the FOR
//                text in the pool); 1 when there is no expression
//   506    2    FOR expression length including its NUL; 1 when none
//   508    2    zero
//   510    2    key expression length including its NUL
//   512    512  expression pool: key expression, NUL, FOR expression, NUL
//
// Tag directory: a B-tree exactly like a tag's, keyed by the tag name
// (upper case, blank-padded to 10), whose leaf "record numbers" are the
// offsets of the tag headers. Its order is therefore alphabetical.
//
// Node (every node is one page):
//
//   OFFSET SIZE DESCRIPTION
//   0      2    attribute: 0 interior, 1 interior root, 2 leaf, 3 leaf root
//   2      2    number of entries
//   4      4    left sibling page (0xFFFFFFFF at the left end of a level)
//   8      4    right sibling page (0xFFFFFFFF at the right end)
//
// Interior node, after the 12-byte node header, `count` entries of
// keyLength + 8 bytes each, at most 500 / (keyLength + 8) of them; the rest
// of the page is zero:
//
//   OFFSET        SIZE       DESCRIPTION
//   0             keyLength  the greatest key of the child's subtree
//   keyLength     4          BE record number belonging to that key
//   keyLength+4   4          BE page offset of the child
//
// Leaf node, after the 12-byte node header:
//
//   OFFSET SIZE DESCRIPTION
//   12     2    free bytes in the node (488 - entry bytes - key bytes)
//   14     4    record-number mask, (1 << recnoBits) - 1
//   18     1    duplicate-count mask, (1 << countBits) - 1
//   19     1    trailing-count mask, (1 << countBits) - 1
//   20     1    recnoBits
//   21     1    countBits (duplicate count)
//   22     1    countBits (trailing count)
//   23     1    bytesPerEntry
//   24     ...  `count` packed entries of bytesPerEntry bytes, growing up
//   ...    ...  key bytes, growing down from offset 511: entry 0's bytes end
//               at 511, entry 1's bytes end where entry 0's begin, and so on
//
// Packed entry: one little-endian integer of bytesPerEntry bytes holding,
// from the least significant bit, recnoBits of record number, countBits of
// duplicate count, countBits of trailing count. The duplicate count is the
// number of leading bytes shared with the previous key of the same leaf (0
// for the first entry), never reaching into the trailing pad of either key;
// the trailing count is the number of trailing pad bytes dropped (blank for
// character keys, 0x00 for numeric and date keys: cdxPadByte()); the entry
// stores keyLength - duplicate - trailing bytes. countBits is the bit length
// of keyLength; bytesPerEntry is the smallest count >= 3 leaving at least 12
// bits, and enough for the node's largest record number, to recnoBits.
//
// WRITING AS CODEBASE DOES. These rules were worked out from files CodeBase
// wrote; replaying the fixtures' appends, edits and deletes through this
// class reproduces CodeBase's files byte for byte (cdx_replay_test):
//   - a new file: compound header, tag headers in creation order, the
//     directory root leaf, then one empty root leaf per tag;
//   - a full leaf splits so that the left part keeps the first half (rounded
//     up) of the entries it had, plus the new entry when that sorts inside
//     them; a full interior node of c entries keeps c / 2 + 1 on the left,
//     or c / 2 when the child that split sits at position c / 2; the left
//     part stays in the old page, the right part goes to a page appended
//     after it, and a new root (allocated after the new sibling) gets two
//     entries;
//   - a node that becomes empty is unlinked and its page freed; non-empty
//     nodes are never merged; a root left with one child hands the root over
//     to that child (in shared use roots stay in their pages instead: see
//     keepRootsInPlace());
//   - the change counter at offset 8 goes up by one per flush() that follows
//     entry changes;
//   - the table updates a record's tags in directory (alphabetical) order,
//     removing the old entry before inserting the new one, and flushes once
//     per record write. Doing the same keeps files identical to CodeBase's.
//
// Free pages: a page that leaves a tree (emptied node, shrunk root, removed
// or rebuilt tag) is kept on an in-memory list and reused by the next
// allocation of this CdxFile; it is not linked into the on-disk free list
// (offset 4 stays 0, as CodeBase writes it), so no other engine can take it
// while we still might. Pages still on the list when the file is closed or
// invalidated stay unreferenced until the next reindex; readers never reach
// them.
//
// Locking (done by the table layer through File::tryLock on file()):
// FoxPro-compatible engines lock the single byte at kLockOffset
// (0x7FFFFFFE) of the index file while they change it — the value Harbour's
// public hbrdddbf.h lists as IDX_LOCKPOS_VFP for the Visual FoxPro scheme,
// with a lock pool of 0 (one byte). Between two locked sections another
// process may rewrite any page: call invalidate() after taking the lock and
// flush() before releasing it. References returned by tags() and tag() are
// valid until the next invalidate() or tag change.
//
// Invariants (checked by checkInvariants() in debug builds):
//   1. Every cached page offset is a multiple of 512 and below the file end.
//   2. No dirty page exists while the file is open read-only.
//   3. The tag list is sorted by name and names are unique, upper case,
//      1..10 characters.
//   4. Every tag's key length is 1..240 and its header offset is a multiple
//      of 512, at least 1024.
//   5. The in-memory free list holds distinct pages below the end of the
//      file.
#pragma once

#include "xbase/cdxkeylist.h"
#include "xbase/cdxtag.h"
#include "xbase/file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

class CdxCursor;
namespace cdx {
class CdxTree;
class CdxPageStore;
}  // namespace cdx

class CdxFile {
public:
  // Byte the FoxPro-compatible engines lock in the index file (see above).
  static constexpr uint64_t kLockOffset = 0x7FFFFFFE;
  static constexpr uint64_t kLockLength = 1;
  static constexpr uint32_t kPageSize = 512;
  static constexpr uint16_t kMaxKeyLength = 240;

  // Opens an existing compound index. Tags get CdxKeyType::Character until
  // setKeyType() says otherwise. Throws Error ("Error opening: ...", or
  // "The Index file is corrupted: ..." for a damaged header or directory).
  static std::unique_ptr<CdxFile> open(const std::string& path, File::Mode mode);
  // Creates (truncating) a compound index holding the given empty tags, laid
  // out as CodeBase lays out a new file: compound header, tag headers in the
  // given order, directory root, then one empty root leaf per tag.
  static std::unique_ptr<CdxFile> create(const std::string& path,
                                         const std::vector<CdxTagDef>& tags = {});

  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;
  ~CdxFile();  // flushes; errors while flushing are swallowed, call flush()

  const std::string& path() const;
  bool readOnly() const;
  File& file();  // for the table layer's locks

  // ---- tags ---------------------------------------------------------------
  // Tags in directory (alphabetical) order.
  const std::vector<CdxTagInfo>& tags() const;
  bool hasTag(std::string_view name) const;  // case-insensitive
  // Throws Error("Tag <NAME> not found in <path>") when absent.
  const CdxTagInfo& tag(std::string_view name) const;
  // The key type is not stored in the file; the table layer sets it from the
  // compiled key expression. Kept across invalidate().
  void setKeyType(std::string_view name, CdxKeyType type);
  // Adds an empty tag (throws Error when the name exists or the definition is
  // invalid). Fill it with bulkBuild() or insert().
  void addTag(const CdxTagDef& def);
  // Removes the tag from the directory; its pages become free.
  void removeTag(std::string_view name);
  // Removes every tag: the file shrinks to the compound header and an empty
  // directory (the change counter carries on).
  void removeAllTags();

  // ---- entries ------------------------------------------------------------
  // Inserts (key, recno). The key must have the tag's key length (shorter
  // keys are padded with the tag's pad byte). A unique tag that already
  // holds the key returns Duplicate and changes nothing (the table raises
  // its "Unique" error or drops the entry silently, as the tag demands).
  // In other tags, inserting an entry that is already present is a no-op.
  CdxInsert insert(std::string_view tag, std::string_view key, uint32_t recno);
  // Removes (key, recno); false when that entry is not in the tag.
  bool remove(std::string_view tag, std::string_view key, uint32_t recno);
  // Replaces the tag's tree by one built from `entries` (any order). For a
  // unique tag only the lowest record number of each key is kept. Returns
  // the number of entries left out as duplicates. `entries` ends up sorted
  // (see CdxKeyList::sortEntries).
  size_t bulkBuild(std::string_view tag, CdxKeyList& entries);
  // Rebuilds every tag of the file at once into a compact file (the table
  // layer's reindex): `lists[i]` holds the entries of tags()[i]. The file is
  // rewritten as create() lays it out and then truncated.
  std::vector<size_t> rebuildAll(std::vector<CdxKeyList>& lists);

  // ---- shared use -----------------------------------------------------------
  // Writes our own pending pages, then forgets every cached page, header,
  // the tag directory and the free list; the next operation reads them
  // again. Call after taking the index lock. Cursors notice (see
  // generation()) and find their entry again by key and record number.
  void invalidate();
  // Writes every dirty page; after entry changes it first bumps the change
  // counter at offset 8.
  void flush();
  // flush() followed by fdatasync.
  void sync();
  // Other engines that hold the file open in shared mode re-read the
  // compound header when the change counter moves, but not the tag headers:
  // they keep using the root page they read at open. With this on (the
  // table layer sets it in shared mode), as the reference engine does in
  // shared mode, a root never leaves its page: when the root splits, its
  // content moves to a new page and the new root is written in its place;
  // when a root is left with one child, the child's content moves up into
  // the root's page. Exclusive use keeps the layout described under
  // "writing as CodeBase does".
  void keepRootsInPlace(bool on);
  // Changes with every write and every invalidate(); cursors compare it to
  // know whether their decoded leaf is still current.
  uint64_t generation() const { return generation_; }

  // ---- integrity ------------------------------------------------------------
  // Walks the whole tree of one tag: node attributes and counts, key order
  // (with record numbers) inside and across nodes, parent keys equal to the
  // greatest key of each child, sibling links, depth, unique keys, and that
  // no page is visited twice. Never throws for a damaged tree: every fault is
  // a line in problems.
  CdxTagCheck check(std::string_view tag);
  // Debug-only structural assertions (numbered in the comment above).
  void checkInvariants() const;

private:
  friend class CdxCursor;
  CdxFile();
  // For cursors: the tree of a tag (throws when the tag is gone) and the
  // pages.
  cdx::CdxTree& treeOf(std::string_view name);
  cdx::CdxPageStore& pages();
  struct Impl;
  std::unique_ptr<Impl> d_;
  uint64_t generation_ = 0;
};

}  // namespace xbase
