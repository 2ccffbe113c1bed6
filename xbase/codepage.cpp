// Code page 850 tables. Bytes 0x00-0x7F are ASCII; the upper half follows
// the IBM/Microsoft definition of the code page.
//
// Invariants:
//  (1) toCp850(toUnicode(b)) == b for every byte b (the table is a bijection).
//  (2) kReverse is sorted by code point, so it can be binary searched.
#include "xbase/codepage.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

namespace xbase {

namespace {

// Indexed by byte minus 0x80, so byte 0x85 reads kUpper[5]. toUnicode and cp850ToUtf16 read it
// directly, and the Reverse and Latin1 builders derive their look-ups from it.
constexpr std::array<char16_t, 128> kUpper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Pairs each table code point with its byte, sorted by code point. toCp850 uses it to find
// characters above U+00FF by binary search rather than scanning all 128 entries.
struct Reverse {
  std::array<std::pair<char16_t, unsigned char>, 128> entries;
  constexpr Reverse() : entries() {
    for (int i = 0; i < 128; ++i)
      entries[i] = {kUpper[i], static_cast<unsigned char>(0x80 + i)};
    // insertion sort: constexpr-friendly, runs once at compile time
    for (int i = 1; i < 128; ++i)
      for (int j = i; j > 0 && entries[j - 1].first > entries[j].first; --j) {
        // Plain adjacent swap: an entry moves left while its left neighbour has the greater code
        // point.
        auto t = entries[j];
        entries[j] = entries[j - 1];
        entries[j - 1] = t;
      }
  }
};

constexpr Reverse kReverse;

// Bytes of U+0080..U+00FF (where Portuguese letters live), 0 for none:
// one look-up instead of a search for most characters of a text.
struct Latin1 {
  // Indexed by code point minus 0x80. A zero means the code point has no byte. Zero can serve as
  // that mark because every byte stored here is 0x80 or more.
  std::array<unsigned char, 128> bytes;
  constexpr Latin1() : bytes() {
    for (int i = 0; i < 128; ++i)
      if (kUpper[i] >= 0x80 && kUpper[i] < 0x100) bytes[kUpper[i] - 0x80] = static_cast<unsigned char>(0x80 + i);
  }
};

constexpr Latin1 kLatin1;

// One- to three-byte forms suffice because every value passed in comes from toUnicode, which
// returns at most U+FFFF. For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t CodePage::toUnicode(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : char32_t(kUpper[byte - 0x80]);
}

// Lookup works in three tiers: ASCII maps to itself, U+0080..U+00FF goes through one Latin1
// look-up, and U+0100..U+FFFF is binary searched. Anything above U+FFFF gets -1, since the table
// holds only char16_t.
int CodePage::toCp850(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (c < 0x100) return kLatin1.bytes[c - 0x80] ? kLatin1.bytes[c - 0x80] : -1;
  if (c > 0xFFFF) return -1;
  const auto& e = kReverse.entries;
  auto it = std::lower_bound(e.begin(), e.end(), static_cast<char16_t>(c),
                             [](const auto& p, char16_t v) { return p.first < v; });
  // A lower_bound hit may still be a greater code point, so equality is checked before taking the
  // byte.
  if (it == e.end() || it->first != c) return -1;
  return it->second;
}

std::string CodePage::cp850ToUtf8(std::string_view cp850) {
  std::string out;
  // Upper-half bytes grow to two or three UTF-8 bytes, so a quarter extra is reserved as a guess.
  out.reserve(cp850.size() + cp850.size() / 4);
  for (unsigned char b : cp850) appendUtf8(out, toUnicode(b));
  return out;
}

std::string CodePage::utf8ToCp850(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The lead byte fixes the length: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives 4. A
    // stray continuation byte or a lead of 0xF8 and above gives 0, which marks the sequence bad.
    int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len != 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      auto cb = static_cast<unsigned char>(utf8[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (cb & 0x3F);
    }
    // overlong forms and surrogates are malformed too
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, which is below kMin[2] = 0x80, so it is rejected as
    // overlong.
    if (ok && (c < kMin[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
    // A bad sequence emits one replacement, then skips the continuation bytes that follow it. So
    // E2 82 at the end of the input (3 bytes wanted, 2 left) yields a single '?'.
    if (!ok) {
      out += replacement;
      ++i;
      while (i < n && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    int m = toCp850(c);
    // A well-formed character with no byte still consumes its whole sequence and yields one
    // replacement.
    out += m < 0 ? replacement : static_cast<char>(m);
    i += len;
  }
  return out;
}

void CodePage::cp850ToUtf16(std::string_view cp850, char16_t* out) {
  for (unsigned char b : cp850) *out++ = b < 0x80 ? char16_t(b) : kUpper[b - 0x80];
}

bool CodePage::utf16ToCp850Exact(std::u16string_view utf16, std::string& out) {
  // Each code unit yields exactly one byte, so sizing once to the input length is enough. On a
  // false return, `out` holds the bytes converted before the failure.
  out.resize(utf16.size());
  char* d = out.data();
  for (const char16_t u : utf16) {
    if (u < 0x80) {
      *d++ = static_cast<char>(u);
      continue;
    }
    const int m = toCp850(u);  // -1 for surrogates too
    if (m < 0) return false;
    *d++ = static_cast<char>(m);
  }
  return true;
}

std::string CodePage::utf16ToCp850(std::u16string_view utf16, char replacement) {
  std::string out;
  out.reserve(utf16.size());
  const size_t n = utf16.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = utf16[i];
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A high surrogate followed by a low one is consumed as a pair. A lone surrogate of either
      // kind consumes one unit. Both cases give exactly one replacement.
      if (u <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;  // the pair's second half
      out += replacement;
    } else {
      const int m = toCp850(u);
      out += m < 0 ? replacement : static_cast<char>(m);
    }
  }
  return out;
}

}  // namespace xbase
