// Text outside code page 850 on its way into a record: the closest text for
// plain fields, character references for HTML, and what reads back.
#include "storage/dataset.h"
#include "storage/storedtext.h"

#include <gtest/gtest.h>

namespace storage::test {
namespace {

struct Case {
  const char16_t* given;
  const char16_t* plain;  // bestFit
  const char16_t* html;   // htmlForm
};

const Case kCases[] = {
    // Code page 850 text passes untouched, accents and "º" included.
    {u"Ação nº 5 – ok", u"Ação nº 5 - ok", u"Ação nº 5 &#8211; ok"},
    {u"Sentença publicada", u"Sentença publicada", u"Sentença publicada"},
    // Typographic punctuation.
    {u"“citação” ‘x’", u"\"citação\" 'x'", u"&#8220;citação&#8221; &#8216;x&#8217;"},
    {u"a—b…", u"a-b...", u"a&#8212;b&#8230;"},
    {u"€ 100,00", u"EUR 100,00", u"&#8364; 100,00"},
    // Letters of other alphabets fold to their base letter, or to the
    // code page's own letter when base and mark compose into one.
    {u"Łódź Őr", u"Lódz Or", u"&#321;ód&#378; &#336;r"},
    {u"ǘ", u"ü", u"&#472;"},
    {u"ﬁm", u"fim", u"&#64257;m"},
    // Nothing close: '?' in plain text, the character itself in HTML.
    {u"ok ✓", u"ok ?", u"ok &#10003;"},
    {u"ação 😀", u"ação ?", u"ação &#128512;"},
    // A zero-width space goes.
    {u"a\u200Bb", u"ab", u"a&#8203;b"},
};

TEST(StoredText, PlainAndHtmlForms)
{
  for (const Case& c : kCases) {
    const QString given = QString::fromUtf16(c.given);
    SCOPED_TRACE(given.toStdString());
    EXPECT_EQ(StoredText::bestFit(given), QString::fromUtf16(c.plain));
    EXPECT_EQ(StoredText::htmlForm(given), QString::fromUtf16(c.html));
    // Either form is held whole by the tables.
    EXPECT_TRUE(StoredText::fits(StoredText::bestFit(given)));
    EXPECT_EQ(DataSet::fromStored(DataSet::toStored(StoredText::htmlForm(given))), StoredText::htmlForm(given));
    // A field written with the raw text reads back as the plain form.
    EXPECT_EQ(DataSet::fromStored(DataSet::toStored(given)), StoredText::bestFit(given));
  }
}

TEST(StoredText, LoneSurrogateIsReplaced)
{
  const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
  EXPECT_EQ(StoredText::htmlForm(lone), QStringLiteral("a?b"));
  EXPECT_EQ(StoredText::bestFit(lone), QStringLiteral("a?b"));
}

}  // namespace
}  // namespace storage::test
