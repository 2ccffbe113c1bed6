// The edit window in real (offscreen) widgets on the fixture installation:
// the navigator buttons follow the position and the editing, the key is
// typed in upper case, and "Confirma" writes what was typed.
#include "lawsuitedit_guifixture.h"

#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/registration/lawsuitedit.h"
#include "workspace/registration/windows/tfrmalteraproc.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace workspace;

namespace {

// Opens the edit window on the fixture tree and reads the state of its navigator buttons, found by
// their tooltips.
class EditWindow : public workspace::test::WindowTest {
protected:
  // Returns the first tool button whose tooltip matches; if none matches it records a non-fatal
  // failure that names the tooltip and returns nullptr.
  QToolButton* button(const QWidget& w, const char* tip)
  {
    for (QToolButton* b : w.findChildren<QToolButton*>())
      if (b->toolTip() == QString::fromUtf8(tip))
        return b;
    ADD_FAILURE() << tip;
    return nullptr;
  }

  // Enabled navigator buttons, by tooltip.
  QStringList enabled(const QWidget& w)
  {
    QStringList tips;
    // The order of this list is fixed, so the expected lists in the tests follow it rather than
    // the order of the widgets.
    for (const char* tip : {"Primeiro", "Anterior", "Próximo", "Último", "Confirma", "Cancela"})
      if (button(w, tip)->isEnabled())
        tips << QString::fromUtf8(tip);
    return tips;
  }
};

TEST_F(EditWindow, NavigatorFollowsThePositionAndConfirmWritesWhatWasTyped)
{
  // The window opens on the first lawsuit of folder 6, court 7, so only Próximo and Último can be
  // used.
  const storage::LawsuitId first{6, 7, QStringLiteral("01.4347527-17.2013.8.26.0011")};
  LawsuitEdit edit(fx.dados(), tree, fx.inst.prompt);
  edit.open(first, QStringLiteral("Tribunal de Justiça de São Paulo"), QStringLiteral("Tributário"));
  TfrmAlteraProc w(edit);
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Edição de Processo"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("pnlTitulo"))->text(),
            QStringLiteral("Dados do Processo - Pasta Tributário"));
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblTribunal"))->text(),
            QStringLiteral("Tribunal de Justiça de São Paulo"));
  auto* title = w.findChild<QLineEdit*>(QStringLiteral("edtNome"));
  auto* key = w.findChild<QLineEdit*>(QStringLiteral("edtChaveProc"));
  auto* suspended = w.findChild<QCheckBox*>(QStringLiteral("chkSuspenso"));
  ASSERT_TRUE(title && key && suspended);
  EXPECT_EQ(suspended->statusTip(), QStringLiteral("Suspende ou reativa a consulta a este processo"));
  EXPECT_EQ(key->text(), first.key);
  EXPECT_EQ(enabled(w), (QStringList{QStringLiteral("Próximo"), QStringLiteral("Último")}));

  button(w, "Último")->click();
  // At the last lawsuit only Primeiro and Anterior stay enabled.
  EXPECT_EQ(key->text(), QStringLiteral("TJ.9673283-26.2015.8.26.0001"));
  EXPECT_EQ(enabled(w), (QStringList{QStringLiteral("Primeiro"), QStringLiteral("Anterior")}));
  button(w, "Anterior")->click();
  EXPECT_EQ(key->text(), QStringLiteral("TJ.5134700-44.2014.8.26.0224"));
  // One before the last, all four movement buttons are enabled, and Confirma and Cancela are not,
  // because nothing has been edited.
  EXPECT_EQ(enabled(w).size(), 4);

  // Typing starts an edit: only Confirma and Cancela.
  title->setFocus();
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Banco x Fazenda"));
  EXPECT_EQ(enabled(w), (QStringList{QStringLiteral("Confirma"), QStringLiteral("Cancela")}));
  // Cancela puts back the stored title and returns the navigator to its four movement buttons.
  button(w, "Cancela")->click();
  EXPECT_NE(title->text(), QStringLiteral("Banco x Fazenda"));
  EXPECT_EQ(enabled(w).size(), 4);

  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Banco x Fazenda"));
  // The checkbox is changed in the same edit as the title, so one Confirma writes both.
  suspended->click();
  button(w, "Confirma")->click();
  EXPECT_EQ(enabled(w).size(), 4);
  storage::DataSet& p = fx.dados().processo();
  // The lookup by indexKey needs the PRIMARYKEY tag to be selected first.
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(p.seek(storage::LawsuitId{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")}.indexKey()));
  EXPECT_EQ(p.text(storage::processo::Nome), QStringLiteral("Banco x Fazenda"));
  // logical() returns an optional, so the test checks for a stored true and not just for a value
  // that can be read as true.
  EXPECT_EQ(p.logical(storage::processo::Suspenso), std::optional<bool>(true));

  // The key is typed in upper case.
  key->setFocus();
  // Moves the cursor to the end without selecting, so the typed keys are appended to the key.
  key->end(false);
  QTest::keyClicks(key, QStringLiteral("-x"));
  // The lower-case "-x" arrives as "-X".
  EXPECT_EQ(key->text(), QStringLiteral("TJ.5134700-44.2014.8.26.0224-X"));

  // Leaving with a change not confirmed asks; Cancelar keeps the window and
  // what was typed, Não drops it.
  auto* retorna = w.findChild<QPushButton*>(QStringLiteral("btnRetorna"));
  ASSERT_TRUE(retorna);
  fx.inst.prompt.clear();
  // Cancel on the save question keeps the window open and what was typed.
  fx.inst.prompt.answer(core::Prompt::Answer::Cancel);
  retorna->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(key->text(), QStringLiteral("TJ.5134700-44.2014.8.26.0224-X"));
  ASSERT_EQ(fx.inst.prompt.messages().size(), 1);
  EXPECT_EQ(fx.inst.prompt.messages().front().caption, QStringLiteral("Edição de Processo"));
  EXPECT_EQ(fx.inst.prompt.messages().front().text, QStringLiteral("Deseja salvar as alterações?"));
  // No on the close box closes the window without saving; the second recorded message is that
  // question.
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  w.close();  // the close box asks as well
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(fx.inst.prompt.messages().size(), 2);
  // The lawsuit is still found under its old key, so the typed key was never written.
  ASSERT_TRUE(p.seek(storage::LawsuitId{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")}.indexKey()));
  edit.close();
}

// A change typed and not confirmed is saved when the user answers Sim on
// "Retorna"; with nothing changed "Retorna" just closes.
TEST_F(EditWindow, RetornaOffersToSaveTypedChanges)
{
  const storage::LawsuitId lawsuit{6, 7, QStringLiteral("TJ.5134700-44.2014.8.26.0224")};
  LawsuitEdit edit(fx.dados(), tree, fx.inst.prompt);
  edit.open(lawsuit, QStringLiteral("Tribunal de Justiça de São Paulo"), QStringLiteral("Tributário"));
  TfrmAlteraProc w(edit);
  w.show();
  auto* title = w.findChild<QLineEdit*>(QStringLiteral("edtNome"));
  auto* retorna = w.findChild<QPushButton*>(QStringLiteral("btnRetorna"));
  ASSERT_TRUE(title && retorna);
  title->setFocus();
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("Autor x Reu"));
  // Yes on "Retorna" saves the typed title and then closes the window with Accepted.
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  retorna->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  storage::DataSet& p = fx.dados().processo();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(p.seek(lawsuit.indexKey()));
  EXPECT_EQ(p.text(storage::processo::Nome), QStringLiteral("Autor x Reu"));
  // The single scripted answer was used, so exactly one question was asked.
  EXPECT_TRUE(fx.inst.prompt.scriptExhausted());

  fx.inst.prompt.clear();
  // A second window on the same edit with nothing typed: "Retorna" closes it without any question.
  TfrmAlteraProc again(edit);
  again.show();
  again.findChild<QPushButton*>(QStringLiteral("btnRetorna"))->click();
  EXPECT_FALSE(again.isVisible());
  EXPECT_TRUE(fx.inst.prompt.messages().isEmpty());
  // The read-only fields are drawn as such.
  auto* hearing = again.findChild<QLineEdit*>(QStringLiteral("edtAudiencia"));
  ASSERT_TRUE(hearing);
  EXPECT_TRUE(hearing->isReadOnly());
  // Read-only fields are painted with the window colour as their base, so they look different from
  // the editable ones.
  EXPECT_EQ(hearing->palette().color(QPalette::Base), hearing->palette().color(QPalette::Window));
  edit.close();
}

}  // namespace
