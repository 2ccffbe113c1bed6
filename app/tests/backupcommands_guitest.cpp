// The backup and restore commands inside the whole program, on the fixture
// installation: "Cópia de segurança" writes the archive named in the backup
// window with the tables closed around it; a folder added afterwards is gone
// again after "Restaurar cópia" (archive named, "SIM" typed in the
// confirmation), with the tables open on the restored data and the tree
// rebuilt from them.
#include "programtest.h"

#include "app/principal.h"
#include "app/windows/pleitorprogram.h"
#include "app/windows/tfrmprincipal.h"

#include "workspace/tree/treemodel.h"
#include "workspace/tree/widgets/ttreentvexmar.h"

#include "storage/folderrecords.h"
#include "storage/tmoddados.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using app::test::waitFor;

namespace {

class BackupCommandsTest : public app::test::ProgramTest {
protected:
  // Answers the backup window (and the restore's confirmation) as soon as
  // each is shown: the archive's name and OK; "sim" and OK.
  void answerWindows(const QString& archive)
  {
    auto* timer = new QTimer(program->window());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [this, timer, archive] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || answered.contains(modal))
        return;
      answered.append(modal);
      shown.append(modal->objectName());
      if (modal->objectName() == QLatin1String("frmBackup")) {
        modal->findChild<QLineEdit*>(QStringLiteral("edtNome"))->setText(archive);
      } else if (modal->objectName() == QLatin1String("frmConfirma")) {
        modal->findChild<QLineEdit*>(QStringLiteral("edtConfirma"))->setText(QStringLiteral("sim"));
      } else {
        return;
      }
      QMetaObject::invokeMethod(modal->findChild<QPushButton*>(QStringLiteral("btnOk")), "click",
                                Qt::QueuedConnection);
    });
    timer->start();
  }

  std::unique_ptr<app::PleitorProgram> program;
  QList<QWidget*> answered;
  QStringList shown;
};

TEST_F(BackupCommandsTest, BackupThenRestoreThroughTheMainWindow)
{
  inst.copyFixtureData();
  program = makeProgram();
  ASSERT_FALSE(program->start().has_value());
  ASSERT_TRUE(waitFor([&] { return program->principal()->started(); }));
  app::TfrmPrincipal& w = *program->window();
  auto* tree = w.findChild<workspace::TTreeNTVexmar*>(QStringLiteral("trvProcessos"));
  ASSERT_NE(tree, nullptr);
  const int folders = tree->treeModel()->root()->childCount();

  const QString archive = inst.root.filePath(QStringLiteral("copia.dvs"));
  answerWindows(archive);
  ASSERT_TRUE(w.action(QStringLiteral("itmBackup"))->isEnabled());
  w.action(QStringLiteral("itmBackup"))->trigger();
  EXPECT_EQ(shown, QStringList{"frmBackup"});
  ASSERT_TRUE(QFile::exists(archive));
  ASSERT_NE(program->principal()->dados(), nullptr);

  // Data changed after the backup, with the tables open again.
  storage::TmodDados& d = *program->principal()->dados();
  ASSERT_GT(storage::FolderRecords(d).insertFolder(QStringLiteral("Depois da cópia")), 0);
  ASSERT_GE(storage::FolderRecords(d).folderCode(QStringLiteral("Depois da cópia")), 0);

  shown.clear();
  w.action(QStringLiteral("itmRestore"))->trigger();
  EXPECT_EQ(shown, (QStringList{"frmBackup", "frmConfirma"}));
  storage::TmodDados& restored = *program->principal()->dados();
  EXPECT_EQ(storage::FolderRecords(restored).folderCode(QStringLiteral("Depois da cópia")), -1);
  EXPECT_EQ(tree->treeModel()->root()->childCount(), folders);
  EXPECT_TRUE(inst.logHasMessage(QStringLiteral("btnRestoreClick - Restaura Backup")));
}

}  // namespace
