// Reading courts and key fields by the catalogue's walking rules, and the
// sample catalogue the demo installation ships.
#include "catalogue/cataloguedocument.h"
#include "catalogue/courtcatalogue.h"

#include "catalogue_test.h"

#include <gtest/gtest.h>

using namespace catalogue;
using namespace catalogue::test;

TEST(CourtEntry, ReadingRules)
{
  // The courts sit under arbitrary wrapper elements. A "nota" is placed among the options and
  // between the fields to show that the reading rules skip it.
  const CatalogueDocument doc = CatalogueDocument::parse(R"(<?xml version="1.0"?>
<raiz><grupo>
  <orgao id="T9" nome="Nove" nomeReduzido="N9" tipo="Estadual" tempoEspera="12" rotina="teste" segmento="8" trib="26">
    <ajuda>ajuda/n9.html</ajuda>
    <bloco><intimacao dica="oab"><x/></intimacao></bloco>
    <jornal><sigla>DJ9</sigla><tituloContem>c.*</tituloContem></jornal>
    <bloco><campo id="T9C1" nome="Tipo">
      <opcao valor="TJ" url="u#&amp;v">Tribunal</opcao>
      <opcao valor="NJ">  Numeração única  </opcao>
      <nota/>
      <opcao valor="PJ">PJe</opcao>
    </campo>
    <campo id="T9C2" nome="Número">
      <depende ref="T9C1"><v>TJ</v><v>NJ</v></depende>
      <edicao mask="9999" maximo="4" minimo="1" conteudo="numerico"/>
    </campo>
    <nota/>
    <campo id="T9C10" nome="Livre"/></bloco>
  </orgao>
  <qualquer id="T10" nome="Dez"/>
</grupo></raiz>)");

  const QList<CourtEntry> courts = doc.courts();
  ASSERT_EQ(courts.size(), 2);  // every sibling of the first "orgao" is a court
  EXPECT_EQ(courts[1].id, QStringLiteral("T10"));

  const CourtEntry& c = courts[0];
  // The number comes from the id "T9". rotina="teste" puts the court on the robot list only when
  // test courts are included.
  EXPECT_EQ(c.number(), 9);
  EXPECT_EQ(c.shortName, QStringLiteral("N9"));
  EXPECT_EQ(c.waitTimeValue(), 12);
  EXPECT_FALSE(c.servedByRobot(false));
  EXPECT_TRUE(c.servedByRobot(true));
  EXPECT_EQ(c.help, QStringLiteral("ajuda/n9.html"));
  EXPECT_TRUE(c.hasSummons);  // found anywhere below the court
  EXPECT_EQ(c.summonsHint, QStringLiteral("oab"));
  ASSERT_EQ(c.gazettes.size(), 1);
  EXPECT_EQ(c.gazettes[0].abbreviation, QStringLiteral("DJ9"));
  // With only "tituloContem" given, the gazette has no exclusion pattern.
  EXPECT_FALSE(c.gazettes[0].titleExcludes);
  EXPECT_EQ(c.gazettes[0].titleIncludes, QStringLiteral("c.*"));

  // The three "campo" elements are read across the "bloco" wrapper and the "nota" placed between
  // them.
  ASSERT_EQ(c.fields.size(), 3);
  const KeyField& type = c.fields[0];
  EXPECT_EQ(type.number, QStringLiteral("1"));
  ASSERT_EQ(type.options.size(), 3);  // the "opcao" siblings of the first one
  // The parser turns "u#&amp;v" into "u#&v", and reading the option turns "#&" into "&".
  EXPECT_EQ(type.options[0].url, QStringLiteral("u&v"));
  // The option's surrounding spaces are gone from its display text.
  EXPECT_EQ(type.options[1].display(), QStringLiteral("NJ - Numeração única"));
  EXPECT_FALSE(type.options[1].hasUrl);

  const KeyField& number = c.fields[1];
  ASSERT_TRUE(number.dependsOn);
  EXPECT_EQ(number.dependsOn->fieldNumber, QStringLiteral("1"));
  EXPECT_EQ(number.dependsOn->values, QStringList({QStringLiteral("TJ"), QStringLiteral("NJ")}));
  ASSERT_TRUE(number.edit);
  EXPECT_EQ(number.edit->mask, QStringLiteral("9999"));
  EXPECT_TRUE(number.edit->numeric());
  EXPECT_TRUE(number.options.isEmpty());

  // A two-character field number is kept as "10". field(10) finds that field; field(3) matches
  // none and gives null.
  EXPECT_EQ(c.fields[2].number, QStringLiteral("10"));
  EXPECT_EQ(c.field(10)->name, QStringLiteral("Livre"));
  EXPECT_EQ(c.field(3), nullptr);
}

