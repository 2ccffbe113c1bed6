// Leaf and interior node codec of the CDX format (layout in cdxfile.h).
#include "xbase/cdxnode.h"

#include "xbase/file.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace xbase::cdx {

namespace {

[[noreturn]] void corrupted(const CdxWhere& where, const std::string& what) {
  throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + where.text() + ": " + what);
}

}  // namespace

size_t trailCount(const char* key, size_t len, char pad) {
  size_t n = 0;
  const uint64_t pattern = 0x0101010101010101ull * uint8_t(pad);
  while (n + 8 <= len) {
    uint64_t w;
    std::memcpy(&w, key + len - n - 8, 8);
    if (w != pattern) break;
    n += 8;
  }
  while (n < len && key[len - 1 - n] == pad) ++n;
  return n;
}

size_t commonPrefix(const char* a, const char* b, size_t len) {
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (i + 8 <= len) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return i + size_t(std::countr_zero(x ^ y) / 8);
      i += 8;
    }
  }
  while (i < len && a[i] == b[i]) ++i;
  return i;
}

void setInteriorEntry(uint8_t* page, uint16_t keyLength, size_t i, const char* key,
                      uint32_t recno, uint32_t child) {
  uint8_t* p = page + kNodeHeader + i * (size_t(keyLength) + 8);
  std::memcpy(p, key, keyLength);
  putBE32(p + keyLength, recno);
  putBE32(p + keyLength + 4, child);
}

int bitLength(uint32_t v) { return v ? 32 - std::countl_zero(v) : 0; }

CdxLeafLayout leafLayout(uint16_t keyLength, uint32_t maxRecno) {
  CdxLeafLayout l;
  l.countBits = bitLength(keyLength);
  // CodeBase never gives the record number fewer than 12 bits: key lengths
  // of 64 and more therefore start with 4-byte entries.
  const int need = 2 * l.countBits + std::max(kMinRecnoBits, bitLength(maxRecno));
  l.bytes = std::max(3, (need + 7) / 8);
  l.recnoBits = std::min(32, l.bytes * 8 - 2 * l.countBits);
  return l;
}

// ---- CdxLeafEntries --------------------------------------------------------------

void CdxLeafEntries::reset(uint16_t keyLength, char pad) {
  keyLength_ = keyLength;
  pad_ = pad;
  keys_.clear();
  recnos_.clear();
  dup_.clear();
  trail_.clear();
}

void CdxLeafEntries::compress(size_t i) {
  const char* k = key(i);
  trail_[i] = uint8_t(trailCount(k, keyLength_, pad_));
  if (i == 0) {
    dup_[i] = 0;
    return;
  }
  // CodeBase's rule: the shared prefix, but never into the trailing pad of
  // either key.
  const size_t cp = commonPrefix(key(i - 1), k, keyLength_);
  dup_[i] = uint8_t(std::min({cp, size_t(keyLength_) - trail_[i],
                              size_t(keyLength_) - trail_[i - 1]}));
}

void CdxLeafEntries::append(const char* k, uint32_t recno) {
  keys_.insert(keys_.end(), k, k + keyLength_);
  recnos_.push_back(recno);
  dup_.push_back(0);
  trail_.push_back(0);
  compress(size() - 1);
}

void CdxLeafEntries::insert(size_t pos, const char* k, uint32_t recno) {
  keys_.insert(keys_.begin() + std::ptrdiff_t(pos * keyLength_), k, k + keyLength_);
  recnos_.insert(recnos_.begin() + std::ptrdiff_t(pos), recno);
  dup_.insert(dup_.begin() + std::ptrdiff_t(pos), 0);
  trail_.insert(trail_.begin() + std::ptrdiff_t(pos), 0);
  compress(pos);
  if (pos + 1 < size()) compress(pos + 1);
}

void CdxLeafEntries::erase(size_t pos) {
  auto at = keys_.begin() + std::ptrdiff_t(pos * keyLength_);
  keys_.erase(at, at + keyLength_);
  recnos_.erase(recnos_.begin() + std::ptrdiff_t(pos));
  dup_.erase(dup_.begin() + std::ptrdiff_t(pos));
  trail_.erase(trail_.begin() + std::ptrdiff_t(pos));
  if (pos < size()) compress(pos);
}

void CdxLeafEntries::popBack() {
  keys_.erase(keys_.end() - keyLength_, keys_.end());
  recnos_.pop_back();
  dup_.pop_back();
  trail_.pop_back();
}

// ---- leaf pages ------------------------------------------------------------------

