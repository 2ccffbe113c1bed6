// The folder name dialog in a real (offscreen) window: "Ok" with a blank name
// keeps it open with the message and the focus in the name; a name closes it
// with OK and comes back as typed; "Retorna" gives nothing.
#include "workspace/registration/windows/tfrmnomepasta.h"

#include "core/scriptedprompt.h"

#include "core/tests/offscreentest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace workspace;

namespace {

class NameDialog : public core::test::OffscreenTest {
protected:
  // While `ask` runs its modal loop: types `text` into the dialog's name
  // box and clicks `button` ("Ok" or "Retorna").
  static void answerModal(const QString& text, const char* button)
  {
    QTimer::singleShot(0, [text, button] {
      auto* dialog = qobject_cast<TfrmNomePasta*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->edtNome()->setText(text);
      QTest::mouseClick(std::string_view(button) == "Ok" ? dialog->btnOk() : dialog->btnRetorna(),
                        Qt::LeftButton);
    });
  }

  core::ScriptedPrompt prompt;
};

}  // namespace

TEST_F(NameDialog, ABlankNameKeepsItOpenAndANameClosesItAsTyped)
{
  TfrmNomePasta dialog(prompt);
  dialog.prepare(QStringLiteral("Renomear Pasta"), QStringLiteral("Família"));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Renomear Pasta"));
  EXPECT_EQ(dialog.edtNome()->text(), QStringLiteral("Família"));

  dialog.edtNome()->setText(QStringLiteral("   "));
  dialog.btnRetorna()->setFocus();
  QTest::mouseClick(dialog.btnOk(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages()[0].kind, QStringLiteral("warning"));
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("Atenção"));
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("O nome da pasta deve ser informado"));
  EXPECT_EQ(dialog.focusWidget(), dialog.edtNome());

  dialog.edtNome()->setText(QStringLiteral(" Sucessões "));
  QTest::mouseClick(dialog.btnOk(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.name(), QStringLiteral(" Sucessões "));
  EXPECT_EQ(prompt.messages().size(), 1);
}

TEST_F(NameDialog, AskGivesTheNameOnOkAndNothingOnRetorna)
{
  answerModal(QStringLiteral("Imobiliário"), "Ok");
  EXPECT_EQ(TfrmNomePasta::ask(prompt, nullptr, QStringLiteral("Nova Pasta"), QString()),
            std::optional<QString>(QStringLiteral("Imobiliário")));
  answerModal(QStringLiteral("Imobiliário"), "Retorna");
  EXPECT_EQ(TfrmNomePasta::ask(prompt, nullptr, QStringLiteral("Nova Pasta"), QString()), std::nullopt);
  EXPECT_TRUE(prompt.messages().isEmpty());
}
