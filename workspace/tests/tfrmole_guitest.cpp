// The documents window in real (offscreen) widgets over a temporary program
// folder: "Adicionar" links the file the prompt answers, a double click
// hands the link to the opener, Del sends the selected link to a trash kept
// in the test's own home, names are edited in place, and run() shows the
// window only when the folder can be made.
#include "workspace/related/windows/tfrmole.h"
#include "trashhome.h"

#include "core/scriptedprompt.h"
#include "core/tests/offscreentest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace workspace;

namespace {

// The window title the tests expect.
const QString kCaption = QStringLiteral("Associação de documentos");

// True only if the file opened and its single byte was written. SetUp and the run() test both rely
// on that result.
bool writeFile(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// `program` plays the installation folder, where the window makes Docs/<key>. `outside` holds two
// documents with the same name in different subfolders, so the second link must take a new name.
class DocumentsWindow : public core::test::OffscreenTest {
protected:
  void SetUp() override
  {
    // A temporary folder can fail to be created, and every later step depends on all three.
    ASSERT_TRUE(program.isValid() && outside.isValid() && home.isValid());
    ASSERT_TRUE(QDir().mkpath(outside.filePath(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(outside.filePath(QStringLiteral("b"))));
    ASSERT_TRUE(writeFile(first));
    ASSERT_TRUE(writeFile(second));
  }

  // The opener records each URL it is handed and returns openerWorks. A test can set that to false
  // and watch for the window's error message.
  TfrmOle::Opener opener()
  {
    return [this](const QUrl& url) {
      opened.append(url);
      return openerWorks;
    };
  }

  static QStringList shown(const QListView& view)
  {
    QStringList names;
    for (int row = 0; row < view.model()->rowCount(); ++row)
      names.append(view.model()->index(row, 0).data().toString());
    return names;
  }

  // Returns an invalid index when no row carries the name. Callers either assert on it or pass it
  // straight on.
  static QModelIndex find(const QListView& view, const QString& name)
  {
    for (int row = 0; row < view.model()->rowCount(); ++row)
      if (view.model()->index(row, 0).data().toString() == name)
        return view.model()->index(row, 0);
    return {};
  }

  static void doubleClick(QListView& view, const QModelIndex& index)
  {
    // Forces the view's layout so visualRect gives real geometry for an offscreen view that was
    // never painted.
    view.doItemsLayout();
    ASSERT_TRUE(view.visualRect(index).isValid());
    // What a mouse sends: press, release, then the double click and its release.
    const QPoint at = view.visualRect(index).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
  }

  QTemporaryDir program;
  QTemporaryDir outside;
  test::TrashHome home;  // the trash of a home on the same disk
  // The two documents share the name peticao.pdf and differ only by folder.
  const QString first = outside.filePath(QStringLiteral("a/peticao.pdf"));
  const QString second = outside.filePath(QStringLiteral("b/peticao.pdf"));
  core::ScriptedPrompt prompt;
  QList<QUrl> opened;
  bool openerWorks = true;
};

TEST_F(DocumentsWindow, AddsOpensAndDeletesLinks)
{
  // The current directory is saved to check, at the end, that the window's file work leaves it
  // unchanged.
  const QString cwd = QDir::currentPath();
  const DocumentsFolder folder = DocumentsFolder::open(program.path(), QStringLiteral("0001/2020"));
  // The key "0001/2020" gives the folder "00012020", with the slash dropped.
  const QString docs = program.path() + QStringLiteral("/Docs/00012020");
  // A subfolder made before the window opens must be listed. Later, a double click on it must
  // never reach the opener.
  ASSERT_TRUE(QDir(docs).mkdir(QStringLiteral("anexos")));
  TfrmOle w(folder, prompt, opener());
  w.show();
  EXPECT_EQ(w.windowTitle(), kCaption);
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbChaveAtual"))->text(), QStringLiteral("0001/2020"));
  auto* view = w.findChild<QListView*>(QStringLiteral("ShellListView1"));
  auto* add = w.findChild<QToolButton*>(QStringLiteral("btnAdicionar"));
  ASSERT_TRUE(view && add);
  EXPECT_EQ(add->text(), QStringLiteral("Adicionar"));
  EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("btnRetorna"))->text(), QStringLiteral("Retorna"));
  EXPECT_EQ(shown(*view), QStringList{QStringLiteral("anexos")});

  // The hint of "Adicionar" reaches the status bar.
  add->defaultAction()->showStatusText(add);
  EXPECT_EQ(w.findChild<QStatusBar*>()->currentMessage(), QStringLiteral("Abre Documentos"));

  // Each answerFile queues one answer for the next file prompt. The empty third answer stands for
  // a cancelled dialog.
  prompt.answerFile(first);
  add->click();
  ASSERT_FALSE(prompt.messages().isEmpty());
  EXPECT_EQ(prompt.messages().last().kind, QStringLiteral("file"));
  EXPECT_EQ(prompt.messages().last().caption, QStringLiteral("Selecione o documento associado à abrir"));
  prompt.answerFile(second);
  add->click();
  prompt.answerFile(QString());  // cancelled: nothing added
  add->click();
  // All three queued answers were used, so the cancelled click still asked.
  EXPECT_TRUE(prompt.scriptExhausted());
  const QString link = docs + QStringLiteral("/peticao.pdf");
  // The second document has the same name, so its link gets " (2)" before the extension instead of
  // replacing the first link.
  const QString link2 = docs + QStringLiteral("/peticao (2).pdf");
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), first);
  EXPECT_EQ(QFileInfo(link2).symLinkTarget(), second);
  // The list is in name order; "peticao (2).pdf" comes before "peticao.pdf" because a space sorts
  // before a dot.
  EXPECT_EQ(shown(*view),
            (QStringList{QStringLiteral("anexos"), QStringLiteral("peticao (2).pdf"), QStringLiteral("peticao.pdf")}));

