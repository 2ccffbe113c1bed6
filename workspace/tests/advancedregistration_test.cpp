// The advanced registration window's rules on a real session: lists from
// the window's own catalogue copy, the key fields, composing the key, the
// registration with its tree node and clipping links, and what callers ask
// (prepare, prefill from a number, court of a gazette, help navigation).
#include "workspace/tests/advancedregistration_fixture.h"

#include "workspace/tree/treeimages.h"

#include "storage/fieldnames.h"
#include "storage/lawsuitid.h"
#include "storage/memoheader.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace workspace;
using workspace::test::AdvancedInstallation;
using workspace::test::kDisabled;
using workspace::test::kNoList;
using workspace::test::kTjsp;
using workspace::test::kTrf3;
using workspace::test::kTrtsp;
using Focus = AdvancedRegistration::Focus;
using OkResult = AdvancedRegistration::OkResult;

namespace {

const QString kFolder = QStringLiteral("Consumidor");

class AdvancedRegistrationTest : public ::testing::Test {
protected:
  AdvancedRegistration& reg() { return *fx.registration; }

  QString labels()
  {
    QStringList out;
    for (int n = 1; n <= AdvancedRegistration::kSlots; ++n)
      out.append(reg().keySlots().slot(n).labelShown ? reg().keySlots().slot(n).label : QStringLiteral("-"));
    return out.join(u',');
  }

  // The PROCESSO record of the lawsuit, when there is one.
  bool lawsuitRow(int folder, int court, const QString& key)
  {
    storage::DataSet& p = fx.session.dados().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    return p.seek(storage::LawsuitId{folder, court, key}.indexKey());
  }

