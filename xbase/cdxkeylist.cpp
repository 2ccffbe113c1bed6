// Flat (key, recno) list for bulk builds (see cdxkeylist.h).
#include "xbase/cdxkeylist.h"

#include "xbase/file.h"

#include <algorithm>
#include <cstring>

namespace xbase {

CdxKeyList::CdxKeyList(uint16_t keyLength, char pad) : keyLength_(keyLength), pad_(pad) {}

void CdxKeyList::reserve(size_t n) {
  keys_.reserve(n * keyLength_);
  recnos_.reserve(n);
}

void CdxKeyList::add(std::string_view key, uint32_t recno) {
  if (key.size() > keyLength_) {
    throw Error(ErrorKind::InvalidArgument, "Key of " + std::to_string(key.size()) + " bytes for an index key length of " +
                std::to_string(keyLength_));
  }
  if (recnos_.size() >= 0xFFFFFFFFu) throw Error(ErrorKind::LimitExceeded, "Too many keys for one index tag");
  keys_.insert(keys_.end(), key.begin(), key.end());
  keys_.insert(keys_.end(), keyLength_ - key.size(), pad_);
  recnos_.push_back(recno);
  sorted_ = false;
  order_.clear();
}

void CdxKeyList::clear() {
  keys_.clear();
  recnos_.clear();
  order_.clear();
  sorted_ = false;
}

namespace {

// Sort item: the first 16 key bytes as two big-endian integers, so most
// comparisons never touch the key bytes.
struct SortItem {
  uint64_t head;
  uint64_t next;
  uint32_t index;
  uint32_t recno;
};

uint64_t bigEndianWord(const char* p, size_t available) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    v = (v << 8) | (i < available ? uint8_t(p[i]) : 0u);
  }
  return v;
}

}  // namespace

size_t CdxKeyList::sortEntries(bool uniqueKeys) {
  const size_t n = recnos_.size();
  const size_t kl = keyLength_;
  const char* keys = keys_.data();
  std::vector<SortItem> items(n);
  sorted_ = false;
  for (size_t i = 0; i < n; ++i) {
    const char* k = keys + i * kl;
    items[i] = {bigEndianWord(k, kl), bigEndianWord(k + std::min<size_t>(8, kl), kl > 8 ? kl - 8 : 0),
                uint32_t(i), recnos_[i]};
  }
  const size_t rest = kl > 16 ? kl - 16 : 0;
  auto less = [&](const SortItem& a, const SortItem& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    if (rest) {
      const int c = std::memcmp(keys + size_t(a.index) * kl + 16, keys + size_t(b.index) * kl + 16, rest);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  };
  if (!std::is_sorted(items.begin(), items.end(), less)) {
    std::sort(items.begin(), items.end(), less);
  }
  order_.clear();
  order_.reserve(n);
  size_t dropped = 0;
  const char* prev = nullptr;
  uint32_t prevRecno = 0;
  for (size_t i = 0; i < n; ++i) {
    const char* k = keys + size_t(items[i].index) * kl;
    if (prev && std::memcmp(prev, k, kl) == 0 && (uniqueKeys || prevRecno == items[i].recno)) {
      ++dropped;
      continue;
    }
    order_.push_back(items[i].index);
    prev = k;
    prevRecno = items[i].recno;
  }
  sorted_ = true;
  return dropped;
}

}  // namespace xbase
