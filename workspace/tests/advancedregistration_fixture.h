// The advanced registration tests' installation: the workspace fixture
// session, a small court catalogue with help pages written into its program
// folder, and a tree holding the fixture's folders.
#pragma once

#include "workspace/tests/workspacefixture.h"

#include "workspace/registration/advancedregistration.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace workspace::test {

// Courts, in file order:
//   T12 Trabalhista: type, then "Vara" (a choice controlling "Seção"), the
//       type-dependent "Número" and a four-digit "Ano".
//   T7  Estadual (segment 8, court 26): the type decides which edit boxes
//       show; its help page has an anchor per type.
//   T20 Federal: a single masked field.
//   TX  Estadual: an id that is not a number.
//   T30 no type: its first field is an edit box, which no court may have.
inline const char kAdvancedCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<orgaos>
  <orgao id="T12" nome="Tribunal Regional do Trabalho da 2ª Região" nomeReduzido="TRTSP" tipo="Trabalhista" segmento="5" trib="02">
    <ajuda>ajuda/trtsp.html</ajuda>
    <jornal><sigla>DJSP</sigla><tituloContem>trabalh</tituloContem></jornal>
    <campo id="T12C1" nome="Tipo"><opcao valor="RT">Reclamação</opcao><opcao valor="AP">Agravo</opcao></campo>
    <campo id="T12C2" nome="Vara"><opcao valor="01">Primeira</opcao><opcao valor="02">Segunda</opcao></campo>
    <campo id="T12C3" nome="Seção"><depende ref="T12C2"><v>02</v></depende><edicao maximo="4" minimo="0" conteudo=""/></campo>
    <campo id="T12C4" nome="Número"><depende ref="T12C1"><v>AP</v></depende><edicao maximo="6" minimo="1" conteudo="numerico"/></campo>
    <campo id="T12C5" nome="Ano"><edicao maximo="4" minimo="4" conteudo="numerico"/></campo>
  </orgao>
  <orgao id="T7" nome="Tribunal de Justiça de São Paulo" nomeReduzido="TJSP" tipo="Estadual" segmento="8" trib="26">
    <ajuda>ajuda/tjsp.html</ajuda>
    <jornal><sigla>DJSP</sigla><tituloNaoContem>trabalh</tituloNaoContem></jornal>
    <campo id="T7C1" nome="Tipo">
      <opcao valor="NJ">Numeração única</opcao><opcao valor="01">Cível</opcao>
      <opcao valor="02">Criminal</opcao><opcao valor="03">Especial</opcao>
    </campo>
    <campo id="T7C2" nome="Número"><depende ref="T7C1"><v>02</v></depende><edicao maximo="7" minimo="0" conteudo="numerico"/></campo>
    <campo id="T7C3" nome="Processo"><depende ref="T7C1"><v>01</v></depende><edicao maximo="10" minimo="0" conteudo=""/></campo>
    <campo id="T7C4" nome="Dígito"><depende ref="T7C1"><v>01</v></depende><edicao maximo="1" minimo="0" conteudo=""/></campo>
    <campo id="T7C5" nome="Código"><depende ref="T7C1"><v>03</v></depende><edicao maximo="5" minimo="2" conteudo=""/></campo>
    <campo id="T7C6" nome="Sufixo"><depende ref="T7C1"><v>03</v></depende><edicao maximo="3" minimo="1" conteudo=""/></campo>
    <campo id="T7C7" nome="Unificado"><depende ref="T7C1"><v>NJ</v></depende><edicao mask="0000000-00.0000.0.00.0000" maximo="25" minimo="25" conteudo=""/></campo>
  </orgao>
  <orgao id="T20" nome="Tribunal Regional Federal da 3ª Região" nomeReduzido="TRF3" tipo="Federal" segmento="4" trib="03">
    <campo id="T20C1" nome="Tipo"><opcao valor="PJ">PJe</opcao></campo>
    <campo id="T20C2" nome="Número"><edicao mask="0000000-00.0000.0.00.0000" maximo="25" minimo="25" conteudo=""/></campo>
  </orgao>
  <orgao id="TX" nome="Órgão Desativado" nomeReduzido="DESAT" tipo="Estadual">
    <campo id="TXC1" nome="Tipo"><opcao valor="01">Único</opcao></campo>
    <campo id="TXC2" nome="Número"><edicao maximo="5" minimo="1" conteudo=""/></campo>
  </orgao>
  <orgao id="T30" nome="Vara Sem Lista" nomeReduzido="VSL">
    <campo id="T30C1" nome="Número"><edicao maximo="5" minimo="1" conteudo=""/></campo>
  </orgao>
</orgaos>
)";

// These are the full nome attributes from kAdvancedCatalogue; the tests compare court lists and
// find tree nodes by them, so they must match the XML exactly.
inline const QString kTjsp = QStringLiteral("Tribunal de Justiça de São Paulo");
inline const QString kTrtsp = QStringLiteral("Tribunal Regional do Trabalho da 2ª Região");
inline const QString kTrf3 = QStringLiteral("Tribunal Regional Federal da 3ª Região");
inline const QString kDisabled = QStringLiteral("Órgão Desativado");
inline const QString kNoList = QStringLiteral("Vara Sem Lista");

// Creates the parent folders, taken as everything before the last '/', and then writes the file. A
// failed open records a fatal failure but returns only from this helper, so the caller keeps
// running.
inline void writeFile(const QString& path, const QByteArray& content)
{
  QDir().mkpath(path.left(path.lastIndexOf(u'/')));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

// The installation every registration test shares. Members are built in declaration order, so the
// session and an empty tree exist before the constructor body writes files and fills them.
class AdvancedInstallation {
public:
  AdvancedInstallation()
  {
    // gtest's fatal assertions cannot be used in a constructor, so a session that did not open is
    // reported and setup goes on.
    EXPECT_TRUE(session.opened);
    // The catalogue and help page are written into the program folder before the registration
    // below is given that folder. The page has an anchor for each T7 type and links to 01 and 03.
    writeFile(programDir() + QStringLiteral("orgaos.xml"), kAdvancedCatalogue);
    writeFile(programDir() + QStringLiteral("ajuda/tjsp.html"),
              "<html><body><h1>TJSP</h1><p><a href=\"#01\">Cível</a> <a href=\"#03\">Especial</a></p>"
              "<a name=\"nj\">NJ</a><a name=\"01\">01</a><a name=\"02\">02</a><a name=\"03\">03</a></body></html>");
    tree.setRoot(QStringLiteral("Pleitor"));
    storage::DataSet& pasta = session.dados().pasta();
    // Walks PASTA from its first record until eof, adding one folder node per record with its name
    // and code, so lawsuits can later be placed under these folders.
    for (bool more = pasta.top(); more && !pasta.eof(); more = pasta.skip())
      tree.adicionaPasta(pasta.text(storage::pasta::Nome), pasta.integer(storage::pasta::CodPasta));
    // Created last and given the tree at once, so it starts with both the written catalogue and
    // the filled folders.
    registration = std::make_unique<AdvancedRegistration>(session.dados(), programDir());
    registration->setTree(&tree);
  }

  QString programDir() { return session.inst.programDir; }
  // Looks up the folder's code by name; the tests need it to build lawsuit index keys.
  int folderCode(const QString& name) { return session.dados().folders().folderCode(name); }
  core::ScriptedPrompt& prompt() { return session.inst.prompt; }

  // Declared in this order because the constructor fills tree and registration from session;
  // registration, declared last, is destroyed first.
  FixtureSession session;
  TreeModel tree;
  std::unique_ptr<AdvancedRegistration> registration;
};

}  // namespace workspace::test
