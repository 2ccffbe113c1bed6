// The quick registration dialog as the user meets it: typing a number into
// edtNumeroProcesso fills the court and type lists and the key line, OK
// closes with result 1; "Cancela" gives 2, and a folder change that finds
// no answer gives 4.
#include "workspace/registration/quickregistration.h"
#include "workspace/registration/windows/tfrmcadastroproc.h"

#include "core/tests/offscreentest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace workspace;

namespace {

// The only number the stub suggestion source knows. Any other number gets an empty list.
const QString kUnified = QStringLiteral("0001234-71.2024.8.26.0100");

class QuickRegistrationDialog : public core::test::OffscreenTest {
protected:
  // Runs the dialog modally and lets `act` drive it once it shows.
  int run(const std::function<void()>& act)
  {
    // The zero-delay timer fires once exec's event loop runs, so `act` works on the shown modal
    // dialog. `act` must end in something that closes it, or exec never returns.
    QTimer::singleShot(0, &dialog, act);
    return dialog.exec();
  }

  // Each number passed to the suggestion source, in call order.
  QStringList asked;
  QuickRegistration reg{{
      [] { return QStringList{QStringLiteral("Cível"), QStringLiteral("Trabalhista")}; },
      [] { return QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3")}; },
      [this](const QString& number, const QString&) {
        asked << number;
        if (number != kUnified)
          return QList<Suggestion>{};
        // Two query types in TJSP and one in TRF3. The court list therefore shows TJSP once, and
        // the type list shows TJSP's two types.
        return QList<Suggestion>{{kUnified, QStringLiteral("TJSP"), QStringLiteral("01"), QStringLiteral("Primeiro Grau")},
                                 {kUnified, QStringLiteral("TJSP"), QStringLiteral("02"), QStringLiteral("Segundo Grau")},
                                 {kUnified, QStringLiteral("TRF3"), QStringLiteral("01"), QStringLiteral("Eletrônico")}};
      },
      nullptr,
  }};
  TfrmCadastroProc dialog{reg};
};

}  // namespace

TEST_F(QuickRegistrationDialog, TypedNumberFillsTheListsAndOkCloses)
{
  reg.prepareNew();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cadastra Novo Processo"));
  EXPECT_EQ(dialog.btnOk()->text(), QStringLiteral("Cadastra Novo Processo"));
  EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtNumeroProcesso")), dialog.edtNumeroProcesso());
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lbChave")), dialog.lbChave());
  EXPECT_TRUE(dialog.btnOk()->isDefault());

  QStringList courts, types;
  QString key;
  QColor keyBackground;
  const int result = run([&] {
    // The 20 typed digits are reformatted into kUnified's punctuation. The first court and type
    // are then chosen, giving the key line "TJSP.01." followed by the number.
    QTest::keyClicks(dialog.edtNumeroProcesso(), QStringLiteral("00012347120248260100"));
    for (int i = 0; i < dialog.cmbOrgao()->count(); ++i)
      courts << dialog.cmbOrgao()->itemText(i);
    for (int i = 0; i < dialog.cmbTipoProcesso()->count(); ++i)
      types << dialog.cmbTipoProcesso()->itemText(i);
    key = dialog.lbChave()->text();
    keyBackground = dialog.lbChave()->palette().color(QPalette::Window);
    QTest::mouseClick(dialog.btnOk(), Qt::LeftButton);
  });

  EXPECT_EQ(result, QuickRegistration::kResultOk);
  // The source is asked once, with the formatted number, though twenty keys were typed.
  EXPECT_EQ(asked, QStringList{kUnified});
  EXPECT_EQ(dialog.edtNumeroProcesso()->text(), kUnified);
  EXPECT_EQ(courts, (QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3")}));
  EXPECT_EQ(types, (QStringList{QStringLiteral("01 - Primeiro Grau"), QStringLiteral("02 - Segundo Grau")}));
  EXPECT_EQ(key, QStringLiteral("TJSP.01.") + kUnified);
  EXPECT_EQ(keyBackground, QuickRegistration::keyColour());
  EXPECT_EQ(reg.courtText(), QStringLiteral("TJSP"));
  EXPECT_EQ(reg.folderText(), QStringLiteral("Cível"));
  // reg.key has no court prefix, unlike the key line shown in the dialog.
  EXPECT_EQ(reg.key(), QStringLiteral("01.") + kUnified);
}

TEST_F(QuickRegistrationDialog, OkRefusalShowsInTheStatusLineAndChoosingATypeRecomputesTheKey)
{
  reg.prepareNew();
  QString refusal;
  bool okAfterRefusal = true;
  QString secondKey;
  const int result = run([&] {
    // OK with an empty number is refused. The reason shows in the key label and OK is disabled.
    QTest::mouseClick(dialog.btnOk(), Qt::LeftButton);  // nothing typed
    refusal = dialog.lbChave()->text();
    okAfterRefusal = dialog.btnOk()->isEnabled();
    QTest::keyClicks(dialog.edtNumeroProcesso(), kUnified);
    // setCurrentIndex does not emit activated, so the test emits it by hand as a user choice
    // would.
    dialog.cmbTipoProcesso()->setCurrentIndex(1);
    emit dialog.cmbTipoProcesso()->activated(1);
    secondKey = dialog.lbChave()->text();
    QTest::mouseClick(dialog.btnCancela(), Qt::LeftButton);
  });
  EXPECT_EQ(refusal, QStringLiteral("Informe o número do processo"));
  EXPECT_FALSE(okAfterRefusal);
  EXPECT_EQ(secondKey, QStringLiteral("TJSP.02.") + kUnified);
  EXPECT_EQ(result, QuickRegistration::kResultCancel);
}

TEST_F(QuickRegistrationDialog, FolderChangeWithoutAnswerClosesAdvanced)
{
  reg.prepareNew();
  // TRF3 is chosen before typing. "4321" is not a number the source knows.
  reg.selectCourt(QStringLiteral("TRF3"));
  const int result = run([&] {
    QTest::keyClicks(dialog.edtNumeroProcesso(), QStringLiteral("4321"));
    // Changing the folder with no suggestion for the number closes the dialog by itself with the
    // advanced result, so `act` needs no click.
    dialog.cmbPasta()->setCurrentIndex(1);
    emit dialog.cmbPasta()->activated(1);
  });
  EXPECT_EQ(result, QuickRegistration::kResultAdvanced);
  // The raw "4321" is passed unformatted because it is not a full unified number.
  EXPECT_EQ(asked, QStringList{QStringLiteral("4321")});
}

// A number the service does not know is no dead end: the status line says
// why and points to "Avançado"; a unified number with wrong check digits says
// that instead. The status line appearing moves no button.
TEST_F(QuickRegistrationDialog, UnknownNumberSaysWhyWithoutMovingTheButtons)
{
  reg.prepareNew();
  QRect okBefore, okAfter;
  QString unknown, wrongDigits;
  QColor unknownBackground;
  bool okEnabled = true;
  run([&] {
    okBefore = dialog.btnOk()->geometry();
    QTest::keyClicks(dialog.edtNumeroProcesso(), QStringLiteral("10001237520238260001"));
    // Lets pending layout work finish before the geometry is read, so the comparison covers any
    // move the status line causes.
    QApplication::processEvents();
    unknown = dialog.lbChave()->text();
    unknownBackground = dialog.lbChave()->palette().color(QPalette::Window);
    okEnabled = dialog.btnOk()->isEnabled();
    okAfter = dialog.btnOk()->geometry();
    dialog.edtNumeroProcesso()->clear();
    // Resets the registration between the two numbers so the first refusal does not carry over.
    reg.prepareNew();
    // This number differs from the one above only in its check digits: 45 here, where the message
    // gives 75 as the correct pair.
    QTest::keyClicks(dialog.edtNumeroProcesso(), QStringLiteral("10001234520238260001"));
    wrongDigits = dialog.lbChave()->text();
    QTest::mouseClick(dialog.btnCancela(), Qt::LeftButton);
  });
  EXPECT_EQ(unknown, QStringLiteral("Número não encontrado no serviço de sugestão; use Avançado"));
  EXPECT_EQ(unknownBackground, QuickRegistration::errorColour());
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(reg.advancedVisible());
  // The status line takes no room from the buttons, so OK keeps its geometry.
  EXPECT_EQ(okAfter, okBefore);
  EXPECT_EQ(wrongDigits, QStringLiteral("O número 1000123-45.2023.8.26.0001 é inválido: o dígito verificador não "
                                        "confere (o correto seria 75)."));
}
