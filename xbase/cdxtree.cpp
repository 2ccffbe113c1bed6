// B-tree operations of one CDX tag (see cdxtree.h).
#include "xbase/cdxtree.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace xbase::cdx {

namespace {

constexpr int kMaxDepth = 64;

int compareEntry(const char* a, uint32_t ra, const char* b, uint32_t rb, size_t len) {
  const int c = std::memcmp(a, b, len);
  if (c != 0) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace

CdxTree::CdxTree(CdxPageStore& store, uint32_t header, uint16_t keyLength, char pad,
                 bool unique, std::string name)
    : store_(store),
      header_(header),
      keyLength_(keyLength),
      pad_(pad),
      unique_(unique),
      name_(std::move(name)) {}

std::string CdxTree::where(uint32_t page) const {
  return store_.path() + ", tag " + name_ + ", page " + std::to_string(page);
}

uint32_t CdxTree::root() { return get32(store_.read(header_)); }

void CdxTree::setRoot(uint32_t page) { put32(store_.modify(header_), page); }

void CdxTree::readLeaf(uint32_t page) {
  decodeLeaf(store_.read(page), keyLength_, pad_, leaf_, at(page));
}

bool CdxTree::descend(const CdxTarget& t, std::vector<CdxPathStep>& path) {
  path.clear();
  uint32_t page = root();
  bool found = true;
  const size_t cap = interiorCapacity(keyLength_);
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const uint8_t* p = store_.read(page);
    const uint16_t attr = nodeAttr(p);
    if (attr > 3) {
      throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(page) + ": bad node attribute " +
                  std::to_string(attr));
    }
    if (attr & kAttrLeaf) {
      path.push_back({page, 0});
      return found;
    }
    const size_t n = nodeCount(p);
    if (n == 0 || n > cap) {
      throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(page) + ": interior node with " +
                  std::to_string(n) + " entries");
    }
    size_t lo = 0, hi = n;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (t.reached(reinterpret_cast<const char*>(interiorKey(p, keyLength_, mid)),
                    interiorRecno(p, keyLength_, mid))) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    if (lo == n) {
      found = false;
      lo = n - 1;
    }
    path.push_back({page, lo});
    page = interiorChild(p, keyLength_, lo);
  }
  throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(page) +
              ": tree deeper than 64 levels (loop in the child pointers)");
}

uint32_t CdxTree::edgeLeaf(bool rightmost) {
  uint32_t page = root();
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const uint8_t* p = store_.read(page);
    if (nodeAttr(p) > 3) {
      throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(page) + ": bad node attribute");
    }
    if (isLeaf(p)) return page;
    const size_t n = nodeCount(p);
    if (n == 0 || n > interiorCapacity(keyLength_)) {
      throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(page) + ": interior node with " +
                  std::to_string(n) + " entries");
    }
    page = interiorChild(p, keyLength_, rightmost ? n - 1 : 0);
  }
  throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(page) +
              ": tree deeper than 64 levels (loop in the child pointers)");
}

