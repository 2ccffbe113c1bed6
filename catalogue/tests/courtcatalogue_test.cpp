// The lookup lists and lookups of the court catalogue.
#include "catalogue/courtcatalogue.h"

#include "catalogue_test.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using catalogue::CourtCatalogue;
using namespace catalogue::test;

namespace {

// Writes the catalogue into a fresh temporary folder. Each load replaces the catalogue object, so
// one test can load several files in turn; result keeps the outcome of the last reload.
class CatalogueTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // A catalogue object over a program folder holding `xml`.
  CourtCatalogue& load(const QByteArray& xml)
  {
    writeAll(dir.filePath(QStringLiteral("orgaos.xml")), xml);
    // The catalogue is read by the explicit reload call, whose result is kept for the test's
    // checks.
    catalogue = std::make_unique<CourtCatalogue>(dir.path());
    result = catalogue->reload();
    return *catalogue;
  }

  QTemporaryDir dir;
  std::unique_ptr<CourtCatalogue> catalogue;
  CourtCatalogue::ReadResult result;
};

}  // namespace

TEST_F(CatalogueTest, LookupsOnAFixtureCatalogue)
{
  CourtCatalogue& c = load(readAll(dataFile(QStringLiteral("lookups.xml"))));
  ASSERT_TRUE(result.readable) << result.error.toStdString();
  EXPECT_EQ(result.courts, 7);

  // Name lookups by court number. Numbers missing between real courts (2 and 6) give "(Inválido)
  // T<n>" for both names. Numbers beyond the list or negative give the number as the name and an
  // empty short name. Number 0 gives empty text for both.
  const struct {
    int number;
    const char* name;
    const char* shortName;
  } names[] = {
      {0, "", ""},
      {1, "Tribunal Um", "TR1"},
      {2, "(Inválido) T2", "(Inválido) T2"},
      {3, "Tribunal Três", "TR3"},
      {6, "(Inválido) T6", "(Inválido) T6"},
      {7, "Tribunal Sete", "TR7"},  // id "T07"
      {8, "8", ""},
      {-1, "-1", ""},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.number);
    EXPECT_EQ(c.nomeOrgao(n.number), QString::fromUtf8(n.name));
    EXPECT_EQ(c.siglaOrgao(n.number), QString::fromUtf8(n.shortName));
  }

  // A court code is found by its full name or its short name, compared case-sensitively; an
  // unknown name gives -1.
  const struct {
    const char* name;
    int code;
  } codes[] = {{"Tribunal Sete", 7}, {"TR3", 3}, {"(Inválido) T2", 2}, {"tribunal um", -1}, {"Tribunal Nove", -1}};
  for (const auto& k : codes)
    EXPECT_EQ(c.codigoOrgao(QString::fromUtf8(k.name)), k.code) << k.name;

  // Each row gives a short name and an option value from the court's first key field, with the URL
  // expected back.
  const struct {
    const char* shortName;
    const char* option;
    const char* url;
  } urls[] = {
      {"TR3", "PJ", "https://pje.tr3.jus.br/consulta?a=1&b=2&c=3"},  // every "#&" is "&"
      {"TR1", "TJ", "http://tr1/a?x=1&y=2"},
      {"TR3", "01", ""},  // option without url
      {"TR3", "X", ""},   // url of a second field is not in the list
      {"TR7", "TJ", ""},  // court without fields
  };
  for (const auto& u : urls)
    EXPECT_EQ(c.urlOrgao(QString::fromLatin1(u.shortName), QString::fromLatin1(u.option)),
              QString::fromLatin1(u.url))
        << u.shortName << '.' << u.option;

  // The wait time is read from the court whose id is "T" plus the number. So a non-numeric
  // attribute, a zero-padded id and an absent court all give 0.
  EXPECT_EQ(c.tempoEsperaOrgao(3), 45);
  EXPECT_EQ(c.tempoEsperaOrgao(1), 0);  // not a number
  EXPECT_EQ(c.tempoEsperaOrgao(7), 0);  // the id is "T07", not "T7"
  EXPECT_EQ(c.tempoEsperaOrgao(2), 0);  // no such court

  // Court numbers are listed as written in the id, so "07" keeps its zero. Court 3 appears only
  // when the robot list is asked for with true.
  EXPECT_EQ(c.orgaosRobot(false), QStringList({QStringLiteral("1"), QStringLiteral("07")}));
  EXPECT_EQ(c.orgaosRobot(true), QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("07")}));
}

