// The registration window's key fields: which fields show as choices are
// made, and composing the key with the field rules.
#include "catalogue/keyfieldslots.h"

#include "catalogue/cataloguedocument.h"

#include <gtest/gtest.h>

using catalogue::CatalogueDocument;
using catalogue::CourtEntry;
using catalogue::KeyFieldSlots;

namespace {

// Field 2 applies to types TJ and NJ, field 3 to TJ only (a choice), field 4
// to AN only, field 5 always; field 3 controls field 6.
const char kCourt[] = R"(<orgaos><orgao id="T5" nome="Cinco" nomeReduzido="C5">
  <campo id="T5C1" nome="Tipo">
    <opcao valor="TJ">Tribunal</opcao><opcao valor="NJ">Numeração única</opcao><opcao valor="AN">Antigo</opcao>
  </campo>
  <campo id="T5C2" nome="Número">
    <depende ref="T5C1"><v>TJ</v><v>NJ</v></depende>
    <edicao mask="9999999-99.9999.9.99.9999" maximo="25" minimo="25" conteudo="numerico"/>
  </campo>
  <campo id="T5C3" nome="Vara">
    <depende ref="T5C1"><v>TJ</v></depende>
    <opcao valor="01">Primeira</opcao><opcao valor="02">Segunda</opcao>
  </campo>
  <campo id="T5C4" nome="Código">
    <depende ref="T5C1"><v>AN</v></depende>
    <edicao maximo="6" minimo="2" conteudo="numerico"/>
  </campo>
  <campo id="T5C5" nome="Dígito"><edicao maximo="1" minimo="1" conteudo=""/></campo>
  <campo id="T5C6" nome="Seção">
    <depende ref="T5C3"><v>02</v></depende>
    <edicao maximo="x" conteudo=""/>
  </campo>
</orgao></orgaos>)";

CourtEntry court(const char* xml) { return CatalogueDocument::parse(xml).courts().first(); }

QStringList shownLabels(const KeyFieldSlots& s)
{
  QStringList out;
  for (int n = 1; n <= KeyFieldSlots::kSlots; ++n)
    out.append(s.slot(n).labelShown ? s.slot(n).label : QStringLiteral("-"));
  return out;
}

}  // namespace

TEST(KeyFieldSlots, FieldsFollowTheChoices)
{
  KeyFieldSlots s;
  ASSERT_TRUE(s.showCourt(court(kCourt)));
  EXPECT_EQ(s.typeCode(), QStringLiteral("TJ"));
  EXPECT_EQ(shownLabels(s).join(u','), QStringLiteral("Tipo,Número,Vara,Dígito,-,-,-"));
  EXPECT_EQ(s.slot(1).items.at(1), QStringLiteral("NJ - Numeração única"));
  EXPECT_TRUE(s.slot(2).editShown);
  EXPECT_TRUE(s.slot(3).listShown);
  EXPECT_EQ(s.slot(1).tag, 1);  // fields 2, 3 and 4 depend on it
  EXPECT_EQ(s.slot(3).tag, 3);  // field 6 depends on it
  EXPECT_EQ(s.slot(4).tag, 4);  // not a list: the slot number

  s.choose(1, 2);  // AN
  EXPECT_EQ(shownLabels(s).join(u','), QStringLiteral("Tipo,Código,Dígito,-,-,-,-"));

  ASSERT_TRUE(s.chooseType(QStringLiteral("TJ")));
  s.choose(3, 1);  // Vara 02 brings field 6 in
  EXPECT_EQ(shownLabels(s).join(u','), QStringLiteral("Tipo,Número,Vara,Dígito,Seção,-,-"));
  s.choose(3, 0);
  EXPECT_EQ(shownLabels(s).join(u','), QStringLiteral("Tipo,Número,Vara,Dígito,-,-,-"));

  EXPECT_FALSE(s.chooseType(QStringLiteral("ZZ")));
}

TEST(KeyFieldSlots, ComposingTheKey)
{
  const struct {
    const char* type;
    QStringList texts;  // slots 2, 3, ... (an empty text for a choice slot)
    const char* key;
    const char* error;
    int slot;
  } cases[] = {
      {"TJ", {"14534359220238260002", "", "x"}, "TJ.1453435-92.2023.8.26.0002.01.X", "", 0},
      {"TJ", {" 1453435-92.2023.8.26.0002 ", "", "a"}, "TJ.1453435-92.2023.8.26.0002.01.A", "", 0},
      {"TJ", {"12AB", "", "1"}, "", "Número deve ser da forma 9999999-99.9999.9.99.9999", 2},
      {"AN", {"42", "7"}, "AN.000042.7", "", 0},
      {"AN", {"1234567", "7"}, "", "Código deve ter, no máximo, 6 posições.", 2},
      {"AN", {"1", "7"}, "", "Código deve ter, no mínimo, 2 posições.", 2},
      {"AN", {"12a", "7"}, "", "Código deve ser numérico.", 2},
      {"AN", {"123", "78"}, "", "Dígito deve ter, no máximo, 1 posição.", 3},
      {"AN", {"123", ""}, "", "Dígito deve ter, no mínimo, 1 posição.", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    KeyFieldSlots s;
    ASSERT_TRUE(s.showCourt(court(kCourt)));
    ASSERT_TRUE(s.chooseType(QString::fromLatin1(c.type)));
    for (int i = 0; i < c.texts.size(); ++i)
      s.setText(i + 2, c.texts[i]);
    const KeyFieldSlots::Composition r = s.composeKey();
    EXPECT_EQ(r.key, QString::fromUtf8(c.key));
    EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    EXPECT_EQ(r.slot, c.slot);
  }
}

TEST(KeyFieldSlots, ComposedTextIsWrittenBackAndLimitsThatAreNoNumbersAreNotChecked)
{
  KeyFieldSlots s;
  ASSERT_TRUE(s.showCourt(court(kCourt)));
  s.choose(3, 1);
  s.setText(2, QStringLiteral("14534359220238260002"));
  s.setText(4, QStringLiteral("d"));
  s.setText(5, QStringLiteral("  qualquer coisa longa  "));  // "maximo" is not a number
  const auto r = s.composeKey();
  EXPECT_EQ(r.error, QString());
  EXPECT_EQ(r.key, QStringLiteral("TJ.1453435-92.2023.8.26.0002.02.D.QUALQUER COISA LONGA"));
  EXPECT_EQ(s.slot(2).text, QStringLiteral("1453435-92.2023.8.26.0002"));
  EXPECT_EQ(s.slot(5).text, QStringLiteral("qualquer coisa longa"));
}

TEST(KeyFieldSlots, CourtWhoseFirstFieldIsNoChoiceIsRefused)
{
  KeyFieldSlots s;
  EXPECT_FALSE(s.showCourt(court(R"(<orgaos><orgao id="T1"><campo id="T1C1" nome="Número"><edicao/></campo></orgao></orgaos>)")));
  EXPECT_FALSE(s.slot(1).labelShown);
  // At most seven fields show.
  QByteArray many = "<orgaos><orgao id=\"T1\"><campo id=\"T1C1\" nome=\"F1\"><opcao valor=\"A\">a</opcao></campo>";
  for (int i = 2; i <= 9; ++i)
    many += QStringLiteral("<campo id=\"T1C%1\" nome=\"F%1\"><edicao/></campo>").arg(i).toLatin1();
  ASSERT_TRUE(s.showCourt(court(many + "</orgao></orgaos>")));
  EXPECT_EQ(s.slot(7).label, QStringLiteral("F7"));
}
