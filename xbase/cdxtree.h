// CdxTree: the B-tree of one tag (or of the tag directory) inside a CDX
// file — searching, inserting and removing entries with node splits, empty
// node removal and root growth and shrink, bulk building from sorted
// entries, and the structural check. Node bytes go through cdxnode.h, pages
// through CdxPageStore. Internal to the CDX code; CdxFile owns the trees.
//
// Entry order: key bytes (memcmp), then record number. Every interior entry
// holds the greatest (key, record number) of its child's subtree.
//
// Splits, removals and page allocation follow CodeBase's behaviour as the
// "writing as CodeBase does" section of cdxfile.h describes it.
//
// Invariants (checkInvariants() verifies them on the whole tree in debug
// builds; check() reports them for damaged files):
//   1. All leaves are at the same depth; only the root carries the root bit.
//   2. Entries are strictly increasing in (key, record number) along every
//      level, across sibling links.
//   3. Each interior entry equals the last entry of its child's subtree.
//   4. Sibling links of every level form one chain from the leftmost to the
//      rightmost node, consistent in both directions.
//   5. Only the root may be empty, and then it is a leaf.
//   6. A unique tree holds no two entries with equal keys.
#pragma once

#include "xbase/cdxfile.h"
#include "xbase/cdxnode.h"
#include "xbase/cdxpagestore.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xbase::cdx {

// What a search looks for: the first entry at or after (key, recno), or,
// with a prefix shorter than the key length, the first entry whose key
// starts at or after the prefix; `after` asks for the first entry whose key
// (or key prefix) is greater than the key.
struct CdxTarget {
  const char* key;
  size_t len;
  uint16_t keyLength;
  uint32_t recno;
  bool after;

  bool reached(const char* k, uint32_t r) const {
    const int c = std::memcmp(k, key, len);
    if (c != 0) return c > 0;
    if (after) return false;
    return len < keyLength || r >= recno;
  }
};

class CdxTree {
public:
  CdxTree(CdxPageStore& store, uint32_t header, uint16_t keyLength, char pad, bool unique,
          std::string name);

  uint16_t keyLength() const { return keyLength_; }
  // Shared use: the root never leaves its page (see "shared use" in
  // cdxfile.h); growth and shrink move the other node's content instead.
  void setRootStays(bool on) { rootStays_ = on; }
  char pad() const { return pad_; }
  uint32_t root();
  std::string where(uint32_t page) const;
  CdxWhere at(uint32_t page) const { return {store_.path(), name_, page}; }

  // Follows the interior entries towards the first entry that reaches `t`.
  // Fills `path` from the root to a leaf and returns false when no entry
  // reaches `t` (the path then ends at the rightmost leaf).
  bool descend(const CdxTarget& t, std::vector<CdxPathStep>& path);
  // The leftmost or rightmost leaf.
  uint32_t edgeLeaf(bool rightmost);
  // First position in a decoded leaf that reaches `t` (size() when none).
  static size_t lowerBound(const CdxLeafEntries& e, const CdxTarget& t);

  CdxInsert insert(const char* key, uint32_t recno);
  bool remove(const char* key, uint32_t recno);

  // Replaces the tree by one built from a sorted list of distinct entries;
  // old pages are released first. Leaves and interior nodes are filled
  // completely.
  void build(const CdxKeyList& entries);
  // Writes an empty root leaf into `page` and makes it the root.
  void makeEmptyRoot(uint32_t page);
  // Releases every page of the tree to the store's free list.
  void releaseAll();

  CdxTagCheck check();
  void checkInvariants();

private:
  void readLeaf(uint32_t page);
  void setRoot(uint32_t page);
  void updateMax(size_t level, const char* key, uint32_t recno);
  void splitLeaf();
  void insertIntoParent(size_t level, uint32_t left, const char* leftKey, uint32_t leftRecno,
                        uint32_t right, const char* rightKey, uint32_t rightRecno);
  void removeNode(size_t level);
  void shrinkRoot();
  void collectPages(std::vector<uint32_t>& out);

  CdxPageStore& store_;
  uint32_t header_;
  uint16_t keyLength_;
  char pad_;
  bool unique_;
  bool rootStays_ = false;
  std::string name_;
  std::vector<CdxPathStep> path_;
  CdxLeafEntries leaf_;
  std::vector<uint8_t> scratch_;  // interior entries during splits
};

}  // namespace xbase::cdx