  // A double click opens a file through the opener, never a folder.
  doubleClick(*view, find(*view, QStringLiteral("anexos")));
  EXPECT_TRUE(opened.isEmpty());
  doubleClick(*view, find(*view, QStringLiteral("peticao.pdf")));
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(link)});
  // The three file prompts are the only messages so far; a successful open adds none.
  EXPECT_EQ(prompt.messages().size(), 3);
  openerWorks = false;
  doubleClick(*view, find(*view, QStringLiteral("peticao.pdf")));
  // With the opener returning false, exactly one error message is added.
  ASSERT_EQ(prompt.messages().size(), 4);
  EXPECT_EQ(prompt.messages().last().kind, QStringLiteral("error"));
  EXPECT_EQ(prompt.messages().last().caption, QStringLiteral("Erro"));
  EXPECT_EQ(prompt.messages().last().text, QStringLiteral("Não foi possível abrir o documento"));

  // Del on the selected link trashes the link; the document stays.
  view->setCurrentIndex(find(*view, QStringLiteral("peticao.pdf")));
  // Only a key release is sent, and the link must be gone after it.
  QTest::keyRelease(view, Qt::Key_Delete);
  // The link itself goes to the trash while its target document stays, and the other link is
  // untouched.
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(first));
  EXPECT_TRUE(QFileInfo(link2).isSymLink());
  EXPECT_EQ(shown(*view), (QStringList{QStringLiteral("anexos"), QStringLiteral("peticao (2).pdf")}));
  EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(DocumentsWindow, RenamesInPlace)
{
  // The key "TJ.1" has no slash and names its folder unchanged.
  TfrmOle w(DocumentsFolder::open(program.path(), QStringLiteral("TJ.1")), prompt, opener());
  auto* view = w.findChild<QListView*>(QStringLiteral("ShellListView1"));
  auto* add = w.findChild<QToolButton*>(QStringLiteral("btnAdicionar"));
  prompt.answerFile(first);
  add->click();
  prompt.answerFile(second);
  add->click();
  const QString docs = program.path() + QStringLiteral("/Docs/TJ.1");

  // Each case renames through the model, as the in-place editor would, then checks both the view
  // and the folder on disk.
  struct Case {
    QString from;
    QString to;
    QStringList after;
  };
  const Case cases[] = {
      {QStringLiteral("peticao (2).pdf"), QStringLiteral("inicial.pdf"),
       {QStringLiteral("inicial.pdf"), QStringLiteral("peticao.pdf")}},
      // A taken name is refused and the old one comes back.
      {QStringLiteral("inicial.pdf"), QStringLiteral("peticao.pdf"),
       {QStringLiteral("inicial.pdf"), QStringLiteral("peticao.pdf")}},
      {QStringLiteral("peticao.pdf"), QStringLiteral("../fora.pdf"),
       {QStringLiteral("inicial.pdf"), QStringLiteral("peticao.pdf")}},
  };
  for (const Case& c : cases) {
    const QModelIndex index = find(*view, c.from);
    ASSERT_TRUE(index.isValid()) << c.from.toStdString();
    // setData reports success even for refused names. A refusal shows only in the names listed
    // afterwards.
    ASSERT_TRUE(view->model()->setData(index, c.to));
    // Posted events are delivered so the window's reaction to the edit runs before the check.
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(shown(*view), c.after) << c.to.toStdString();
    // QDir::System is included so links are listed too. Name order is what the expected lists use.
    QStringList onDisk = QDir(docs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    EXPECT_EQ(onDisk, c.after) << c.to.toStdString();
  }
  // The rename kept the link pointing at the second document.
  EXPECT_EQ(QFileInfo(docs + QStringLiteral("/inicial.pdf")).symLinkTarget(), second);
  // The "../fora.pdf" case must not have moved a link out of the key's folder into Docs.
  EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("/Docs/fora.pdf")));
}

