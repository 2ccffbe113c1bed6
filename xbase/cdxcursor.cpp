// Walking and seeking one tag of a CDX file (see cdxcursor.h).
#include "xbase/cdxcursor.h"

#include "xbase/cdxpagestore.h"
#include "xbase/cdxtree.h"

#include <cassert>

namespace xbase {

using namespace cdx;

namespace {


int compareEntry(const char* a, uint32_t ra, const char* b, uint32_t rb, size_t len) {
  const int c = std::memcmp(a, b, len);
  if (c != 0) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

}  // namespace

// More leaves in a row than the file has pages means a loop in the chain.
int CdxCursor::maxSteps() const {
  return int(file_->pages().fileEnd() / kPageSize) + 1;
}

CdxCursor::CdxCursor(CdxFile& file, std::string_view tagName) : file_(&file) {
  const CdxTagInfo& info = file.tag(tagName);
  tag_ = info.def.name;
  keyLength_ = info.def.keyLength;
  descending_ = info.def.descending;
  pad_ = cdxPadByte(info.def.keyType);
  leaf_.reset(keyLength_, pad_);
}

void CdxCursor::chainFault(uint32_t page) {
  offTag();
  throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + file_->path() + ", tag " + tag_ + ", page " +
              std::to_string(page) + ": leaf chain out of order (loop in the sibling links)");
}

CdxTree& CdxCursor::tree() {
  // The tree objects of a file are rebuilt only together with a generation
  // change, so the pointer is good while the generation stays.
  if (!tree_ || treeGeneration_ != file_->generation()) {
    tree_ = &file_->treeOf(tag_);
    treeGeneration_ = file_->generation();
  }
  return *tree_;
}

void CdxCursor::offTag() {
  // Nothing half-loaded stays behind.
  leaf_.reset(keyLength_, pad_);
  leafPage_ = leftPage_ = rightPage_ = kNoPage;
  state_ = State::Eof;
  generation_ = ~uint64_t{0};
}

uint32_t CdxCursor::edgeLeaf(bool rightmost) {
  try {
    return tree().edgeLeaf(rightmost);
  } catch (...) {
    offTag();
    throw;
  }
}

void CdxCursor::loadLeaf(uint32_t page) {
  CdxTree& tree = this->tree();
  try {
    const uint8_t* p = file_->pages().read(page);
    if (!isLeaf(p)) {
      throw Error(ErrorKind::DamagedIndex, "The Index file is corrupted: " + tree.where(page) +
                  ": sibling link of a leaf reaches an interior node");
    }
    decodeLeaf(p, keyLength_, tree.pad(), leaf_, tree.at(page));
    leftPage_ = nodeLeft(p);
    rightPage_ = nodeRight(p);
  } catch (...) {
    offTag();
    throw;
  }
  pad_ = tree.pad();
  leafPage_ = page;
  generation_ = file_->generation();
}

void CdxCursor::take(size_t index) {
  index_ = index;
  key_.assign(leaf_.key(index), keyLength_);
  recno_ = leaf_.recno(index);
  state_ = State::On;
}

bool CdxCursor::physFirst() {
  loadLeaf(edgeLeaf(false));
  for (int n = 0; leaf_.empty(); ++n) {
    if (rightPage_ == kNoPage) return false;
    if (n > maxSteps()) chainFault(leafPage_);
    loadLeaf(rightPage_);
  }
  take(0);
  return true;
}

bool CdxCursor::physLast() {
  loadLeaf(edgeLeaf(true));
  for (int n = 0; leaf_.empty(); ++n) {
    if (leftPage_ == kNoPage) return false;
    if (n > maxSteps()) chainFault(leafPage_);
    loadLeaf(leftPage_);
  }
  take(leaf_.size() - 1);
  return true;
}

bool CdxCursor::physNext() {
  if (index_ + 1 < leaf_.size()) {
    take(index_ + 1);
    return true;
  }
  for (int n = 0; n < maxSteps(); ++n) {
    if (rightPage_ == kNoPage) return false;
    const uint32_t from = leafPage_;
    loadLeaf(rightPage_);
    if (leaf_.empty()) continue;
    // Every step must move forward; this also stops loops in the chain.
    if (compareEntry(leaf_.key(0), leaf_.recno(0), key_.data(), recno_, keyLength_) <= 0) {
      chainFault(from);
    }
    take(0);
    return true;
  }
  chainFault(leafPage_);
}

bool CdxCursor::physPrev() {
  if (index_ > 0 && index_ <= leaf_.size()) {
    take(index_ - 1);
    return true;
  }
  for (int n = 0; n < maxSteps(); ++n) {
    if (leftPage_ == kNoPage) return false;
    const uint32_t from = leafPage_;
    loadLeaf(leftPage_);
    if (leaf_.empty()) continue;
    const size_t last = leaf_.size() - 1;
    if (compareEntry(leaf_.key(last), leaf_.recno(last), key_.data(), recno_, keyLength_) >= 0) {
      chainFault(from);
    }
    take(last);
    return true;
  }
  chainFault(leafPage_);
}

bool CdxCursor::physSeek(const char* key, size_t len, uint32_t recno, bool after) {
  CdxTree& tree = this->tree();
  const CdxTarget t{key, len, keyLength_, recno, after};
  try {
    if (!tree.descend(t, path_)) return false;
  } catch (...) {
    offTag();
    throw;
  }
  loadLeaf(path_.back().page);
  const size_t i = CdxTree::lowerBound(leaf_, t);
  if (i < leaf_.size()) {
    take(i);
    return true;
  }
  // Only a parent key greater than its child's last entry leads here; the
  // entry sought is then further right.
  for (int n = 0; n < maxSteps(); ++n) {
    if (rightPage_ == kNoPage) return false;
    loadLeaf(rightPage_);
    const size_t j = CdxTree::lowerBound(leaf_, t);
    if (j < leaf_.size()) {
      take(j);
      return true;
    }
  }
  chainFault(leafPage_);
}

int CdxCursor::resync() {
  if (generation_ == file_->generation()) return 1;
  const std::string key = key_;
  const uint32_t recno = recno_;
  if (!physSeek(key.data(), keyLength_, recno, false)) return -1;
  return (recno_ == recno && key_ == key) ? 1 : 0;
}

// ---- logical moves --------------------------------------------------------------

bool CdxCursor::first() {
  const bool on = descending_ ? physLast() : physFirst();
  state_ = on ? State::On : State::Eof;
  return on;
}

bool CdxCursor::last() {
  const bool on = descending_ ? physFirst() : physLast();
  state_ = on ? State::On : State::Bof;
  return on;
}

bool CdxCursor::next() {
  if (state_ == State::Bof) return first();
  if (state_ == State::Eof) return false;
  bool on = false;
  if (!descending_) {
    const int r = resync();
    on = r == 1 ? physNext() : r == 0;
  } else {
    const int r = resync();
    if (r == -1) {
      on = physLast();
    } else {
      on = physPrev();
    }
  }
  if (!on) state_ = State::Eof;
  return on;
}

bool CdxCursor::prev() {
  if (state_ == State::Eof) return last();
  if (state_ == State::Bof) return false;
  bool on = false;
  if (!descending_) {
    const int r = resync();
    on = r == -1 ? physLast() : physPrev();
  } else {
    const int r = resync();
    on = r == 1 ? physNext() : r == 0;
  }
  if (!on) state_ = State::Bof;
  return on;
}

CdxSeek CdxCursor::seek(std::string_view key, bool partial) {
  if (key.size() > keyLength_) {
    throw Error(ErrorKind::InvalidArgument, "Seek key of " + std::to_string(key.size()) + " bytes for tag " + tag_ +
                " of key length " + std::to_string(keyLength_));
  }
  const char* k = key.data();
  size_t len = key.size();
  if (!partial && len < keyLength_) {
    pad_ = tree().pad();
    seekBuffer_.assign(key);
    seekBuffer_.resize(keyLength_, pad_);
    k = seekBuffer_.data();
    len = keyLength_;
  }
  bool on = false;
  if (!descending_) {
    on = physSeek(k, len, 0, false);
  } else {
    // The logical first match is the last stored one: find the first entry
    // beyond the key and step back.
    on = physSeek(k, len, 0, true) ? physPrev() : physLast();
  }
  if (!on) {
    state_ = State::Eof;
    return CdxSeek::Eof;
  }
  state_ = State::On;
  return std::memcmp(key_.data(), k, len) == 0 ? CdxSeek::Found : CdxSeek::After;
}

bool CdxCursor::seekEntry(std::string_view key, uint32_t recno) {
  if (key.size() > keyLength_) {
    throw Error(ErrorKind::InvalidArgument, "Seek key of " + std::to_string(key.size()) + " bytes for tag " + tag_ +
                " of key length " + std::to_string(keyLength_));
  }
  pad_ = tree().pad();
  seekBuffer_.assign(key);
  seekBuffer_.resize(keyLength_, pad_);
  const bool found = physSeek(seekBuffer_.data(), keyLength_, recno, false);
  if (found && recno_ == recno && key_ == seekBuffer_) {
    state_ = State::On;
    return true;
  }
  if (!descending_) {
    state_ = found ? State::On : State::Eof;
    return false;
  }
  // Descending: what follows (key, recno) logically is the stored entry
  // before it.
  const bool on = found ? physPrev() : physLast();
  state_ = on ? State::On : State::Eof;
  return false;
}

void CdxCursor::checkInvariants() const {
#ifndef NDEBUG
  assert(!(eof() && bof()));  // 1
  if (positioned()) {
    assert(key_.size() == keyLength_);  // 2
    assert(index_ < leaf_.size());      // 2
  }
#endif
}

}  // namespace xbase