  int argc = 0;
  QCoreApplication app{argc, nullptr};
  AdvancedInstallation fx;
};

TEST_F(AdvancedRegistrationTest, FilterAndCourtListsComeFromTheWindowsOwnCatalogue)
{
  EXPECT_EQ(reg().filters(), (QStringList{"TODOS", "Trabalhista", "Estadual", "Federal"}));
  EXPECT_EQ(reg().courtNames(), (QStringList{kDisabled, kTjsp, kTrtsp, kTrf3, kNoList}));
  EXPECT_EQ(reg().courts().at(1).id, QStringLiteral("T7"));  // each item carries its court

  reg().selectFilter(2);  // Estadual: its courts, the first selected and shown
  EXPECT_EQ(reg().courtNames(), (QStringList{kDisabled, kTjsp}));
  EXPECT_EQ(reg().courtIndex(), 0);
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Número,-,-,-,-,-"));
  EXPECT_EQ(reg().filters().size(), 4);  // types are listed once

  EXPECT_EQ(reg().orgaoDoJornal(QStringLiteral("DJSP"), QStringLiteral("Vara do Trabalho de Osasco")), "TRTSP");
  EXPECT_EQ(reg().orgaoDoJornal(QStringLiteral("DJSP"), QStringLiteral("Foro Central Cível")), "TJSP");
  EXPECT_EQ(reg().orgaoDoJornal(QStringLiteral("DOU"), QStringLiteral("Foro Central Cível")), QString());

  // Without a folder the court list and the filter hide and the slots clear.
  ASSERT_TRUE(reg().prepare(kFolder, kTjsp, QString()));
  // The live folders in the table's name order.
  EXPECT_EQ(reg().folders(), (QStringList{"Consumidor", "Cível - Ações de Cobrança", "Execuções Fiscais", "Família",
                                          "Previdenciário", "Trabalhista", "Tributário", "_NOVOS_PUSH"}));
  EXPECT_TRUE(reg().courtListShown());
  reg().selectFolder(-1);
  EXPECT_FALSE(reg().courtListShown());
  EXPECT_EQ(labels(), QStringLiteral("-,-,-,-,-,-,-"));
}

TEST_F(AdvancedRegistrationTest, ComposesTheKeyFieldByField)
{
  const struct {
    QString court;
    QString type;
    QStringList texts;  // edit boxes from slot 2 on
    QString key;        // expected key, or empty when refused
    QString error;
    int errorSlot;
  } cases[] = {
      {kTjsp, "02", {"123"}, "02.0000123", {}, 0},
      {kTjsp, "02", {""}, "02.0000000", {}, 0},
      {kTjsp, "02", {"12345678"}, {}, "Número deve ter, no máximo, 7 posições.", 2},
      {kTjsp, "02", {"12a"}, {}, "Número deve ser numérico.", 2},
      {kTjsp, "01", {"123", "12"}, {}, "Dígito deve ter, no máximo, 1 posição.", 3},
      {kTjsp, "01", {" 123 ", ""}, "01.123.", {}, 0},
      {kTjsp, "03", {"a", "x"}, {}, "Código deve ter, no mínimo, 2 posições.", 2},
      {kTjsp, "03", {"ab", ""}, {}, "Sufixo deve ter, no mínimo, 1 posição.", 3},
      {kTjsp, "03", {"ab", "x"}, "03.AB.X", {}, 0},
      {kTjsp, "NJ", {"12345675320238260001"}, "NJ.1234567-53.2023.8.26.0001", {}, 0},
      {kTjsp, "NJ", {"123456A"}, {}, "Unificado deve ser da forma 0000000-00.0000.0.00.0000", 2},
      {kTrtsp, "RT", {"", "2023"}, "RT.01.2023", {}, 0},
      {kTrtsp, "AP", {"", "42", "2024"}, "AP.01.000042.2024", {}, 0},
      {kTrtsp, "AP", {"", "42", "24"}, {}, "Ano deve ter, no mínimo, 4 posições.", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.type + u' ' + c.texts.join(u'|')).toStdString());
    ASSERT_TRUE(reg().prepare(kFolder, c.court, c.type));
    for (qsizetype i = 0; i < c.texts.size(); ++i)
      reg().setEditText(int(i) + 2, c.texts[i]);
    const OkResult result = reg().ok();
    if (c.key.isEmpty()) {
      EXPECT_EQ(result, OkResult::Refused);
      EXPECT_EQ(reg().status().text, c.error);
      EXPECT_EQ(reg().status().colour, AdvancedRegistration::errorColour());
      EXPECT_EQ(reg().focus(), Focus::Edit);
      EXPECT_EQ(reg().focusSlot(), c.errorSlot);
    } else {
      EXPECT_EQ(result, OkResult::Registered);
      EXPECT_EQ(reg().lastKey(), c.key);
      EXPECT_EQ(reg().status().text, QStringLiteral("Processo %1 cadastrado.").arg(c.key));
      const int court = c.court == kTjsp ? 7 : 12;
      EXPECT_TRUE(lawsuitRow(fx.folderCode(kFolder), court, c.key));
    }
  }
}

TEST_F(AdvancedRegistrationTest, DependentFieldsFollowTheirControllingList)
{
  ASSERT_TRUE(reg().prepare(kFolder, kTrtsp, QStringLiteral("RT")));
  // "Seção" needs Vara 02 and "Número" needs type AP: "Ano" takes slot 3.
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Vara,Ano,-,-,-,-"));
  EXPECT_EQ(reg().keySlots().slot(2).tag, 2);  // Vara controls a later field
  reg().setEditText(3, QStringLiteral("2020"));
  reg().chooseOption(2, 1);  // Vara 02: the fields after it are built again
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Vara,Seção,Ano,-,-,-"));
  EXPECT_TRUE(reg().keySlots().slot(3).editShown);
  EXPECT_EQ(reg().keySlots().slot(3).text, QString());
  reg().chooseOption(1, 1);  // type AP
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Vara,Número,Ano,-,-,-"));
  EXPECT_EQ(reg().focus(), Focus::Edit);
  EXPECT_EQ(reg().focusSlot(), 3);  // slot 2 is a list: the first edit box after it
}