TEST_F(DocumentsWindow, RunShowsTheWindowOnlyWhenTheFolderCanBeMade)
{
  QTemporaryDir broken;
  // A plain file named Docs stands where the folder must go. run() must then report the error and
  // leave no window open.
  ASSERT_TRUE(writeFile(broken.filePath(QStringLiteral("Docs"))));
  EXPECT_FALSE(TfrmOle::run(broken.path(), QStringLiteral("0001/2020"), prompt, opener()));
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages()[0].kind, QStringLiteral("error"));
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("Erro"));
  EXPECT_EQ(prompt.messages()[0].text,
            QStringLiteral("Não foi possível criar diretório para armazenar o documento.\r\n"
                           "Verifique as permissões e compartilhamentos da instalação do Pleitor."));
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<TfrmOle*>(top), nullptr);

  // Shown modally until "Retorna".
  QString seen;
  bool wasModal = false;
  // The zero-delay timer fires only once an event loop runs, here the one run() waits in while the
  // window is shown. It records the key label and modality, then clicks "Retorna" so run() can
  // return.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<TfrmOle*>(top)) {
        seen = w->findChild<QLabel*>(QStringLiteral("lbChaveAtual"))->text();
        wasModal = w->isVisible() && w->isModal();
        w->findChild<QToolButton*>(QStringLiteral("btnRetorna"))->click();
      }
  });
  // run() returns true after "Retorna" closes the window, and the key's folder now exists.
  EXPECT_TRUE(TfrmOle::run(program.path(), QStringLiteral("0001/2020"), prompt, opener()));
  EXPECT_EQ(seen, QStringLiteral("0001/2020"));
  EXPECT_TRUE(wasModal);
  EXPECT_TRUE(QFileInfo(program.path() + QStringLiteral("/Docs/00012020")).isDir());
}

}  // namespace