TEST_F(CatalogueTest, GazetteRules)
{
  CourtCatalogue& c = load(readAll(dataFile(QStringLiteral("lookups.xml"))));
  // Each row gives the short name of the court expected to take that gazette and title, or empty
  // when none does.
  const struct {
    const char* abbreviation;
    const char* title;
    const char* court;
  } cases[] = {
      {"DJX", "Caderno 1 judicial", "TR3"},     // both patterns: "tituloNaoContem" alone decides
      {"DJX", "Caderno do TRABALHO", "TR7"},    // excluded by TR3, not TR1's; a bad pattern never applies
      {"DJX", "CADERNO  1 - trabalho", "TR1"},  // case-insensitive, not anchored
      {"DJY", "anything at all", "TR1"},        // no pattern: every title
      {"djy", "anything at all", ""},           // abbreviations compare exactly
      {"DJZ", "x", ""},                         // only direct "jornal" children count
      {"DJX", "", "TR3"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(c.orgaoDoJornal(QString::fromLatin1(k.abbreviation), QString::fromUtf8(k.title)),
              QString::fromLatin1(k.court))
        << k.abbreviation << " / " << k.title;
}

// Wait times and robot lists are read from the file on each call, so an edit shows at once. Names
// come from the lists built at reload and change only after reloading.
TEST_F(CatalogueTest, FileLookupsSeeAChangedFileAtOnceNamesAfterReload)
{
  CourtCatalogue& c = load(readAll(dataFile(QStringLiteral("lookups.xml"))));
  QByteArray changed = readAll(dataFile(QStringLiteral("lookups.xml")));
  changed.replace("tempoEspera=\"45\"", "tempoEspera=\"90\"");
  // Changing court 3's "rotina" moves it into the plain robot list, where it comes first.
  changed.replace("rotina=\"teste\"", "rotina=\"rc\"");
  changed.replace("Tribunal Um", "Tribunal Primeiro");
  writeAll(c.filePath(), changed);

  EXPECT_EQ(c.tempoEsperaOrgao(3), 90);
  EXPECT_EQ(c.orgaosRobot(false).first(), QStringLiteral("3"));
  EXPECT_EQ(c.nomeOrgao(1), QStringLiteral("Tribunal Um"));
  c.reload();
  EXPECT_EQ(c.nomeOrgao(1), QStringLiteral("Tribunal Primeiro"));

  // With the file gone, the file-read lookups fall back to 0 and an empty list.
  QFile::remove(c.filePath());
  EXPECT_EQ(c.tempoEsperaOrgao(3), 0);
  EXPECT_TRUE(c.orgaosRobot(true).isEmpty());
}

// The name lists are indexed by court number, whatever the file order. Index 0 is empty, and gaps
// are filled with "(Inválido) T<n>". Short names come from courtsXml, which prefixes "S", so court
// 3 reads "SC".
TEST_F(CatalogueTest, NameListsDoNotDependOnFileOrder)
{
  const QStringList expected{QString(), QStringLiteral("A"), QStringLiteral("(Inválido) T2"), QStringLiteral("C"),
                             QStringLiteral("(Inválido) T4"), QStringLiteral("E")};
  const QByteArray orders[] = {
      courtsXml({{"T1", "A"}, {"T3", "C"}, {"T5", "E"}}),
      courtsXml({{"T5", "E"}, {"T3", "C"}, {"T1", "A"}}),
      courtsXml({{"T3", "C"}, {"T5", "E"}, {"T1", "A"}}),
  };
  for (const QByteArray& xml : orders) {
    SCOPED_TRACE(xml.toStdString());
    const CourtCatalogue& c = load(xml);
    EXPECT_TRUE(result.readable);
    EXPECT_EQ(c.fullNames(), expected);
    EXPECT_EQ(c.shortNames().at(3), QStringLiteral("SC"));
  }
}

// With repeated ids only the first name of each is listed, court T0 cannot be found by name, and
// the read still counts as readable.
TEST_F(CatalogueTest, DuplicatesAndCourtZeroEndTheBuildAndTheFirstEntryWins)
{
  const CourtCatalogue& c = load(courtsXml({{"T2", "B"}, {"T0", "Zero"}, {"T1", "A"}, {"T2", "B again"}, {"T1", "A again"}}));
  EXPECT_TRUE(result.readable);
  EXPECT_EQ(c.fullNames(), QStringList({QString(), QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(c.codigoOrgao(QStringLiteral("Zero")), -1);
}

// A catalogue nested 300 000 levels deep (2 MB) is refused with its reason,
// read and checked alike; nothing overflows the stack.
TEST_F(CatalogueTest, DeeplyNestedFileIsRefused)
{
  // 300 000 opening and closing tags inside the root make the file of about 2 MB.
  QByteArray xml = "<orgaos>";
  for (int i = 0; i < 300000; ++i)
    xml += "<x>";
  for (int i = 0; i < 300000; ++i)
    xml += "</x>";
  xml += "</orgaos>";
  load(xml);
  EXPECT_FALSE(result.readable);
  EXPECT_TRUE(result.error.contains(QStringLiteral("aninhados além de 64 níveis"))) << result.error.toStdString();
  // The static check over the same file must refuse it with the very same message as the reload.
  const CourtCatalogue::ReadResult checked = CourtCatalogue::check(dir.filePath(QStringLiteral("orgaos.xml")));
  EXPECT_FALSE(checked.readable);
  EXPECT_EQ(checked.error, result.error);
}

TEST_F(CatalogueTest, ReadFailures)
{
  // An id that is not a number: the lists built so far stay, the read fails.
  const CourtCatalogue& partial = load(courtsXml({{"T1", "A"}, {"TX", "Bad"}, {"T2", "B"}}));
  // Reading stops at the non-numeric id "TX". Court A, read before it, stays in the list, while B
  // after it is never added.
  EXPECT_FALSE(result.readable);
  EXPECT_EQ(partial.fullNames(), QStringList({QString(), QStringLiteral("A")}));

  // An empty file, an unclosed element and plain text each fail with a message, no courts, only
  // the index-0 name, and no gazette match.
  const QByteArray broken[] = {"", "<orgaos><orgao id=\"T1\" nome=\"A\"></orgaos>", "not xml at all"};
  for (const QByteArray& xml : broken) {
    SCOPED_TRACE(xml.toStdString());
    const CourtCatalogue& c = load(xml);
    EXPECT_FALSE(result.readable);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(result.courts, 0);
    EXPECT_EQ(c.fullNames(), QStringList({QString()}));
    EXPECT_EQ(c.orgaoDoJornal(QStringLiteral("DJX"), QStringLiteral("x")), QString());
  }

  // A folder with no catalogue file in it cannot be reloaded.
  CourtCatalogue missing(dir.filePath(QStringLiteral("nowhere")));
  EXPECT_FALSE(missing.reload().readable);
}

TEST_F(CatalogueTest, DeclaredEncodingIsHonoured)
{
  // The fixture declares a non-UTF-8 encoding. Its accented names must come back decoded exactly.
  const CourtCatalogue& c = load(readAll(dataFile(QStringLiteral("latin1.xml"))));
  EXPECT_TRUE(result.readable);
  EXPECT_EQ(c.nomeOrgao(1), QStringLiteral("Tribunal de Justiça de São Paulo"));
  EXPECT_EQ(c.codigoOrgao(QStringLiteral("Justiça Federal")), 2);
}
