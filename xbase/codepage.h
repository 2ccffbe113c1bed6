// Conversion between the DOS code page 850, in which the tables store their
// text, and Unicode (UTF-8 or UTF-16), which the program uses above the
// engine. The engine itself stores and compares bytes; callers convert at
// the field boundary.
#pragma once

#include <string>
#include <string_view>

namespace xbase {

class CodePage {
public:
  // Every byte has a character in code page 850, so this never fails.
  static std::string cp850ToUtf8(std::string_view cp850);
  // Characters without a code page 850 byte, and malformed UTF-8 sequences,
  // become `replacement`.
  static std::string utf8ToCp850(std::string_view utf8, char replacement = '?');

  // The same to and from UTF-16, one code unit per byte each way. `out`
  // has room for cp850.size() code units. A surrogate pair (a character
  // beyond the basic plane) or a lone surrogate becomes one `replacement`.
  static void cp850ToUtf16(std::string_view cp850, char16_t* out);
  static std::string utf16ToCp850(std::u16string_view utf16, char replacement = '?');
  // The same when every character has its byte (true); false, with `out`
  // left unspecified, when one has none.
  static bool utf16ToCp850Exact(std::u16string_view utf16, std::string& out);

  // One character each way; toCp850 returns -1 when there is no byte for it.
  static char32_t toUnicode(unsigned char byte);
  static int toCp850(char32_t c);
};

}  // namespace xbase
