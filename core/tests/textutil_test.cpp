// Text helpers: delimiters, padding, HTML to plain text and the foldings.
#include "core/textutil.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TextAfter, TrimmedAndUntrimmed) {
  struct Case {
    const char *text, *delimiter, *trimmed, *untrimmed;
  };
  for (const Case& c : {
           Case{"novaVersaoUrl= http://x/a=b ", "=", "http://x/a=b", " http://x/a=b "},
           Case{"a:b:c", ":", "b:c", "b:c"},
           Case{"abc", ":", "", ""},    // absent
           Case{"abc:", ":", "", ""},   // ends the text
           Case{"abc: ", ":", "", " "}, // only blanks follow
           Case{"", ":", "", ""},
           Case{"abc", "", "", ""},
           Case{"k==v", "==", "v", "v"},
       }) {
    EXPECT_EQ(core::textAfter(u(c.text), u(c.delimiter)), u(c.trimmed)) << c.text;
    EXPECT_EQ(core::textAfterUntrimmed(u(c.text), u(c.delimiter)), u(c.untrimmed)) << c.text;
  }
}

TEST(TextBefore, Cases) {
  struct Case {
    const char *text, *delimiter, *expected;
  };
  for (const Case& c : {
           Case{"NJ.0000001", ".", "NJ"},
           Case{" Prazo : 10 dias", ":", "Prazo"},
           Case{"a.b.c", ".", "a"},
           Case{".abc", ".", ""},  // starts the text
           Case{"abc", ".", ""},   // absent
           Case{"", ".", ""},
       }) {
    EXPECT_EQ(core::textBefore(u(c.text), u(c.delimiter)), u(c.expected)) << c.text;
  }
}

TEST(LeftPadZeros, PadsShortTextsOnly) {
  EXPECT_EQ(core::leftPadZeros(u("12"), 5), u("00012"));
  EXPECT_EQ(core::leftPadZeros(u(""), 3), u("000"));
  EXPECT_EQ(core::leftPadZeros(u("12345"), 5), u("12345"));
  EXPECT_EQ(core::leftPadZeros(u("1234567"), 5), u("1234567"));
}

TEST(RemoveAll, EveryOccurrenceInOnePass) {
  EXPECT_EQ(core::removeAll(u("1.234.567-8"), u(".")), u("1234567-8"));
  EXPECT_EQ(core::removeAll(u("a<br>b<br>"), u("<br>")), u("ab"));
  EXPECT_EQ(core::removeAll(u("aabb"), u("ab")), u("ab"));  // no second pass
  EXPECT_EQ(core::removeAll(u("abc"), u("")), u("abc"));
}

TEST(HtmlToText, TagsBlanksAndControls) {
  struct Case {
    const char *html, *text;
  };
  for (const Case& c : {
           Case{"  <b>a</b><br>  b ", "a b"},
           Case{"a <b>b</b>", "a b"},          // a tag after a blank keeps the blank
           Case{"a<br>b", "ab"},                // a tag alone is no blank
           Case{"x\xC2\xA0\xC2\xA0y", "x y"},  // non-breaking spaces
           Case{"Juntada\r\n\tde  peti\xC3\xA7\xC3\xA3o", "Juntada de petição"},
           Case{"<p class=\"a b\">texto</p>", "texto"},
           Case{"1 > 0 <i", "1 > 0"},          // unclosed tag runs to the end
           Case{"&amp; ok", "&amp; ok"},
           Case{"   ", ""},
           Case{"", ""},
       }) {
    EXPECT_EQ(core::htmlToText(u(c.html)), u(c.text)) << c.html;
  }
}

TEST(FoldUpper, LatinOneTable) {
  EXPECT_EQ(core::foldUpper(u("Execução")), u("EXECUCAO"));
  EXPECT_EQ(core::foldUpper(u("ÀÁÂÃÄÅÆàáâãäåæ")), u("AAAAAAAAAAAAAA"));
  EXPECT_EQ(core::foldUpper(u("ÇçÈÉÊËèéêëÌÍÎÏìíîï")), u("CCEEEEEEEEIIIIIIII"));
  EXPECT_EQ(core::foldUpper(u("ÐÑñÒÓÔÕÖòóôõöÙÚÛÜùúûüÝ")), u("DNNOOOOOOOOOOUUUUUUUUY"));
  EXPECT_EQ(core::foldUpper(u("a×bØcÞdßeðf÷gøh")), u("A B C D E F G H"));
  // Outside 192-252 nothing but a-z changes.
  EXPECT_EQ(core::foldUpper(u("ýþÿ Œ ñ1-z")), u("ýþÿ Œ N1-Z"));
}

TEST(RemoveAccents, ListedLettersOnly) {
  EXPECT_EQ(core::removeAccents(u("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ")),
            u("aaeouaoaeioucuAAEOUAOAEIOUCU"));
  EXPECT_EQ(core::removeAccents(u("Petição inicial")), u("Peticao inicial"));
  EXPECT_EQ(core::removeAccents(u("èìòäëñ")), u("èìòäëñ"));  // not in the list
}

TEST(ContainsIgnoringAccents, Cases) {
  struct Case {
    const char *text, *part;
    bool found;
  };
  for (const Case& c : {
           Case{"Audiência de Conciliação", "CONCILIACAO", true},
           Case{"audiencia", "Audiência", true},
           Case{"Petição", "peticao", true},
           Case{"Petição", "petições", false},
           Case{"abc", "", false},
           Case{"", "a", false},
       }) {
    EXPECT_EQ(core::containsIgnoringAccents(u(c.text), u(c.part)), c.found)
        << c.text << " / " << c.part;
  }
}

TEST(AsciiFold, BestFitThenLowerCase) {
  struct Case {
    const char *text, *ascii;
  };
  for (const Case& c : {
           Case{"Ação Cível", "acao civel"},
           Case{"JOÃO DA SILVA", "joao da silva"},
           Case{"Ñandú Øre Ærø", "nandu ore aro"},
           Case{"\xE2\x80\x9C" "aspas\xE2\x80\x9D \xE2\x80\x93 x\xC2\xA0y", "\"aspas\" - x y"},
           Case{"n\xC2\xBA 1\xC2\xB2", "no 12"},
           Case{"\xE2\x82\xAC 10", "? 10"},        // the euro sign has no fit
           Case{"\xF0\x9F\x98\x80!", "?!"},        // one character outside the BMP
           Case{"ABC-xyz_09", "abc-xyz_09"},
       }) {
    EXPECT_EQ(core::asciiFold(u(c.text)), u(c.ascii)) << c.text;
  }
}

}  // namespace

TEST(WithoutControls, ControlsGoLineBreaksStay) {
  const struct {
    QString given;
    QString expected;
  } cases[] = {
      {QStringLiteral("Despacho"), QStringLiteral("Despacho")},
      {QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(7) + QStringLiteral("C\tD\r\nE"),
       QStringLiteral("ABC D\r\nE")},
      {QStringLiteral("x") + QChar(0x7F) + QChar(0x85) + QChar(0x9F) + QStringLiteral("y"), QStringLiteral("xy")},
      {QStringLiteral("ação – ok"), QStringLiteral("ação – ok")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::withoutControls(c.given), c.expected) << c.given.toStdString();
}