TEST(CourtEntry, NumbersOfIds)
{
  // CourtEntry::numberOf reads up to three characters after a leading "T", so "T1234" gives 123. A
  // zero-padded id and a bare number are both accepted, and non-numeric text gives no value.
  EXPECT_EQ(CourtEntry::numberOf(QStringLiteral("T7")), 7);
  EXPECT_EQ(CourtEntry::numberOf(QStringLiteral("T07")), 7);
  EXPECT_EQ(CourtEntry::numberOf(QStringLiteral("T1234")), 123);  // three characters after "T"
  EXPECT_EQ(CourtEntry::numberOf(QStringLiteral("12")), 12);
  EXPECT_FALSE(CourtEntry::numberOf(QStringLiteral("TX")));
  EXPECT_FALSE(CourtEntry::numberOf(QString()));
  // KeyField::numberOf takes the characters after the first "C", so "T112C10" gives "10"; an id
  // without a "C" gives empty text.
  EXPECT_EQ(KeyField::numberOf(QStringLiteral("T112C10")), QStringLiteral("10"));
  EXPECT_EQ(KeyField::numberOf(QStringLiteral("T7")), QString());
}

// The shipped catalogue carries every court of the demo installation (the
// court numbers and unified-number codes of its lawsuits) and the courts a
// first run needs.
TEST(SampleCatalogue, CoversTheDemoInstallation)
{
  // Reads the shipped catalogue through the folder that holds it.
  CourtCatalogue c(QFileInfo(sampleCatalogue()).absolutePath());
  const CourtCatalogue::ReadResult r = c.reload();
  ASSERT_TRUE(r.readable) << r.error.toStdString();

  // Each row holds a court number, its short name, its segment and "trib" codes, and the option
  // values its first key field must offer.
  const struct {
    int number;
    const char* shortName;
    const char* segment;
    const char* trib;
    QStringList types;  // query types of the demo lawsuits
  } demo[] = {
      {7, "TJSP", "8", "26", {"TJ", "NJ"}},   {12, "TRTSP", "5", "02", {"NJ"}},
      {20, "TRF3", "4", "03", {"PJ"}},        {26, "TJPE", "8", "17", {"TJ", "PJ"}},
      {35, "TRTPE", "5", "06", {"NJ", "PJ"}}, {101, "TRF5", "4", "05", {"01", "PJ"}},
  };
  const QList<CourtEntry> courts = c.courts();
  for (const auto& d : demo) {
    SCOPED_TRACE(d.shortName);
    EXPECT_EQ(c.siglaOrgao(d.number), QString::fromLatin1(d.shortName));
    // The court is looked up by number in the full list, so its segment, "trib" and first field
    // can be checked.
    const auto it = std::find_if(courts.begin(), courts.end(), [&](const CourtEntry& e) { return e.number() == d.number; });
    ASSERT_NE(it, courts.end());
    EXPECT_EQ(it->segment, QString::fromLatin1(d.segment));
    EXPECT_EQ(it->trib, QString::fromLatin1(d.trib));
    ASSERT_FALSE(it->fields.isEmpty());
    QStringList offered;
    for (const KeyOption& o : it->fields[0].options)
      offered.append(o.value);
    for (const QString& t : d.types)
      EXPECT_TRUE(offered.contains(t)) << t.toStdString();
  }
  // Each of these short names must resolve to a positive court code.
  for (const char* name : {"TJRJ", "TJMG", "TJRS", "TJPR", "TRF1", "TRF2", "TRF4", "TRF6", "TST", "STJ", "STF"})
    EXPECT_GT(c.codigoOrgao(QString::fromLatin1(name)), 0) << name;
  EXPECT_GE(c.orgaosRobot(false).size(), 2);
  // Every court's first field is a choice list (the registration window's slot 1).
  for (const CourtEntry& e : courts)
    EXPECT_FALSE(e.fields.value(0).options.isEmpty()) << e.shortName.toStdString();
  // Gazette lookups on the shipped catalogue, using real gazette titles, must resolve to these
  // courts.
  EXPECT_EQ(c.orgaoDoJornal(QStringLiteral("DJSP"), QStringLiteral("Judicial - 1ª Instância - Capital")),
            QStringLiteral("TJSP"));
  EXPECT_EQ(c.orgaoDoJornal(QStringLiteral("DEJT"), QStringLiteral("Judiciário - TRT da 6ª Região")),
            QStringLiteral("TRTPE"));
}