size_t CdxTree::lowerBound(const CdxLeafEntries& e, const CdxTarget& t) {
  size_t lo = 0, hi = e.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (t.reached(e.key(mid), e.recno(mid))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// ---- insert -----------------------------------------------------------------

CdxInsert CdxTree::insert(const char* key, uint32_t recno) {
  const CdxTarget t{key, keyLength_, keyLength_, unique_ ? 0u : recno, false};
  descend(t, path_);
  const uint32_t leafPage = path_.back().page;
  readLeaf(leafPage);
  const size_t pos = lowerBound(leaf_, t);
  if (pos < leaf_.size() && std::memcmp(leaf_.key(pos), key, keyLength_) == 0) {
    if (unique_) return CdxInsert::Duplicate;
    if (leaf_.recno(pos) == recno) return CdxInsert::Inserted;
  }
  leaf_.insert(pos, key, recno);
  path_.back().index = pos;
  const size_t n = leaf_.size();
  if (leafBytes(leaf_, 0, n) <= kLeafSpace) {
    encodeLeaf(leaf_, 0, n, store_.modify(leafPage));
    if (pos == n - 1) updateMax(path_.size() - 1, key, recno);
    return CdxInsert::Inserted;
  }
  splitLeaf();
  return CdxInsert::Inserted;
}

void CdxTree::updateMax(size_t level, const char* key, uint32_t recno) {
  // path_[level] is the node whose greatest entry changed; fix its ancestors
  // for as long as it is their last child.
  while (level > 0) {
    const CdxPathStep& parent = path_[level - 1];
    uint8_t* p = store_.modify(parent.page);
    const size_t i = parent.index;
    std::memcpy(p + kNodeHeader + i * (keyLength_ + 8), key, keyLength_);
    putBE32(p + kNodeHeader + i * (keyLength_ + 8) + keyLength_, recno);
    if (i + 1 != nodeCount(p)) break;
    --level;
  }
}

// Where a full leaf splits: the left part keeps entries [0, k). CodeBase
// keeps the first half (rounded up) of the entries the leaf held before the
// insert, and the new entry joins the left part when it sorts inside it.
// When compression makes that part too large for a page, the left part
// takes as many entries as fit instead; the right part then always fits.
static size_t chooseLeafSplit(const CdxLeafEntries& e, size_t insertedAt) {
  const size_t n = e.size();
  const size_t held = n - 1;  // entries before the insert
  const size_t before = (held + 1) / 2;
  size_t k = insertedAt < before ? before + 1 : before;
  k = std::clamp<size_t>(k, 1, n - 1);
  if (leafBytes(e, 0, k) <= kLeafSpace && leafBytes(e, k, n) <= kLeafSpace) {
    return k;
  }
  k = 1;
  while (k + 1 < n && leafBytes(e, 0, k + 1) <= kLeafSpace) ++k;
  return k;
}

void CdxTree::splitLeaf() {
  const size_t n = leaf_.size();
  const size_t k = chooseLeafSplit(leaf_, path_.back().index);
  const size_t level = path_.size() - 1;
  const uint32_t left = path_[level].page;

  uint8_t* lp = store_.modify(left);
  const uint32_t oldRight = nodeRight(lp);
  uint32_t right = 0;
  uint8_t* rp = store_.allocate(right);
  put16(rp, kAttrLeaf);
  put32(rp + 4, left);
  put32(rp + 8, oldRight);
  encodeLeaf(leaf_, k, n, rp);
  put16(lp, kAttrLeaf);
  put32(lp + 8, right);
  encodeLeaf(leaf_, 0, k, lp);
  if (oldRight != kNoPage) put32(store_.modify(oldRight) + 4, right);
  // A split root leaf loses its root bit above; insertIntoParent() grows a
  // new root over both halves.
  insertIntoParent(level, left, leaf_.key(k - 1), leaf_.recno(k - 1), right,
                   leaf_.key(n - 1), leaf_.recno(n - 1));
}

void CdxTree::insertIntoParent(size_t level, uint32_t left, const char* leftKey,
                               uint32_t leftRecno, uint32_t right, const char* rightKey,
                               uint32_t rightRecno) {
  const size_t es = size_t(keyLength_) + 8;
  if (level == 0 && rootStays_) {
    // `left` was the root and keeps its page: its content (the left part)
    // moves to a new page, and the new root is written where it was.
    uint32_t moved = 0;
    uint8_t* mp = store_.allocate(moved);
    uint8_t* op = store_.modify(left);
    std::memcpy(mp, op, kPageSize);
    put32(mp + 4, kNoPage);
    put32(store_.modify(right) + 4, moved);
    const std::string lk(leftKey, keyLength_), rk(rightKey, keyLength_);
    std::memset(op, 0, kPageSize);
    put16(op, kAttrRoot);
    put16(op + 2, 2);
    put32(op + 4, kNoPage);
    put32(op + 8, kNoPage);
    setInteriorEntry(op, keyLength_, 0, lk.data(), leftRecno, moved);
    setInteriorEntry(op, keyLength_, 1, rk.data(), rightRecno, right);
    return;
  }
  if (level == 0) {
    // `left` was the root: grow the tree by one level.
    uint32_t newRoot = 0;
    uint8_t* p = store_.allocate(newRoot);
    put16(p, kAttrRoot);
    put16(p + 2, 2);
    put32(p + 4, kNoPage);
    put32(p + 8, kNoPage);
    setInteriorEntry(p, keyLength_, 0, leftKey, leftRecno, left);
    setInteriorEntry(p, keyLength_, 1, rightKey, rightRecno, right);
    setRoot(newRoot);
    return;
  }
  const CdxPathStep step = path_[level - 1];
  uint8_t* pp = store_.modify(step.page);
  const size_t c = nodeCount(pp);
  const size_t j = step.index;
  if (j >= c || c > interiorCapacity(keyLength_)) {
    throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where(step.page) + ": interior node does not match the search path");
  }
  // Entries after the change, in scratch_: [j] = left, [j + 1] = right.
  scratch_.resize((c + 1) * es);
  std::memcpy(scratch_.data(), pp + kNodeHeader, j * es);
  std::memcpy(scratch_.data() + (j + 2) * es, pp + kNodeHeader + (j + 1) * es,
              (c - j - 1) * es);
  auto put = [&](size_t i, const char* key, uint32_t recno, uint32_t child) {
    uint8_t* e = scratch_.data() + i * es;
    std::memcpy(e, key, keyLength_);
    putBE32(e + keyLength_, recno);
    putBE32(e + keyLength_ + 4, child);
  };
  // Keys may point into the leaf buffer or into this page; copy them first.
  std::string lk(leftKey, keyLength_), rk(rightKey, keyLength_);
  put(j, lk.data(), leftRecno, left);
  put(j + 1, rk.data(), rightRecno, right);

  const size_t cap = interiorCapacity(keyLength_);
  if (c + 1 <= cap) {
    std::memset(pp + kNodeHeader, 0, kInteriorSpace);
    std::memcpy(pp + kNodeHeader, scratch_.data(), (c + 1) * es);
    put16(pp + 2, uint16_t(c + 1));
    if (j + 1 == c) updateMax(level - 1, rk.data(), rightRecno);
    return;
  }
  // Split the interior node: the left part stays, the right part moves to a
  // new page linked after it.
  const size_t total = c + 1;
  // CodeBase keeps c / 2 + 1 entries on the left, except when that would
  // separate the two entries of the child that just split (j == c / 2):
  // then both go right and the left keeps c / 2.
  const size_t k = j == c / 2 ? c / 2 : c / 2 + 1;
  const uint32_t oldRight = nodeRight(pp);
  uint32_t q = 0;
  uint8_t* qp = store_.allocate(q);
  put16(qp, 0);
  put16(qp + 2, uint16_t(total - k));
  put32(qp + 4, step.page);
  put32(qp + 8, oldRight);
  std::memcpy(qp + kNodeHeader, scratch_.data() + k * es, (total - k) * es);
  put16(pp, 0);
  put16(pp + 2, uint16_t(k));
  put32(pp + 8, q);
  std::memset(pp + kNodeHeader, 0, kInteriorSpace);
  std::memcpy(pp + kNodeHeader, scratch_.data(), k * es);
  if (oldRight != kNoPage) put32(store_.modify(oldRight) + 4, q);
  const std::string pk(reinterpret_cast<const char*>(scratch_.data() + (k - 1) * es),
                       keyLength_);
  const uint32_t pr = getBE32(scratch_.data() + (k - 1) * es + keyLength_);
  const std::string qk(reinterpret_cast<const char*>(scratch_.data() + (total - 1) * es),
                       keyLength_);
  const uint32_t qr = getBE32(scratch_.data() + (total - 1) * es + keyLength_);
  insertIntoParent(level - 1, step.page, pk.data(), pr, q, qk.data(), qr);
}

// ---- remove -----------------------------------------------------------------

bool CdxTree::remove(const char* key, uint32_t recno) {
  const CdxTarget t{key, keyLength_, keyLength_, recno, false};
  if (!descend(t, path_)) return false;
  const size_t level = path_.size() - 1;
  const uint32_t leafPage = path_[level].page;
  readLeaf(leafPage);
  const size_t pos = lowerBound(leaf_, t);
  if (pos == leaf_.size() || leaf_.recno(pos) != recno ||
      std::memcmp(leaf_.key(pos), key, keyLength_) != 0) {
    return false;
  }
  const bool wasLast = pos + 1 == leaf_.size();
  leaf_.erase(pos);
  if (leaf_.empty() && level > 0) {
    removeNode(level);
    shrinkRoot();
    return true;
  }
  encodeLeaf(leaf_, 0, leaf_.size(), store_.modify(leafPage));
  if (wasLast && !leaf_.empty()) {
    const size_t last = leaf_.size() - 1;
    updateMax(level, leaf_.key(last), leaf_.recno(last));
  }
  return true;
}

void CdxTree::removeNode(size_t level) {
  // path_[level] is empty and not the root: unlink it and drop its entry.
  const uint32_t page = path_[level].page;
  const uint8_t* p = store_.read(page);
  const uint32_t left = nodeLeft(p);
  const uint32_t right = nodeRight(p);
  if (left != kNoPage) put32(store_.modify(left) + 8, right);
  if (right != kNoPage) put32(store_.modify(right) + 4, left);
  store_.release(page);

  const CdxPathStep step = path_[level - 1];
  uint8_t* pp = store_.modify(step.page);
  const size_t es = size_t(keyLength_) + 8;
  const size_t c = nodeCount(pp);
  const size_t j = step.index;
  std::memmove(pp + kNodeHeader + j * es, pp + kNodeHeader + (j + 1) * es, (c - j - 1) * es);
  std::memset(pp + kNodeHeader + (c - 1) * es, 0, es);
  put16(pp + 2, uint16_t(c - 1));
  if (c - 1 == 0) {
    if (level - 1 == 0) {
      makeEmptyRoot(step.page);
    } else {
      removeNode(level - 1);
    }
    return;
  }
  if (j == c - 1) {
    const uint8_t* e = pp + kNodeHeader + (c - 2) * es;
    const std::string k(reinterpret_cast<const char*>(e), keyLength_);
    path_[level - 1].index = c - 2;
    updateMax(level - 1, k.data(), getBE32(e + keyLength_));
  }
}

void CdxTree::shrinkRoot() {
  for (int guard = 0; guard < kMaxDepth; ++guard) {
    const uint32_t r = root();
    const uint8_t* p = store_.read(r);
    if (isLeaf(p) || nodeCount(p) != 1) return;
    const uint32_t child = interiorChild(p, keyLength_, 0);
    if (rootStays_) {
      // The only child's content moves up into the root's page (a lone
      // child has no siblings).
      const uint8_t* cp = store_.read(child);
      uint8_t* rp = store_.modify(r);
      std::memcpy(rp, cp, kPageSize);
      put16(rp, uint16_t(nodeAttr(rp) | kAttrRoot));
      put32(rp + 4, kNoPage);
      put32(rp + 8, kNoPage);
      store_.release(child);
      continue;
    }
    uint8_t* cp = store_.modify(child);
    put16(cp, uint16_t(nodeAttr(cp) | kAttrRoot));
    put32(cp + 4, kNoPage);
    put32(cp + 8, kNoPage);
    setRoot(child);
    store_.release(r);
  }
}

void CdxTree::makeEmptyRoot(uint32_t page) {
  uint8_t* p = store_.modify(page);
  put16(p, kAttrRoot | kAttrLeaf);
  put32(p + 4, kNoPage);
  put32(p + 8, kNoPage);
  leaf_.reset(keyLength_, pad_);
  encodeLeaf(leaf_, 0, 0, p);
  setRoot(page);
}

// ---- bulk build -------------------------------------------------------------

void CdxTree::collectPages(std::vector<uint32_t>& out) {
  std::unordered_set<uint32_t> seen;
  std::vector<uint32_t> level{root()};
  for (int depth = 0; depth < kMaxDepth && !level.empty(); ++depth) {
    std::vector<uint32_t> next;
    for (uint32_t page : level) {
      if (!seen.insert(page).second) continue;
      out.push_back(page);
      const uint8_t* p = store_.read(page);
      if (isLeaf(p)) continue;
      const size_t n = std::min<size_t>(nodeCount(p), interiorCapacity(keyLength_));
      for (size_t i = 0; i < n; ++i) next.push_back(interiorChild(p, keyLength_, i));
    }
    level.swap(next);
  }
}

void CdxTree::releaseAll() {
  std::vector<uint32_t> pages;
  collectPages(pages);
  for (uint32_t page : pages) store_.release(page);
}

void CdxTree::build(const CdxKeyList& list) {
  std::vector<uint32_t> old;
  try {
    collectPages(old);
  } catch (const Error&) {
    old.clear();  // a damaged tree is simply abandoned
  }
  for (uint32_t page : old) store_.release(page);

  const size_t n = list.size();
  if (n == 0) {
    uint32_t page = 0;
    store_.allocate(page);
    makeEmptyRoot(page);
    return;
  }
  // Leaves, each filled as long as the next entry fits. Entries are copied
  // leaf by leaf into leaf_, which works out their compression.
  struct Child {
    uint32_t page;
    std::string key;  // the node's greatest entry
    uint32_t recno;
  };
  std::vector<Child> children;
  const size_t kl = keyLength_;
  uint32_t prevPage = kNoPage;
  size_t i = 0;
  while (i < n) {
    leaf_.reset(keyLength_, pad_);
    size_t keyBytes = 0;
    uint32_t maxRecno = 0;
    for (; i < n; ++i) {
      leaf_.append(list.key(i).data(), list.recno(i));
      const size_t last = leaf_.size() - 1;
      const size_t stored = kl - leaf_.trail(last) - leaf_.dup(last);
      const uint32_t mr = std::max(maxRecno, list.recno(i));
      const size_t bytes = size_t(leafLayout(keyLength_, mr).bytes);
      if (last > 0 && keyBytes + stored + leaf_.size() * bytes > kLeafSpace) {
        leaf_.popBack();
        break;
      }
      keyBytes += stored;
      maxRecno = mr;
    }
    uint32_t page = 0;
    uint8_t* p = store_.allocate(page);
    put16(p, kAttrLeaf);
    put32(p + 4, prevPage);
    put32(p + 8, kNoPage);
    encodeLeaf(leaf_, 0, leaf_.size(), p);
    if (prevPage != kNoPage) put32(store_.modify(prevPage) + 8, page);
    prevPage = page;
    const size_t last = leaf_.size() - 1;
    children.push_back({page, std::string(leaf_.key(last), kl), leaf_.recno(last)});
  }
  // Interior levels, each node filled to capacity.
  const size_t cap = interiorCapacity(keyLength_);
  while (children.size() > 1) {
    std::vector<Child> parents;
    prevPage = kNoPage;
    for (size_t c = 0; c < children.size(); c += cap) {
      const size_t m = std::min(cap, children.size() - c);
      uint32_t page = 0;
      uint8_t* p = store_.allocate(page);
      put16(p, 0);
      put16(p + 2, uint16_t(m));
      put32(p + 4, prevPage);
      put32(p + 8, kNoPage);
      for (size_t k = 0; k < m; ++k) {
        const Child& ch = children[c + k];
        setInteriorEntry(p, keyLength_, k, ch.key.data(), ch.recno, ch.page);
      }
      if (prevPage != kNoPage) put32(store_.modify(prevPage) + 8, page);
      prevPage = page;
      parents.push_back(children[c + m - 1]);
      parents.back().page = page;
    }
    children.swap(parents);
  }
  uint8_t* r = store_.modify(children[0].page);
  put16(r, uint16_t(nodeAttr(r) | kAttrRoot));
  setRoot(children[0].page);
}

// ---- check ------------------------------------------------------------------

CdxTagCheck CdxTree::check() {
  CdxTagCheck out;
  auto problem = [&](uint32_t page, const std::string& what) {
    if (out.problems.size() < 100) out.problems.push_back("page " + std::to_string(page) + ": " + what);
  };
  std::unordered_set<uint32_t> seen;
  // Each level: pages left to right, with the (key, recno) their parent
  // expects as their greatest entry.
  struct Expect {
    uint32_t page;
    std::string key;  // empty for the root
    uint32_t recno;
  };
  uint32_t rootPage = 0;
  try {
    rootPage = root();
  } catch (const Error& e) {
    out.problems.push_back(e.what());
    return out;
  }
  std::vector<Expect> level{{rootPage, std::string(), 0}};
  const size_t es = size_t(keyLength_) + 8;
  std::string prevKey;
  uint32_t prevRecno = 0;
  bool havePrev = false;
  CdxLeafEntries entries;
  entries.reset(keyLength_, pad_);
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth >= kMaxDepth) {
      problem(rootPage, "tree deeper than 64 levels");
      break;
    }
    out.depth = depth + 1;
    out.nodesPerLevel.push_back(uint32_t(level.size()));
    std::vector<Expect> next;
    bool leafLevel = false;
    havePrev = false;
    for (size_t n = 0; n < level.size(); ++n) {
      const Expect& ex = level[n];
      if (!seen.insert(ex.page).second) {
        problem(ex.page, "reached twice");
        continue;
      }
      const uint8_t* p = nullptr;
      try {
        p = store_.read(ex.page);
      } catch (const Error& e) {
        problem(ex.page, e.what());
        continue;
      }
      const uint16_t attr = nodeAttr(p);
      if (attr > 3) {
        problem(ex.page, "bad node attribute " + std::to_string(attr));
        continue;
      }
      if (((attr & kAttrRoot) != 0) != (depth == 0)) problem(ex.page, "root bit wrong");
      const bool leaf = (attr & kAttrLeaf) != 0;
      if (n == 0) {
        leafLevel = leaf;
      } else if (leaf != leafLevel) {
        problem(ex.page, "leaves and interior nodes mixed on one level");
        continue;
      }
      const uint32_t expLeft = n == 0 ? kNoPage : level[n - 1].page;
      const uint32_t expRight = n + 1 == level.size() ? kNoPage : level[n + 1].page;
      if (nodeLeft(p) != expLeft) problem(ex.page, "left sibling link wrong");
      if (nodeRight(p) != expRight) problem(ex.page, "right sibling link wrong");
      const char* lastKey = nullptr;
      uint32_t lastRecno = 0;
      auto visit = [&](const char* k, uint32_t r) {
        if (havePrev) {
          const int c = compareEntry(prevKey.data(), prevRecno, k, r, keyLength_);
          if (c >= 0) problem(ex.page, "entries out of order");
          if (leaf && unique_ && std::memcmp(prevKey.data(), k, keyLength_) == 0) {
            problem(ex.page, "duplicate key in a unique tag");
          }
        }
        prevKey.assign(k, keyLength_);
        prevRecno = r;
        havePrev = true;
        lastKey = k;
        lastRecno = r;
      };
      if (leaf) {
        try {
          decodeLeaf(p, keyLength_, pad_, entries, at(ex.page));
        } catch (const Error& e) {
          problem(ex.page, e.what());
          continue;
        }
        const uint16_t freeSpace = get16(p + 12);
        if (!entries.empty() &&
            freeSpace != kLeafSpace - leafBytes(entries, 0, entries.size())) {
          // Other engines may pack differently; only an impossible value is
          // a fault.
          if (freeSpace > kLeafSpace) problem(ex.page, "free-space field out of range");
        }
        if (entries.empty() && depth > 0) problem(ex.page, "empty leaf below the root");
        for (size_t i = 0; i < entries.size(); ++i) visit(entries.key(i), entries.recno(i));
        out.entries += entries.size();
      } else {
        const size_t c = nodeCount(p);
        if (c == 0 || c > interiorCapacity(keyLength_)) {
          problem(ex.page, "interior node with " + std::to_string(c) + " entries");
          continue;
        }
        for (size_t i = 0; i < c; ++i) {
          const uint8_t* e = p + kNodeHeader + i * es;
          next.push_back({getBE32(e + keyLength_ + 4),
                          std::string(reinterpret_cast<const char*>(e), keyLength_),
                          getBE32(e + keyLength_)});
          lastKey = next.back().key.data();
          lastRecno = next.back().recno;
        }
        // Interior keys are checked against their children, not here.
      }
      if (depth > 0 && lastKey &&
          (ex.recno != lastRecno || std::memcmp(ex.key.data(), lastKey, keyLength_) != 0)) {
        problem(ex.page, "parent key is not the node's greatest entry");
      }
    }
    if (leafLevel) break;
    level.swap(next);
  }
  return out;
}

void CdxTree::checkInvariants() {
#ifndef NDEBUG
  const CdxTagCheck c = check();
  assert(c.ok());  // invariants 1-6
#endif
}

}  // namespace xbase::cdx