void decodeLeaf(const uint8_t* page, uint16_t keyLength, char pad, CdxLeafEntries& out,
                const CdxWhere& where) {
  // Resized, not cleared: a reused buffer keeps its bytes and is only
  // overwritten.
  out.keyLength_ = keyLength;
  out.pad_ = pad;
  // A damaged page leaves `out` empty, never half decoded.
  auto fail = [&](const std::string& what) {
    out.reset(keyLength, pad);
    corrupted(where, what);
  };
  const size_t count = nodeCount(page);
  if (count == 0) {
    out.reset(keyLength, pad);
    return;
  }
  const uint32_t recnoMask = get32(page + 14);
  const int recnoBits = page[20];
  const int dupBits = page[21];
  const int trailBits = page[22];
  const size_t bytes = page[23];
  if (bytes < 1 || bytes > 8 || recnoBits < 1 || recnoBits > 32 || dupBits > 16 ||
      trailBits > 16 || size_t(recnoBits + dupBits + trailBits) > bytes * 8) {
    fail("bad leaf entry layout");
  }
  const uint32_t expectMask = recnoBits == 32 ? 0xFFFFFFFFu : (1u << recnoBits) - 1;
  if (recnoMask != expectMask || page[18] != (1u << dupBits) - 1 ||
      page[19] != (1u << trailBits) - 1) {
    fail("leaf masks disagree with their bit counts");
  }
  if (count * bytes > kLeafSpace) fail("leaf entry count too large");

  const uint64_t dupMask = (uint64_t(1) << dupBits) - 1;
  const uint64_t trailMask = (uint64_t(1) << trailBits) - 1;
  const int trailShift = recnoBits + dupBits;
  out.keys_.resize(count * keyLength);
  out.recnos_.resize(count);
  out.dup_.resize(count);
  out.trail_.resize(count);
  const size_t floor = kLeafHeader + count * bytes;  // lowest byte keys may use
  size_t keyEnd = kPageSize;
  const uint8_t* entry = page + kLeafHeader;
  char* key = out.keys_.data();
  for (size_t i = 0; i < count; ++i, entry += bytes, key += keyLength) {
    uint64_t v = 0;
    for (size_t b = 0; b < bytes; ++b) v |= uint64_t(entry[b]) << (8 * b);
    out.recnos_[i] = uint32_t(v & recnoMask);
    const size_t dup = size_t((v >> recnoBits) & dupMask);
    const size_t trail = trailShift >= 64 ? 0 : size_t((v >> trailShift) & trailMask);
    if (dup + trail > keyLength || (i == 0 && dup != 0)) {
      fail("leaf entry " + std::to_string(i) + " has bad counts");
    }
    const size_t stored = keyLength - dup - trail;
    if (keyEnd < floor + stored) fail("leaf key bytes overlap the entries");
    keyEnd -= stored;
    if (dup) std::memcpy(key, key - keyLength, dup);
    std::memcpy(key + dup, page + keyEnd, stored);
    std::memset(key + dup + stored, pad, trail);
    out.dup_[i] = uint8_t(dup);
    out.trail_[i] = uint8_t(trail);
  }
}

size_t leafBytes(const CdxLeafEntries& e, size_t from, size_t to) {
  if (from >= to) return 0;
  const size_t kl = e.keyLength();
  size_t total = kl - e.trail(from);
  uint32_t maxRecno = e.recno(from);
  for (size_t i = from + 1; i < to; ++i) {
    total += kl - e.dup(i) - e.trail(i);
    maxRecno = std::max(maxRecno, e.recno(i));
  }
  return total + (to - from) * size_t(leafLayout(e.keyLength(), maxRecno).bytes);
}

void encodeLeaf(const CdxLeafEntries& e, size_t from, size_t to, uint8_t* page) {
  const size_t kl = e.keyLength();
  uint32_t maxRecno = 0;
  for (size_t i = from; i < to; ++i) maxRecno = std::max(maxRecno, e.recno(i));
  const CdxLeafLayout l = leafLayout(e.keyLength(), maxRecno);
  const size_t count = to - from;

  std::memset(page + kNodeHeader, 0, kPageSize - kNodeHeader);
  put16(page + 2, uint16_t(count));
  const uint32_t recnoMask = l.recnoBits == 32 ? 0xFFFFFFFFu : (1u << l.recnoBits) - 1;
  put32(page + 14, recnoMask);
  page[18] = uint8_t((1u << l.countBits) - 1);
  page[19] = uint8_t((1u << l.countBits) - 1);
  page[20] = uint8_t(l.recnoBits);
  page[21] = uint8_t(l.countBits);
  page[22] = uint8_t(l.countBits);
  page[23] = uint8_t(l.bytes);

  size_t keyEnd = kPageSize;
  uint8_t* entry = page + kLeafHeader;
  for (size_t i = from; i < to; ++i, entry += l.bytes) {
    const size_t trail = e.trail(i);
    const size_t dup = i == from ? 0 : e.dup(i);
    const size_t stored = kl - dup - trail;
    keyEnd -= stored;
    assert(keyEnd >= kLeafHeader + count * size_t(l.bytes));  // invariant 2
    std::memcpy(page + keyEnd, e.key(i) + dup, stored);
    const uint64_t v = uint64_t(e.recno(i)) | (uint64_t(dup) << l.recnoBits) |
                       (uint64_t(trail) << (l.recnoBits + l.countBits));
    for (int b = 0; b < l.bytes; ++b) entry[b] = uint8_t(v >> (8 * b));
  }
  const size_t used = count * size_t(l.bytes) + (kPageSize - keyEnd);
  put16(page + 12, uint16_t(kLeafSpace - used));
}

}  // namespace xbase::cdx
