// The backup window (offscreen): a backup driven through its controls, the
// status bar when another session holds the data, the captions of both
// modes, and the confirmation's "SIM".
#include "backup/windows/progresswindow.h"
#include "backup/windows/tfrmbackup.h"
#include "backup/windows/tfrmconfirma.h"

#include "backup/diskmedium.h"

#include "storage/tests/sessionfixture.h"

#include "platform/lockfile.h"

#include "core/tests/offscreentest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace backup {
namespace {

// Each test gets its own copy of the installation-v1 data. inst also provides the data module, the
// scripted prompt and the configuration; disk is the real file-system medium.
class TfrmBackupTest : public core::test::OffscreenTest {
protected:
  void SetUp() override { inst.copyData(QStringLiteral("installation-v1/dados")); }

  // Finds a widget by its object name. If none is found, the failure names the widget.
  template <class T>
  static T* child(QWidget& w, const char* name)
  {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
  }

  storage::test::Installation inst;
  DiskMedium disk;
};

TEST_F(TfrmBackupTest, ABackupThroughTheWindow)
{
  ProgressWindow progress(nullptr);
  TfrmBackup w(TfrmBackup::Mode::Backup, BackupContext{inst.dados(), inst.prompt, disk, &progress});
  w.show();
  const QString typed = inst.root.filePath(QStringLiteral("copia"));
  // The name is typed without a suffix; the expected message and lastBackupFile show the window
  // adding ".dvs".
  child<QLineEdit>(w, "edtNome")->setText(typed);
  child<QPushButton>(w, "btnOk")->click();

  // The window is accepted only after the success message has been shown.
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // The user is told it worked, and where the copy is, before the window
  // closes.
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Cópia de segurança gravada em ") + typed +
                                             QStringLiteral(".dvs")});
  EXPECT_EQ(inst.config().lastBackupFile(), typed + QStringLiteral(".dvs"));

  // "Testar Integridade" on the name the window remembers: OK, and the
  // window closes as if cancelled.
  inst.prompt.clear();
  // A new window fills its name from lastBackupFile, so the test button checks the copy just made
  // without anything being typed.
  TfrmBackup again(TfrmBackup::Mode::Backup, BackupContext{inst.dados(), inst.prompt, disk, &progress});
  again.show();
  child<QPushButton>(again, "btnTesta")->click();
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Sua cópia de segurança está OK !")});
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_FALSE(again.isVisible());

  // Opened to test a copy, Enter tests it; it never makes a new one.
  inst.prompt.clear();
  // The time is taken before the test; if it is unchanged afterwards, Enter wrote no new copy.
  const QDateTime made = QFileInfo(typed + QStringLiteral(".dvs")).lastModified();
  TfrmBackup test(TfrmBackup::Mode::Backup, BackupContext{inst.dados(), inst.prompt, disk, &progress});
  test.setTestFirst();
  test.show();
  // Return in the line edit clicks the dialog's default button, which setTestFirst() moved to
  // btnTesta.
  QTest::keyClick(child<QLineEdit>(test, "edtNome"), Qt::Key_Return);
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Sua cópia de segurança está OK !")});
  EXPECT_EQ(test.result(), QDialog::Rejected);
  EXPECT_EQ(QFileInfo(typed + QStringLiteral(".dvs")).lastModified(), made);
}

TEST_F(TfrmBackupTest, AnotherSessionsReasonGoesToTheStatusBar)
{
  // Holding the data's lock file with write sharing plays the other session. The backup must then
  // leave the window open, show the reason and create no archive.
  platform::LockFile other;
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  // No progress window is given here, since the backup is expected to stop before any work.
  TfrmBackup w(TfrmBackup::Mode::Backup, BackupContext{inst.dados(), inst.prompt, disk});
  w.show();
  child<QLineEdit>(w, "edtNome")->setText(inst.root.filePath(QStringLiteral("copia.dvs")));
  child<QPushButton>(w, "btnOk")->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(child<QStatusBar>(w, "stbHint")->currentMessage(),
            QStringLiteral("O banco de dados está em uso por outro usuário."));
  EXPECT_FALSE(QFileInfo::exists(inst.root.filePath(QStringLiteral("copia.dvs"))));
}

TEST_F(TfrmBackupTest, EachModeHasItsCaptions)
{
  // okHint is only the part after '|' in the window's hint, because the status tip gets the long
  // part.
  const struct {
    TfrmBackup::Mode mode;
    const char* title;
    const char* ok;
    const char* cancel;
    const char* okHint;
  } cases[] = {
      {TfrmBackup::Mode::Backup, "Fazer cópia de segurança", "Efetuar Salva", "Não Efetuar Salva",
       "Efetua a salva no arquivo informado"},
      {TfrmBackup::Mode::Restore, "Restaurar cópia de segurança", "Restaurar", "Não Restaurar",
       "Efetua a restauração com base no arquivo informado"},
  };
  // A restore window must show the last restored file, not the last backup.
  inst.config().setLastRestoreFile(QStringLiteral("/r/Velho.dvs"));
  for (const auto& c : cases) {
    TfrmBackup w(c.mode, BackupContext{inst.dados(), inst.prompt, disk});
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(child<QPushButton>(w, "btnOk")->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(child<QPushButton>(w, "btnOk")->statusTip(), QString::fromUtf8(c.okHint));
    EXPECT_EQ(child<QPushButton>(w, "btnRetorna")->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(child<QPushButton>(w, "btnTesta")->text(), QStringLiteral("Testar Integridade"));
    // The tool tip is the short part before '|'.
    EXPECT_EQ(child<QLineEdit>(w, "edtNome")->toolTip(), QStringLiteral("Arquivo de cópia"));
  }
  TfrmBackup restore(TfrmBackup::Mode::Restore, BackupContext{inst.dados(), inst.prompt, disk});
  EXPECT_EQ(restore.archiveName(), QStringLiteral("/r/Velho.dvs"));
}

TEST_F(TfrmBackupTest, ConfirmationWantsSim)
{
  TfrmConfirma c(QStringLiteral("/b/Salva.dvs"), QDateTime(QDate(2024, 3, 1), QTime(18, 5)));
  EXPECT_EQ(c.windowTitle(), QStringLiteral("Atenção"));
  EXPECT_EQ(TfrmConfirma::warningText(QStringLiteral("/b/Salva.dvs"), QDateTime(QDate(2024, 3, 1), QTime(18, 5))),
            QStringLiteral("Restaurando a cópia de segurança.\r\n/b/Salva.dvs\r\nTodos os dados adicionados após\r\n"
                           "a data do backup (01/03/2024 18:05) serão PERDIDOS."));
  const struct {
    const char* typed;
    bool enabled;
  } cases[] = {{"", false}, {"sim", true}, {"SIM", true}, {"Sim ", false}, {"si", false}, {"não", false}};
  for (const auto& t : cases) {
    child<QLineEdit>(c, "edtConfirma")->setText(QString::fromUtf8(t.typed));
    EXPECT_EQ(child<QPushButton>(c, "btnOk")->isEnabled(), t.enabled) << t.typed;
  }
}

}  // namespace
}  // namespace backup
