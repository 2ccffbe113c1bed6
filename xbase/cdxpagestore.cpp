// Page cache of a CDX file (see cdxpagestore.h).
#include "xbase/cdxpagestore.h"

#include "xbase/cdxnode.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace xbase::cdx {

CdxPageStore::CdxPageStore(File file, bool readOnly)
    : file_(std::move(file)), readOnly_(readOnly) {
  fileEnd_ = file_.size() / kPageSize * kPageSize;
}

// Not DamagedIndex ("The Index ..."): callers rebuild an index of that kind,
// and writing through a read-only handle is a mistake of ours.
void CdxPageStore::readOnlyFault() const {
  throw Error(ErrorKind::ReadOnly, "Index file " + file_.path() + " is open read-only");
}

void CdxPageStore::badOffset(uint32_t offset) const {
  throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + file_.path() + ": page offset " +
              std::to_string(offset) + " is not a page of the file (" +
              std::to_string(fileEnd_) + " bytes)");
}

CdxPageStore::Page& CdxPageStore::load(uint32_t offset) {
  if (offset % kPageSize != 0 || uint64_t(offset) + kPageSize > fileEnd_) badOffset(offset);
  const size_t slot = offset / kPageSize;
  if (slot >= pages_.size()) pages_.resize(slot + 1);
  auto& p = pages_[slot];
  if (!p) {
    auto page = std::make_unique<Page>();
    file_.readExact(offset, page->bytes, kPageSize);
    p = std::move(page);
  }
  return *p;
}

const uint8_t* CdxPageStore::read(uint32_t offset) {
  const size_t slot = offset / kPageSize;
  if (slot < pages_.size() && pages_[slot] && offset % kPageSize == 0) {
    return pages_[slot]->bytes;
  }
  return load(offset).bytes;
}

uint8_t* CdxPageStore::modify(uint32_t offset) {
  if (readOnly_) readOnlyFault();
  Page& p = load(offset);
  if (!p.dirty) {
    p.dirty = true;
    dirty_.push_back(offset);
  }
  return p.bytes;
}

uint8_t* CdxPageStore::allocate(uint32_t& offset) {
  if (readOnly_) readOnlyFault();
  if (!free_.empty()) {
    offset = free_.back();
    free_.pop_back();
  } else {
    if (fileEnd_ + kPageSize > 0xFFFFFE00ull) {
      throw Error(ErrorKind::LimitExceeded, "Index file " + file_.path() + " cannot grow past 4 GB");
    }
    offset = uint32_t(fileEnd_);
    fileEnd_ += kPageSize;
  }
  const size_t slot = offset / kPageSize;
  if (slot >= pages_.size()) pages_.resize(slot + 1);
  auto& p = pages_[slot];
  if (!p) p = std::make_unique<Page>();
  std::memset(p->bytes, 0, kPageSize);
  if (!p->dirty) {
    p->dirty = true;
    dirty_.push_back(offset);
  }
  return p->bytes;
}

uint32_t CdxPageStore::append(size_t count) {
  if (readOnly_) readOnlyFault();
  if (fileEnd_ + count * kPageSize > 0xFFFFFE00ull) {
    throw Error(ErrorKind::LimitExceeded, "Index file " + file_.path() + " cannot grow past 4 GB");
  }
  const uint32_t first = uint32_t(fileEnd_);
  fileEnd_ += count * kPageSize;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t offset = first + uint32_t(i * kPageSize);
    const size_t slot = offset / kPageSize;
    if (slot >= pages_.size()) pages_.resize(slot + 1);
    auto& p = pages_[slot];
    p = std::make_unique<Page>();
    std::memset(p->bytes, 0, kPageSize);
    p->dirty = true;
    dirty_.push_back(offset);
  }
  return first;
}

void CdxPageStore::release(uint32_t offset) {
  assert(std::find(free_.begin(), free_.end(), offset) == free_.end());  // invariant 3
  free_.push_back(offset);
}

void CdxPageStore::truncate(uint64_t length) {
  if (readOnly_) readOnlyFault();
  length = length / kPageSize * kPageSize;
  const size_t slots = length / kPageSize;
  if (pages_.size() > slots) pages_.resize(slots);
  dirty_.erase(std::remove_if(dirty_.begin(), dirty_.end(),
                              [&](uint32_t o) { return o >= length; }),
               dirty_.end());
  free_.erase(std::remove_if(free_.begin(), free_.end(),
                             [&](uint32_t o) { return o >= length; }),
              free_.end());
  fileEnd_ = length;
  truncateTo_ = length;
}

bool CdxPageStore::flush() {
  if (!dirty()) return false;
  if (truncateTo_ != kNoTruncate) {
    file_.truncate(truncateTo_);
    truncateTo_ = kNoTruncate;
  }
  std::sort(dirty_.begin(), dirty_.end());
  std::vector<uint8_t> run;
  size_t i = 0;
  while (i < dirty_.size()) {
    // Consecutive pages go out in one write.
    size_t j = i + 1;
    while (j < dirty_.size() && dirty_[j] == dirty_[j - 1] + kPageSize && j - i < 256) ++j;
    run.resize((j - i) * kPageSize);
    for (size_t k = i; k < j; ++k) {
      Page& p = *pages_[dirty_[k] / kPageSize];
      std::memcpy(run.data() + (k - i) * kPageSize, p.bytes, kPageSize);
    }
    file_.writeAt(dirty_[i], run.data(), run.size());
    for (size_t k = i; k < j; ++k) pages_[dirty_[k] / kPageSize]->dirty = false;
    i = j;
  }
  dirty_.clear();
  return true;
}

void CdxPageStore::invalidate() {
  flush();
  pages_.clear();
  free_.clear();
  fileEnd_ = file_.size() / kPageSize * kPageSize;
}

void CdxPageStore::checkInvariants() const {
#ifndef NDEBUG
  assert(fileEnd_ % kPageSize == 0);                       // 2
  assert(pages_.size() * kPageSize <= fileEnd_);           // 2
  for (uint32_t o : dirty_) {
    assert(o / kPageSize < pages_.size() && pages_[o / kPageSize]);  // 1
    assert(pages_[o / kPageSize]->dirty);
  }
  assert(!readOnly_ || dirty_.empty());
  std::vector<uint32_t> f = free_;
  std::sort(f.begin(), f.end());
  assert(std::adjacent_find(f.begin(), f.end()) == f.end());  // 3
  for (uint32_t o : f) assert(o < fileEnd_);
#endif
}

}  // namespace xbase::cdx
