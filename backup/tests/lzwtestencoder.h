// The encoder of the older archives' LZW streams, for the tests only (the
// program never writes them): the exact mirror of LzwDecoder.
#pragma once

#include "backup/lzwdecoder.h"

#include <QByteArray>
#include <QHash>

#include <array>

namespace backup::test {

// Looks up the longest known string with children_, then on a miss emits its code and adds the
// entry made of that string plus the next byte. This is the same step order in which the decoder
// builds its table, so both sides hand out the same slot numbers.
class LzwTestEncoder {
public:
  static QByteArray encode(const QByteArray& input)
  {
    LzwTestEncoder e;
    return e.run(input);
  }

private:
  static constexpr int kEntries = LzwDecoder::kEntries;
  static constexpr int kFirstFree = LzwDecoder::kFirstFree;

  // Every code below kFirstFree counts as a one-byte entry. A length of 0 marks a slot never
  // filled, which add() checks before unlinking an old entry.
  LzwTestEncoder()
  {
    for (int i = 0; i < kFirstFree; ++i)
      length_[i] = 1;
  }

  // Packs the prefix above the byte: prefix 300 and byte 0x61 give 300 * 256 + 97 = 76897.
  static quint32 key(int prefix, uint8_t byte) { return quint32(prefix) << 8 | byte; }

  // Packs codes least-significant bit first. After each call fewer than 8 bits wait in bits_, so
  // two 9-bit codes leave one byte out and 1 bit pending, then two bytes out and 2 bits pending.
  void put(int code, int width)
  {
    bits_ |= quint64(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      out_.append(char(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }

  int handedOut() const { return nextFree_; }

  // Until the table fills, slots go out in order. After that the cursor walks at most one full
  // turn from where it stopped, taking a slot that no entry uses as prefix and that is not the
  // prefix being extended. Otherwise it returns -1.
  int takeSlot(int previous)
  {
    if (nextFree_ < kEntries)
      return nextFree_++;
    for (int i = kFirstFree; i < kEntries; ++i) {
      const int s = cursor_;
      cursor_ = cursor_ + 1 == kEntries ? kFirstFree : cursor_ + 1;
      if (uses_[s] == 0 && s != previous)
        return s;
    }
    return -1;
  }

  void add(int prefix, uint8_t byte)
  {
    // Strings at the length limit are not extended, and no slot is used up for them.
    if (length_[prefix] >= LzwDecoder::kMaxPreviousLength)
      return;
    const int slot = takeSlot(prefix);
    if (slot < 0)
      return;
    // Reusing a slot: the old entry's prefix loses a user, and its key is dropped so lookups stop
    // finding it.
    if (length_[slot] != 0) {
      --uses_[prefix_[slot]];
      children_.remove(key(prefix_[slot], byte_[slot]));
    }
    prefix_[slot] = uint16_t(prefix);
    byte_[slot] = byte;
    length_[slot] = uint16_t(length_[prefix] + 1);
    ++uses_[prefix];
    children_.insert(key(prefix, byte), slot);
  }

  QByteArray run(const QByteArray& input)
  {
    if (input.isEmpty())
      return {};
    int w = uint8_t(input[0]);
    for (qsizetype i = 1; i < input.size(); ++i) {
      const uint8_t c = uint8_t(input[i]);
      const auto child = children_.constFind(key(w, c));
      if (child != children_.constEnd()) {
        w = *child;
        continue;
      }
      emitCode(w);
      add(w, c);
      w = c;
    }
    emitCode(w);
    // The last partial byte goes out with its unused high bits left as zero.
    if (count_ > 0)
      out_.append(char(bits_ & 0xFF));
    return out_;
  }

  // The width the decoder reads this code with: the entries handed out,
  // counting the one it adds on reading it.
  void emitCode(int code) { put(code, LzwDecoder::widthFor(handedOut())); }

  // prefix_, byte_ and length_ describe each entry, uses_ counts the entries whose prefix is that
  // slot, and children_ maps key(prefix, byte) to the slot.
  std::array<uint16_t, kEntries> prefix_{};
  std::array<uint8_t, kEntries> byte_{};
  std::array<uint16_t, kEntries> length_{};
  std::array<uint16_t, kEntries> uses_{};
  QHash<quint32, int> children_;
  int nextFree_ = kFirstFree;
  int cursor_ = kFirstFree;
  QByteArray out_;
  quint64 bits_ = 0;
  int count_ = 0;
};

}  // namespace backup::test
