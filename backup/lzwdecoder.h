// LzwDecoder: the block data of the older 'D' archives, an LZW code stream.
// Those archives can only be restored, never written; the encoder that
// mirrors this decoder lives with the tests.
//
// Code stream. Codes are packed least-significant bit first: the first code
// takes the low bits of the first byte, and so on. The block's data is read
// in 4096-byte chunks; when fewer bits remain than the next code needs, the
// bit reader returns kEndOfData (65000) and the block ends (the encoder pads
// the last byte with zero bits, fewer than any code width).
//
// Dictionary. 4096 entries; entries 0-255 stand for the single bytes, the
// others are a prefix entry plus one byte. Each entry keeps the number of
// entries that use it as their prefix (its use count); an entry with use
// count 0 is no longer in use.
//
// Decoding code k (k = 1, 2, ...):
//  - The first code of a block must be a single byte (< 256).
//  - For each later code, one entry is added (prefix = the previous code)
//    unless the previous code's string is 200 bytes or longer. The slot of
//    that entry is taken before the code is read back:
//      - while fewer than 4096 entries were handed out, the next free one
//        (256, 257, ...);
//      - afterwards, from a cursor that starts at 256 and wraps from 4095
//        to 256, the next entry no longer in use other than the previous
//        code itself; a slot taken from an old entry drops that entry's use
//        of its own prefix. When no entry is free nothing is added.
//  - Code width: with n = the number of entries handed out including the
//    one about to be added, 9 bits while n < 512, 10 while n < 1024, 11
//    while n < 2048, then 12 (the width grows each time the next free entry
//    reaches the limit, 512 at first, doubled at each growth).
//  - A code equal to the slot about to be filled stands for the previous
//    string plus its own first byte; a code already defined stands for its
//    string, and the new entry is the previous string plus that string's
//    first byte; any other code is a state the decoder does not expect:
//    "Código de Estado não esperado, restauração interrompida".
//
// Invariants:
//  (1) nextFree_ is in [256, 4096]; entries below nextFree_ are defined.
//  (2) Every defined entry's string is at most 200 bytes long (an entry is
//      added only to a string shorter than 200), so the output stack never
//      holds more than 200 bytes.
//  (3) uses_[e] equals the number of defined entries whose prefix is e.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace backup {

class LzwDecoder {
public:
  static constexpr int kEntries = 4096;
  static constexpr int kFirstFree = 256;
  static constexpr int kMaxWidth = 12;
  static constexpr int kEndOfData = 65000;
  static constexpr int kMaxPreviousLength = 200;

  // Reads up to `size` bytes of the block's data; 0 at its end.
  using Source = std::function<int64_t(char* data, int64_t size)>;

  explicit LzwDecoder(Source source);

  // The next decoded byte, -1 at the end of the block. Throws
  // EDescomprimeError for a code the stream cannot hold.
  int nextByte();

  // The code width for n entries handed out (shared with the encoder).
  static int widthFor(int handedOut);

private:
  int readCode(int width);
  void decode(int code);
  int takeSlot();
  void define(int slot, int prefix, uint8_t byte);
  void pushString(int code);
  void checkInvariants() const;

  Source source_;
  std::array<char, 4096> chunk_{};
  int chunkSize_ = 0;
  int chunkPos_ = 0;
  bool exhausted_ = false;
  uint32_t bits_ = 0;
  int bitCount_ = 0;

  std::array<uint16_t, kEntries> prefix_{};
  std::array<uint8_t, kEntries> byte_{};
  std::array<uint8_t, kEntries> first_{};
  std::array<uint16_t, kEntries> length_{};
  std::array<uint16_t, kEntries> uses_{};
  int nextFree_ = kFirstFree;
  int cursor_ = kFirstFree;
  int previous_ = -1;
  bool ended_ = false;

  std::array<uint8_t, kMaxPreviousLength + 1> stack_{};
  int stackSize_ = 0;
};

}  // namespace backup
