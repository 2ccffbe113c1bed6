// The folder and lawsuit commands inside the whole program, on the fixture
// installation: "Arquivo" > "Novo" > "Pasta" with the name typed into the
// folder name dialog, "Remover" > "Processo" after the confirmation, and
// Del on a folder after the confirmation and the typed "SIM" - each seen in
// the tables and in the tree; and "Novo processo" through the quick
// registration dialog asking the installation's court-suggestion service
// (fake-services).
#include "programtest.h"

#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"

#include "workspace/page/widgets/pageviewer.h"
#include "workspace/registration/windows/tfrmcadastroproc.h"
#include "workspace/registration/windows/tfrmnomepasta.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/lawsuiteditscope.h"
#include "storage/lawsuitrecords.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitid.h"
#include "storage/tmoddados.h"

#include "core/inifile.h"

#include "tools/fake-services/fakeservicesprocess.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using app::test::waitFor;

namespace {

class RegistrationCommandsTest : public app::test::ProgramTest {
protected:
  // Types `name` into the folder name dialog as soon as it is shown, and
  // presses "Ok".
  static void answerFolderName(const QString& name)
  {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
      auto* dialog = qobject_cast<workspace::TfrmNomePasta*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      timer->stop();
      timer->deleteLater();
      dialog->edtNome()->setText(name);
      dialog->btnOk()->click();
    });
    timer->start();
  }

  // The court-suggestion service of fake-services answering `answers` (the
  // "orgaos/sugestoes.json" of its fixtures), and the fixture installation
  // pointed at it.
  void installSuggestionService(const QByteArray& answers)
  {
    ASSERT_TRUE(QDir().mkpath(services.filePath(QStringLiteral("orgaos"))));
    QFile file(services.filePath(QStringLiteral("orgaos/sugestoes.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(answers);
    file.close();
    ASSERT_TRUE(fake.start(services.path() + u'/')) << fake.error().toStdString();
    inst.copyFixtureData();
    core::IniFile ini(inst.programDir + QStringLiteral("pleitor.ini"));
    ini.writeString(QStringLiteral("GLOBAL"), QStringLiteral("URL_SUGESTAO"), fake.url(QStringLiteral("/orgaos/v1")).toString());
    ini.flush();
  }

  // Starts the program on the installation; the tree once it is built.
  void startProgram()
  {
    program = makeProgram();
    ASSERT_FALSE(program->start().has_value());
    ASSERT_TRUE(waitFor([&] { return program->principal()->started(); }));
    tree = program->window()->findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->treeModel()->root(), nullptr);
    inst.prompt.clear();
  }

  static bool lawsuitInTable(storage::TmodDados& d, const storage::LawsuitId& id)
  {
    storage::DataSet& p = d.processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    return p.seek(id.indexKey());
  }

  std::unique_ptr<app::PleitorProgram> program;
  workspace::TTreeNTVexmar* tree = nullptr;
  QTemporaryDir services;
  fakeservices::FakeServicesProcess fake;
};

TEST_F(RegistrationCommandsTest, FolderAndLawsuitCommandsChangeTheTablesAndTheTree)
{
  inst.copyFixtureData();
  ASSERT_NO_FATAL_FAILURE(startProgram());
  app::TfrmPrincipal& w = *program->window();
  storage::TmodDados& d = *program->principal()->dados();
  workspace::TreeModel& model = *tree->treeModel();
  ASSERT_EQ(model.root()->childCount(), 8);

  // New folder: the name dialog, then the folder's record and its node, selected.
  answerFolderName(QStringLiteral("Contratos 2026"));
  w.action(QStringLiteral("itmNovaPasta"))->trigger();
  EXPECT_GT(storage::FolderRecords(d).folderCode(QStringLiteral("Contratos 2026")), 0);
  EXPECT_EQ(model.root()->childCount(), 9);
  ASSERT_NE(tree->selectedNode(), nullptr);
  EXPECT_EQ(tree->selectedNode()->text, QStringLiteral("Contratos 2026"));

  // Remove lawsuit: the question, then neither the record nor the node.
  const storage::LawsuitId lawsuit{2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990")};
  workspace::TreeNode* node = model.localizaPorCodigos(lawsuit.folder, lawsuit.court, lawsuit.key);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(lawsuitInTable(d, lawsuit));
  tree->selectNode(node);
  QApplication::processEvents();
  inst.prompt.answer(core::Prompt::Answer::Yes);
  w.action(QStringLiteral("itmRemoverProcesso"))->trigger();
  EXPECT_TRUE(inst.prompt.saw(
      QStringLiteral("Confirma a exclusão do processo PJ.8598935-12.2016.8.17.0990 e todos os seus andamentos?")));
  EXPECT_FALSE(lawsuitInTable(d, lawsuit));
  EXPECT_EQ(model.localizaPorCodigos(lawsuit.folder, lawsuit.court, lawsuit.key), nullptr);

  // Del on a folder: the question, the typed "sim", then the folder and its
  // lawsuits are gone from the tables and the tree.
  const QString folderName = storage::FolderRecords(d).folderName(lawsuit.folder);
  workspace::TreeNode* folder = model.localizaGrupo({}, folderName);
  ASSERT_NE(folder, nullptr);
  ASSERT_GT(folder->childCount(), 0);
  const workspace::TreeNode* other = folder->children.front()->children.front().get();
  const storage::LawsuitId otherId{lawsuit.folder, other->parent->court, other->text};
  ASSERT_TRUE(lawsuitInTable(d, otherId));
  tree->selectNode(folder);
  QApplication::processEvents();
  inst.prompt.answer(core::Prompt::Answer::Yes);
  inst.prompt.answerText(QStringLiteral("sim"));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(tree, &del);
  EXPECT_TRUE(inst.prompt.scriptExhausted());
  EXPECT_LE(storage::FolderRecords(d).folderCode(folderName), 0);
  EXPECT_FALSE(lawsuitInTable(d, otherId));
  EXPECT_EQ(model.localizaGrupo({}, folderName), nullptr);
  EXPECT_EQ(model.root()->childCount(), 8);
  w.close();
}

TEST_F(RegistrationCommandsTest, NewLawsuitThroughTheQuickDialogAndTheSuggestionService)
{
  const QString number = QStringLiteral("0001234-71.2024.8.26.0100");
  ASSERT_NO_FATAL_FAILURE(installSuggestionService(R"({"0001234-71.2024.8.26.0100": [
      {"numero": "0001234-71.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "TJ", "descricao": "Primeiro Grau"}]})"));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  app::TfrmPrincipal& w = *program->window();
  storage::TmodDados& d = *program->principal()->dados();
  workspace::TreeModel& model = *tree->treeModel();
  const QString folder = storage::FolderRecords(d).folderName(2);
  tree->selectNode(model.localizaGrupo({}, folder));
  QApplication::processEvents();

  // The dialog: preset with the selected folder; the typed number asks the
  // service, whose answer fills the lists; then OK.
  QString presetFolder, types;
  bool shown = false;
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    auto* dialog = qobject_cast<workspace::TfrmCadastroProc*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    timer->stop();
    timer->deleteLater();
    shown = true;
    presetFolder = dialog->cmbPasta()->currentText();
    QTest::keyClicks(dialog->edtNumeroProcesso(), QStringLiteral("00012347120248260100"));
    types = dialog->cmbTipoProcesso()->currentText();
    dialog->btnOk()->click();
  });
  timer->start();
  w.button(QStringLiteral("btnNovoProcesso"))->click();
  ASSERT_TRUE(shown);
  EXPECT_EQ(presetFolder, folder);
  EXPECT_EQ(types, QStringLiteral("TJ - Primeiro Grau"));

  const QString key = QStringLiteral("TJ.") + number;
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Processo ") + key + QStringLiteral(" cadastrado.")))
      << inst.prompt.texts().join(u'\n').toStdString();
  EXPECT_TRUE(lawsuitInTable(d, storage::LawsuitId{2, 7, key}));
  const workspace::TreeNode* node = model.localizaPorCodigos(2, 7, key);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent->parent->text, folder);
  EXPECT_EQ(node->image, workspace::TreeImage::kNeverQueried);
  w.close();
}

