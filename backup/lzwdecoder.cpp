/*
 * Decodes an LZW stream one byte at a time. nextByte pulls codes through readCode, which fills a
 * bit buffer from the source chunk by chunk. decode grows the dictionary and pushes the code's
 * string onto a stack that nextByte pops. Strings are prefix chains, so pushString stores them
 * last byte first and popping yields them in order.
 */
#include "backup/lzwdecoder.h"

#include "backup/archiveerrors.h"

#include <QCoreApplication>

#include <cassert>

namespace backup {

namespace {

const char* const kUnexpectedState =
    QT_TRANSLATE_NOOP("LzwDecoder", "Código de Estado não esperado, restauração interrompida");

}  // namespace

LzwDecoder::LzwDecoder(Source source) : source_(std::move(source))
{
  // Single-byte entries end every prefix chain: length 1 stops pushString, and first_ is the byte
  // itself.
  for (int i = 0; i < kFirstFree; ++i) {
    byte_[i] = uint8_t(i);
    first_[i] = uint8_t(i);
    length_[i] = 1;
  }
}

int LzwDecoder::widthFor(int handedOut)
{
  if (handedOut < 512)
    return 9;
  if (handedOut < 1024)
    return 10;
  if (handedOut < 2048)
    return 11;
  return kMaxWidth;
}

int LzwDecoder::nextByte()
{
  while (stackSize_ == 0) {
    if (ended_)
      return -1;
    const bool adds = previous_ >= 0 && length_[previous_] < kMaxPreviousLength && nextFree_ < kEntries;
    // The width counts the entry this code will add, so it widens one code early, in step with the
    // encoder. For example, nextFree_ 511 with an entry to add gives widthFor(512), which is 10
    // bits.
    const int code = readCode(widthFor(nextFree_ + (adds ? 1 : 0)));
    if (code == kEndOfData) {
      ended_ = true;
      checkInvariants();
      return -1;
    }
    decode(code);
  }
  return stack_[--stackSize_];
}

int LzwDecoder::readCode(int width)
{
  while (bitCount_ < width) {
    if (chunkPos_ == chunkSize_) {
      if (exhausted_)
        return kEndOfData;
      const int64_t n = source_(chunk_.data(), int64_t(chunk_.size()));
      if (n <= 0) {
        exhausted_ = true;
        return kEndOfData;
      }
      chunkSize_ = int(n);
      chunkPos_ = 0;
    }
    // Each byte lands above the bits already held; bitCount_ stays under width + 8, at most 20, so
    // the 32-bit buffer never overflows.
    bits_ |= uint32_t(uint8_t(chunk_[chunkPos_++])) << bitCount_;
    bitCount_ += 8;
  }
  const int code = int(bits_ & ((1u << width) - 1));
  bits_ >>= width;
  bitCount_ -= width;
  return code;
}

void LzwDecoder::decode(int code)
{
  auto unexpected = [] {
    throw EDescomprimeError(QCoreApplication::translate("LzwDecoder", kUnexpectedState));
  };
  if (previous_ < 0) {
    if (code >= kFirstFree)
      unexpected();
    pushString(code);
    previous_ = code;
    return;
  }
  const bool defined = code < nextFree_;
  // The slot is taken before the code is checked, because a code equal to that slot is valid. -1
  // means nothing is added.
  const int slot = length_[previous_] < kMaxPreviousLength ? takeSlot() : -1;
  if (slot >= 0 && code == slot)
    define(slot, previous_, first_[previous_]);
  else if (defined && slot >= 0)
    define(slot, previous_, first_[code]);
  else if (!defined)
    unexpected();
  pushString(code);
  previous_ = code;
}

int LzwDecoder::takeSlot()
{
  if (nextFree_ < kEntries)
    return nextFree_++;
  for (int i = kFirstFree; i < kEntries; ++i) {
    const int s = cursor_;
    // The cursor moves past each slot it looks at, so the next search resumes after it.
    cursor_ = cursor_ + 1 == kEntries ? kFirstFree : cursor_ + 1;
    if (uses_[s] == 0 && s != previous_)
      return s;
  }
  return -1;
}

void LzwDecoder::define(int slot, int prefix, uint8_t byte)
{
  assert(slot >= kFirstFree && slot < kEntries && slot != prefix);
  // A nonzero length marks a slot that held an entry; its old prefix loses that use before the new
  // one is recorded.
  if (length_[slot] != 0)  // an entry no longer in use, taken over
    --uses_[prefix_[slot]];
  prefix_[slot] = uint16_t(prefix);
  byte_[slot] = byte;
  first_[slot] = first_[prefix];
  length_[slot] = uint16_t(length_[prefix] + 1);
  ++uses_[prefix];
  assert(length_[slot] <= kMaxPreviousLength);  // invariant (2)
}

void LzwDecoder::pushString(int code)
{
  int c = code;
  for (;;) {
    assert(stackSize_ < int(stack_.size()));
    stack_[stackSize_++] = byte_[c];
    if (length_[c] == 1)
      return;
    c = prefix_[c];
  }
}

void LzwDecoder::checkInvariants() const
{
#ifndef NDEBUG
  assert(nextFree_ >= kFirstFree && nextFree_ <= kEntries);  // (1)
  std::array<int, kEntries> uses{};
  for (int e = kFirstFree; e < nextFree_; ++e) {
    assert(length_[e] >= 2 && length_[e] <= kMaxPreviousLength);  // (1), (2)
    ++uses[prefix_[e]];
  }
  for (int e = 0; e < kEntries; ++e)
    assert(uses[e] == uses_[e]);  // (3)
#endif
}

}  // namespace backup
