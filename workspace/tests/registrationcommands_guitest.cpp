// The registration commands tied to the lawsuit workspace in real
// (offscreen) widgets on the fixture installation: the tree's pop-up items
// they carry out are enabled, the others stay off; Ins and Del on the tree
// open what each node level calls for (the folder name dialog, the quick
// registration dialog, the removal questions) and court groups ignore both.
#include "workspacefixture.h"

#include "workspace/registration/windows/registrationcommands.h"
#include "workspace/widgets/lawsuitworkspace.h"
#include "workspace/page/widgets/pagemenu.h"
#include "workspace/tree/widgets/treemenus.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "catalogue/courtcatalogue.h"

#include "core/tests/offscreentest.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

using namespace workspace;

namespace {

const storage::LawsuitId kLawsuit{2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990")};

class RegistrationCommandsTest : public core::test::OffscreenTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    const QString programDir = fx.dados().programDir();
    QFile::remove(programDir + QStringLiteral("orgaos.xml"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"),
                            programDir + QStringLiteral("orgaos.xml")));
    catalogue.emplace(programDir);
    ASSERT_TRUE(catalogue->reload().readable);
    ws = std::make_unique<LawsuitWorkspace>(fx.dados(), fx.courts, fx.inst.prompt, nullptr, nullptr);
    RegistrationCommands::Options options;
    options.suggestion.base = QUrl(QStringLiteral("http://127.0.0.1:1/orgaos/v1"));  // nothing answers
    commands = std::make_unique<RegistrationCommands>(fx.dados(), *ws, *catalogue, fx.courts, fx.inst.prompt,
                                                      std::move(options));
    ws->reloadTree();
    fx.inst.prompt.clear();
  }

  // The caption of the modal dialog `action` opened (closed again at once);
  // empty when none opened.
  static QString modalOpenedBy(const std::function<void()>& action)
  {
    QString caption;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        caption = dialog->windowTitle();
        dialog->reject();
      }
    });
    timer.start();
    action();
    return caption;
  }

  void press(TreeNode* node, Qt::Key key)
  {
    ws->tree()->selectNode(node);
    QApplication::processEvents();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(ws->tree(), &event);
  }

  workspace::test::FixtureSession fx;
  std::optional<catalogue::CourtCatalogue> catalogue;
  std::unique_ptr<LawsuitWorkspace> ws;
  std::unique_ptr<RegistrationCommands> commands;
};

TEST_F(RegistrationCommandsTest, MenuItemsOfTheCommandsAreOnTheOthersStayOff)
{
  const TreeMenus& m = *ws->menus();
  for (QAction* a : {m.newFolder, m.newLawsuitInFolder, m.deleteFolder, m.renameFolder, m.newLawsuitInCourt,
                     m.newLawsuit, m.editLawsuit, m.deleteLawsuit, m.moveLawsuit})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  for (QAction* a : {m.documents, m.forcePush, m.associateClient})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_NE(commands->quickDialog(), nullptr);
  EXPECT_NE(commands->advancedWindow(), nullptr);
}

TEST_F(RegistrationCommandsTest, InsAndDelByNodeLevel)
{
  TreeNode* lawsuit = ws->model().localizaPorCodigos(kLawsuit.folder, kLawsuit.court, kLawsuit.key);
  ASSERT_NE(lawsuit, nullptr);
  TreeNode* court = lawsuit->parent;
  TreeNode* folder = court->parent;
  const QString folderQuestion =
      QStringLiteral("Confirma a exclusão da pasta %1 e todos os processos que ela contém?").arg(folder->text);
  const QString lawsuitQuestion =
      QStringLiteral("Confirma a exclusão do processo %1 e todos os seus andamentos?").arg(kLawsuit.key);
  const struct {
    const char* name;
    TreeNode* node;
    Qt::Key key;
    QString dialog;    // caption of the dialog opened; empty: none
    QString question;  // the question asked (answered No); empty: none
  } cases[] = {
      {"Ins on the root", ws->model().root(), Qt::Key_Insert, QStringLiteral("Nova Pasta"), {}},
      {"Ins on a folder", folder, Qt::Key_Insert, QStringLiteral("Nova Pasta"), {}},
      {"Ins on a court group", court, Qt::Key_Insert, {}, {}},
      {"Ins on a lawsuit", lawsuit, Qt::Key_Insert, QStringLiteral("Cadastra Novo Processo"), {}},
      {"Del on the root", ws->model().root(), Qt::Key_Delete, {}, {}},
      {"Del on a folder", folder, Qt::Key_Delete, {}, folderQuestion},
      {"Del on a court group", court, Qt::Key_Delete, {}, {}},
      {"Del on a lawsuit", lawsuit, Qt::Key_Delete, {}, lawsuitQuestion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fx.inst.prompt.clear();
    if (!c.question.isEmpty())
      fx.inst.prompt.answer(core::Prompt::Answer::No);
    EXPECT_EQ(modalOpenedBy([&] { press(c.node, c.key); }), c.dialog);
    EXPECT_EQ(fx.inst.prompt.texts(), c.question.isEmpty() ? QStringList() : QStringList{c.question});
    EXPECT_TRUE(fx.inst.prompt.scriptExhausted());
  }
  // Nothing was answered Yes: everything is still there.
  EXPECT_EQ(ws->model().localizaPorCodigos(kLawsuit.folder, kLawsuit.court, kLawsuit.key), lawsuit);
  EXPECT_TRUE(fx.seekLawsuit(kLawsuit));
}

}  // namespace