// "sugereChave:" on the page of a never-queried lawsuit whose query
// failed: the service's other query types for the number (not the
// lawsuit's own), OK changes the stored number, in the table and the tree.
TEST_F(RegistrationCommandsTest, SuggestedQueryTypeFromThePage)
{
  const QString number = QStringLiteral("0001234-71.2024.8.26.0100");
  ASSERT_NO_FATAL_FAILURE(installSuggestionService(R"({"0001234-71.2024.8.26.0100": [
      {"numero": "0001234-71.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "01", "descricao": "Primeiro Grau"},
      {"numero": "0001234-71.2024.8.26.0100", "orgao": "TJSP", "tipoConsulta": "02", "descricao": "Segundo Grau"}]})"));
  ASSERT_NO_FATAL_FAILURE(startProgram());
  app::TfrmPrincipal& w = *program->window();
  storage::TmodDados& d = *program->principal()->dados();
  workspace::TreeModel& model = *tree->treeModel();
  const QString oldKey = QStringLiteral("01.") + number;
  const QString newKey = QStringLiteral("02.") + number;
  // A lawsuit never queried whose first query failed.
  {
    ASSERT_TRUE(d.lawsuits().insertLawsuit(2, 7, oldKey));
    storage::LawsuitEditScope edit(d, 2, 7, oldKey, QStringLiteral("?"));
    edit.record().setText(storage::processo::Erro, QStringLiteral("Processo não encontrado"));
    edit.record().setText(storage::processo::MsgErro, QStringLiteral("Processo não encontrado no tribunal"));
    edit.post(QStringLiteral("teste"));
  }
  w.action(QStringLiteral("itmAtualizar"))->trigger();
  QApplication::processEvents();
  workspace::TreeNode* node = model.localizaPorCodigos(2, 7, oldKey);
  ASSERT_NE(node, nullptr);
  tree->selectNode(node);
  QApplication::processEvents();
  auto* page = w.findChild<workspace::PageViewer*>(QStringLiteral("HTML1"));
  ASSERT_NE(page, nullptr);
  const QString link = QStringLiteral("sugereChave:") + oldKey;
  ASSERT_TRUE(page->builtHtml().contains(QStringLiteral("href=\"") + link + u'"')) << page->builtHtml().toStdString();

  QString caption, types;
  bool numberLocked = false, courtShown = true;
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    auto* dialog = qobject_cast<workspace::TfrmCadastroProc*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    timer->stop();
    timer->deleteLater();
    caption = dialog->windowTitle();
    numberLocked = !dialog->edtNumeroProcesso()->isEnabled();
    courtShown = dialog->cmbOrgao()->isVisible();
    for (int i = 0; i < dialog->cmbTipoProcesso()->count(); ++i)
      types += dialog->cmbTipoProcesso()->itemText(i) + u'|';
    dialog->btnOk()->click();
  });
  timer->start();
  emit page->linkClicked(link);
  QApplication::processEvents();
  EXPECT_EQ(caption, QStringLiteral("Alterar Processo"));
  EXPECT_EQ(types, QStringLiteral("02 - Segundo Grau|"));
  EXPECT_TRUE(numberLocked);
  EXPECT_FALSE(courtShown);
  EXPECT_TRUE(lawsuitInTable(d, storage::LawsuitId{2, 7, newKey}));
  EXPECT_FALSE(lawsuitInTable(d, storage::LawsuitId{2, 7, oldKey}));
  EXPECT_NE(model.localizaPorCodigos(2, 7, newKey), nullptr);
  w.close();
}

}  // namespace