TEST_F(AdvancedRegistrationTest, OkRegistersTheLawsuitWithItsNodeAndRefusesWhatItCannotSave)
{
  const int folder = fx.folderCode(kFolder);
  ASSERT_GT(folder, 0);

  // Nothing to register into.
  reg().reloadCatalogue();
  ASSERT_TRUE(reg().reloadFolders());
  EXPECT_EQ(reg().ok(), OkResult::Refused);
  EXPECT_EQ(reg().status().text, QStringLiteral("É necessário selecionar uma pasta para o processo."));
  EXPECT_EQ(reg().focus(), Focus::Folder);
  reg().selectFolder(int(reg().folders().indexOf(kFolder)));
  EXPECT_EQ(reg().ok(), OkResult::Refused);
  EXPECT_EQ(reg().status().text, QStringLiteral("É necessário selecionar um tribunal/orgão para o processo."));
  EXPECT_EQ(reg().focus(), Focus::Court);

  ASSERT_TRUE(reg().prepare(kFolder, kTjsp, QStringLiteral("02")));
  reg().setEditText(2, QStringLiteral("4711"));
  ASSERT_EQ(reg().ok(), OkResult::Registered);
  const QString key = QStringLiteral("02.0004711");
  EXPECT_EQ(reg().status().text, QStringLiteral("Processo 02.0004711 cadastrado."));
  EXPECT_EQ(reg().status().colour, AdvancedRegistration::registeredColour());
  EXPECT_TRUE(reg().status().shown);
  EXPECT_EQ(reg().keySlots().slot(2).text, QString());  // ready for the next one

  // The row with its three memo headers.
  ASSERT_TRUE(lawsuitRow(folder, 7, key));
  storage::DataSet& p = fx.session.dados().processo();
  const QString indexKey = storage::LawsuitId{folder, 7, key}.indexKey();
  for (storage::MemoKind kind : storage::MemoHeader::kAll)
    EXPECT_TRUE(storage::MemoHeader::isValid(p.memo(storage::MemoHeader::fieldName(kind)), kind, indexKey));

  // The node, never queried, under the court group of the folder.
  TreeNode* node = fx.tree.localizaProcesso(kTjsp, kFolder, key);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->image, TreeImage::kNeverQueried);
  EXPECT_EQ(node->selectedImage, TreeImage::kNeverQueried);

  // The status line goes when its timer fires.
  EXPECT_TRUE(reg().statusTimerActive());
  reg().statusTimeout();
  EXPECT_FALSE(reg().status().shown);
  EXPECT_EQ(reg().status().text, QString());

  // The same key again is in the tree already.
  reg().setEditText(2, QStringLiteral("4711"));
  EXPECT_EQ(reg().ok(), OkResult::Refused);
  EXPECT_EQ(reg().status().text, QStringLiteral("Processo 02.0004711 já existe na pasta Consumidor"));
  EXPECT_EQ(reg().status().colour, AdvancedRegistration::errorColour());

  // A court without a number of its own is never saved.
  ASSERT_TRUE(reg().prepare(kFolder, kDisabled, QString()));
  reg().setEditText(2, QStringLiteral("55"));
  EXPECT_EQ(reg().ok(), OkResult::Refused);
  EXPECT_EQ(reg().status().text, QStringLiteral("O Órgão selecionado é inválido ou está desativado."));
  EXPECT_EQ(reg().status().colour, AdvancedRegistration::errorColour());
  EXPECT_FALSE(lawsuitRow(folder, 0, QStringLiteral("01.55")));
  EXPECT_EQ(fx.tree.localizaGrupo(kDisabled, kFolder), nullptr);

  // A court whose first field would need an edit box cannot be shown.
  reg().selectCourt(int(reg().courtNames().indexOf(kNoList)));
  EXPECT_EQ(reg().status().text, QStringLiteral("O Órgão selecionado é inválido ou está desativado."));
  EXPECT_EQ(labels(), QStringLiteral("-,-,-,-,-,-,-"));
}

