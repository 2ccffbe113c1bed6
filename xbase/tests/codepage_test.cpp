#include "xbase/codepage.h"

#include <gtest/gtest.h>

using xbase::CodePage;

TEST(CodePage, EveryByteRoundTripsThroughUtf8AndUtf16) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, char(b));
    std::string utf8 = CodePage::cp850ToUtf8(one);
    EXPECT_EQ(CodePage::utf8ToCp850(utf8), one) << "byte " << b;
    EXPECT_EQ(CodePage::toCp850(CodePage::toUnicode(uint8_t(b))), b);
    char16_t unit = 0;
    CodePage::cp850ToUtf16(one, &unit);
    EXPECT_EQ(char32_t(unit), CodePage::toUnicode(uint8_t(b))) << "byte " << b;
    EXPECT_EQ(CodePage::utf16ToCp850(std::u16string_view(&unit, 1)), one) << "byte " << b;
  }
}

TEST(CodePage, PortugueseTextMatchesTheStoredBytes) {
  // Bytes as stored in the fixture tables (see the fixture manifest).
  struct Case {
    const char* utf8;
    const char* cp850;
  } cases[] = {
      {"Ações Cíveis", "A\x87\xE4" "es C\xA1veis"},
      {"Trabalhistas - São Paulo", "Trabalhistas - S\xC6o Paulo"},
      {"Contratos Imobiliários", "Contratos Imobili\xA0rios"},
      {"ÇÃÕ çãõ áéíóú Ângelo Müller", "\x80\xC7\xE5 \x87\xC6\xE4 \xA0\x82\xA1\xA2\xA3 \xB6ngelo M\x81ller"},
      {"Úrsula Íris Zélia Estêvão Peçanha", "\xE9rsula \xD6ris Z\x82lia Est\x88v\xC6o Pe\x87" "anha"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePage::utf8ToCp850(c.utf8), c.cp850) << c.utf8;
    EXPECT_EQ(CodePage::cp850ToUtf8(c.cp850), c.utf8) << c.utf8;
  }
  const std::u16string utf16 = u"Estêvão Peçanha ÇÃÕ";
  const std::string cp850 = "Est\x88v\xC6o Pe\x87" "anha \x80\xC7\xE5";
  EXPECT_EQ(CodePage::utf16ToCp850(utf16), cp850);
  std::u16string back(cp850.size(), u'\0');
  CodePage::cp850ToUtf16(cp850, back.data());
  EXPECT_EQ(back, utf16);
}

TEST(CodePage, UnmappableAndMalformedInputBecomesTheReplacement) {
  EXPECT_EQ(CodePage::utf8ToCp850("R$ 10 \xE2\x82\xAC"), "R$ 10 ?");       // euro sign
  EXPECT_EQ(CodePage::utf8ToCp850("a\xF0\x9F\x98\x80" "b"), "a?b");        // emoji
  EXPECT_EQ(CodePage::utf8ToCp850("a\xC3" "b"), "a?b");                    // cut sequence
  EXPECT_EQ(CodePage::utf8ToCp850("a\xC0\xAF" "b", '_'), "a_b");           // overlong '/'
  EXPECT_EQ(CodePage::utf8ToCp850("\xED\xA0\x80"), "?");                   // surrogate
  EXPECT_EQ(CodePage::utf8ToCp850("\x80x"), "?x");                         // stray continuation
  EXPECT_EQ(CodePage::utf16ToCp850(u"R$ 10 €"), "R$ 10 ?");
  EXPECT_EQ(CodePage::utf16ToCp850(u"a\U0001F600b"), "a?b");                 // a surrogate pair is one character
  EXPECT_EQ(CodePage::utf16ToCp850(std::u16string{u'a', 0xD800, u'b'}), "a?b");  // lone high surrogate
  EXPECT_EQ(CodePage::utf16ToCp850(std::u16string{0xDC00, u'b'}, '_'), "_b");    // lone low surrogate
  EXPECT_EQ(CodePage::toCp850(U'€'), -1);
  EXPECT_EQ(CodePage::toCp850(U'■'), 0xFE);
}