TEST_F(AdvancedRegistrationTest, PendingClippingsAreLinkedAndTheWindowCloses)
{
  const int folder = fx.folderCode(kFolder);
  QSignalSpy selected(&reg(), &AdvancedRegistration::selectNodeRequested);

  // Ids that name no clipping: the lawsuit stays registered, the ids pending.
  ASSERT_TRUE(reg().prepare(kFolder, kTjsp, QStringLiteral("02")));
  reg().setPendingClippings(QStringLiteral("1"));
  reg().setEditText(2, QStringLiteral("808"));
  EXPECT_EQ(reg().ok(), OkResult::Registered);
  EXPECT_TRUE(fx.session.inst.logHas(QStringLiteral("Erro ao vincular Publicação 1 ao Processo 02.0000808")));
  EXPECT_EQ(reg().pendingClippings(), QStringLiteral("1"));
  EXPECT_EQ(selected.count(), 0);

  // Prepare forgets them.
  ASSERT_TRUE(reg().prepare(kFolder, kTjsp, QStringLiteral("02")));
  EXPECT_EQ(reg().pendingClippings(), QString());

  reg().setPendingClippings(QStringLiteral("98888889;99012346"));
  reg().setEditText(2, QStringLiteral("909"));
  EXPECT_EQ(reg().ok(), OkResult::Linked);
  EXPECT_EQ(reg().pendingClippings(), QString());
  const QString key = QStringLiteral("02.0000909");
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.at(0).at(0).value<TreeNode*>(), fx.tree.localizaProcesso(kTjsp, kFolder, key));

  storage::DataSet& r = fx.session.dados().recorte();
  r.selectTag(QStringLiteral("PRIMARYKEY"));
  for (const char* id : {"98888889", "99012346"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(r.seek(QString::fromLatin1(id)));
    EXPECT_EQ(r.text(storage::recorte::ChaveProc), key);
    EXPECT_EQ(r.integer(storage::recorte::CodPasta), folder);
    EXPECT_EQ(r.integer(storage::recorte::CodTrib), 7);
  }

  reg().setPendingClippings(QStringLiteral("487024189"));
  reg().reloadCatalogue();
  EXPECT_EQ(reg().pendingClippings(), QString());
}

TEST_F(AdvancedRegistrationTest, PrepareAndPrefillSelectWhatTheCallerKnows)
{
  // A type selects the first type item beginning with it.
  ASSERT_TRUE(reg().prepare(kFolder, kTjsp, QStringLiteral("02")));
  EXPECT_EQ(reg().folderName(), kFolder);
  EXPECT_EQ(reg().court()->id, QStringLiteral("T7"));
  EXPECT_EQ(reg().filterIndex(), 0);
  EXPECT_EQ(reg().keySlots().slot(1).selected, 2);
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Número,-,-,-,-,-"));
  // The number typed in the quick dialog lands in the number box.
  reg().carryNumber(QStringLiteral("4711"));
  EXPECT_EQ(reg().keySlots().slot(2).text, QStringLiteral("4711"));
  EXPECT_EQ(reg().focus(), Focus::Edit);
  EXPECT_EQ(reg().keySlots().slot(1).selected, 2);

  // Names that match nothing leave no folder: no court list, no fields.
  ASSERT_TRUE(reg().prepare(QStringLiteral("Pasta que não existe"), QStringLiteral("?"), QString()));
  EXPECT_EQ(reg().folderIndex(), -1);
  EXPECT_FALSE(reg().courtListShown());

  // A unified number picks its court by segment and court digits.
  reg().prefill(QStringLiteral("12345675320238260001"), QString());
  EXPECT_EQ(reg().folderIndex(), 0);
  ASSERT_NE(reg().court(), nullptr);
  EXPECT_EQ(reg().court()->id, QStringLiteral("T7"));
  EXPECT_EQ(reg().keySlots().typeCode(), QStringLiteral("NJ"));
  EXPECT_EQ(reg().keySlots().slot(2).text, QStringLiteral("1234567-53.2023.8.26.0001"));
  EXPECT_EQ(reg().focus(), Focus::Ok);
  ASSERT_EQ(reg().ok(), OkResult::Registered);
  EXPECT_EQ(reg().lastKey(), QStringLiteral("NJ.1234567-53.2023.8.26.0001"));

  // A unified number with wrong check digits is refused, with the message
  // the quick dialog gives.
  reg().prefill(QStringLiteral("12345678920238260001"), QString());
  EXPECT_EQ(reg().ok(), OkResult::Refused);
  EXPECT_EQ(reg().status().text,
            QStringLiteral("O número 1234567-89.2023.8.26.0001 é inválido: o dígito verificador não confere (o correto "
                           "seria 53)."));
  EXPECT_EQ(reg().status().colour, AdvancedRegistration::errorColour());
  EXPECT_EQ(reg().focus(), Focus::Edit);

  // A shorter number picks the court by its short name.
  reg().prefill(QStringLiteral("0001234"), QStringLiteral("TRTSP"));
  EXPECT_EQ(reg().court()->id, QStringLiteral("T12"));
  // No court has segment 9: the court stays.
  reg().prefill(QStringLiteral("1234567-89.2023.9.26.0001"), QString());
  EXPECT_EQ(reg().court()->id, QStringLiteral("T12"));

  // A folder listing that fails says so and the window is not prepared.
  reg().setFolderListing([]() -> QStringList { throw core::Error(QStringLiteral("tabela PASTA ilegível")); });
  fx.prompt().clear();
  EXPECT_FALSE(reg().prepare(kFolder, kTjsp, QString()));
  ASSERT_EQ(fx.prompt().messages().size(), 1);
  EXPECT_EQ(fx.prompt().messages().at(0).kind, QStringLiteral("error"));
  EXPECT_EQ(fx.prompt().messages().at(0).caption, QStringLiteral("Atenção"));
  EXPECT_EQ(fx.prompt().messages().at(0).text, QStringLiteral("Falha na busca das pastas. Msg: tabela PASTA ilegível"));
}

TEST_F(AdvancedRegistrationTest, HelpPageFollowsTheTypeAndAnAnchorChoosesIt)
{
  const QString page = fx.programDir() + QStringLiteral("ajuda/tjsp.html");
  ASSERT_TRUE(reg().prepare(kFolder, kTjsp, QString()));
  EXPECT_EQ(reg().helpAddress(), page + QStringLiteral("#nj"));
  reg().chooseOption(1, 3);
  EXPECT_EQ(reg().helpAddress(), page + QStringLiteral("#03"));

  // A link followed in the page: its anchor chooses the type; the address
  // stays the one the browser went to.
  reg().helpNavigated(page + QStringLiteral("#01-detalhes"));
  EXPECT_EQ(reg().keySlots().typeCode(), QStringLiteral("01"));
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Processo,Dígito,-,-,-,-"));
  EXPECT_EQ(reg().helpAddress(), page + QStringLiteral("#01-detalhes"));

  // An anchor no type begins with changes nothing but the page.
  reg().setEditText(2, QStringLiteral("77"));
  reg().helpNavigated(page + QStringLiteral("#zz"));
  EXPECT_EQ(reg().keySlots().typeCode(), QStringLiteral("01"));
  EXPECT_EQ(reg().keySlots().slot(2).text, QStringLiteral("77"));

  // Anchors are lower case; the options they name are not.
  reg().helpNavigated(page + QStringLiteral("#nj"));
  EXPECT_EQ(reg().keySlots().typeCode(), QStringLiteral("NJ"));
  EXPECT_EQ(labels(), QStringLiteral("Tipo,Unificado,-,-,-,-,-"));
}

TEST_F(AdvancedRegistrationTest, ReloadingTheCatalogueReadsTheFileAgain)
{
  ASSERT_TRUE(reg().prepare(kFolder, kTrf3, QString()));
  QByteArray xml(workspace::test::kAdvancedCatalogue);
  const qsizetype from = xml.indexOf("<orgao id=\"T20\"");
  xml.remove(from, xml.indexOf("</orgao>", from) + 8 - from);
  workspace::test::writeFile(fx.programDir() + QStringLiteral("orgaos.xml"), xml);
  EXPECT_EQ(reg().courtNames().size(), 5);  // the parsed copy holds until told
  reg().reloadCatalogue();
  EXPECT_EQ(reg().catalogueError(), QString());
  EXPECT_EQ(reg().courtNames(), (QStringList{kDisabled, kTjsp, kTrtsp, kNoList}));
  EXPECT_EQ(reg().filters(), (QStringList{"TODOS", "Trabalhista", "Estadual"}));
  EXPECT_EQ(reg().filterIndex(), 0);

  QFile::remove(fx.programDir() + QStringLiteral("orgaos.xml"));
  reg().reloadCatalogue();
  EXPECT_NE(reg().catalogueError(), QString());
  EXPECT_TRUE(reg().courtNames().isEmpty());
}

}  // namespace
