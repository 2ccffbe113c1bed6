// The advanced registration window driven as a user would: choose folder,
// court and type, type the number, click OK.
#include "workspace/tests/advancedregistration_fixture.h"

#include "workspace/registration/windows/tfrmcadastraproc.h"
#include "workspace/tree/treeimages.h"

#include "storage/fieldnames.h"
#include "storage/lawsuitid.h"

#include "core/widgets/vexmaredit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using namespace workspace;
using workspace::test::AdvancedInstallation;
using workspace::test::kTjsp;

namespace {

// This must name a folder in the fixture's PASTA table; every test registers into it.
const QString kFolder = QStringLiteral("Consumidor");

// Offscreen unless the environment names a platform.
struct OffscreenPlatform {
  // This runs before QApplication reads QT_QPA_PLATFORM, because the fixture declares platform
  // ahead of app.
  OffscreenPlatform()
  {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
};

class AdvancedWindow : public ::testing::Test {
protected:
  // A missing child records a non-fatal failure naming it, and the caller then receives null.
  template <class W>
  W* child(const char* name)
  {
    W* w = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Chooses the item by keyboard, as the user would, so the list reports
  // the choice.
  void pick(const char* name, const QString& text)
  {
    QComboBox* combo = child<QComboBox>(name);
    // findText returns -1 when the text is not listed at all; the ASSERT then leaves only this
    // helper.
    ASSERT_GE(combo->findText(text), 0) << text.toStdString();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    // Home goes to the first item, and each Down moves one item until the text is current or the
    // last item is reached. For example, the third item takes Home and two Downs.
    while (combo->currentText() != text && combo->currentIndex() < combo->count() - 1)
      QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), text);
  }

  bool registered(const QString& key)
  {
    storage::DataSet& p = fx.session.dados().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    // The primary key is built from kFolder's code, court code 7 (the code T7's records carry in
    // these tests) and the lawsuit key.
    return p.seek(storage::LawsuitId{fx.folderCode(kFolder), 7, key}.indexKey());
  }

  OffscreenPlatform platform;
  int argc = 0;
  // QApplication keeps a reference to argc, so argc is a member declared before app. Widgets can
  // only be created after app, which is why fx and window come later.
  QApplication app{argc, nullptr};
  AdvancedInstallation fx;
  TfrmCadastraProc window{*fx.registration};
};

TEST_F(AdvancedWindow, PickingFolderCourtAndTypeThenTypingTheNumberRegistersTheLawsuit)
{
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Cadastramento de Processo"));
  EXPECT_GE(window.minimumWidth(), 360);
  EXPECT_GE(window.minimumHeight(), 380);
  ASSERT_TRUE(fx.registration->prepare(QString(), QString(), QString()));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(child<QComboBox>("cmbOrgao")->isVisible());  // no folder yet
  EXPECT_FALSE(child<QLabel>("lbChave")->isVisible());

  pick("cmbPasta", kFolder);
  EXPECT_TRUE(child<QComboBox>("cmbOrgao")->isVisible());
  EXPECT_EQ(child<QComboBox>("cmbFiltro")->itemText(0), QStringLiteral("TODOS"));
  pick("cmbOrgao", kTjsp);
  EXPECT_EQ(child<QLabel>("lbCampo1")->text(), QStringLiteral("Tipo"));
  EXPECT_FALSE(child<core::TVexmarEdit>("edtCampo3")->isVisible());
  // With no type chosen yet, slot 2 has the mask of NJ, the first T7 type in the catalogue.
  EXPECT_EQ(child<core::TVexmarEdit>("edtCampo2")->templateText(), QStringLiteral("0000000-00.0000.0.00.0000"));

  // Choosing Criminal turns slot 2 into Número with no mask, moves focus to it and sends the help
  // page to the 02 anchor.
  pick("cmbCampo1", QStringLiteral("02 - Criminal"));
  auto* number = child<core::TVexmarEdit>("edtCampo2");
  EXPECT_EQ(child<QLabel>("lbCampo2")->text(), QStringLiteral("Número"));
  EXPECT_EQ(number->templateText(), QString());
  EXPECT_EQ(number->maxLength(), 90);
  EXPECT_EQ(window.focusWidget(), number);
  auto* help = child<QTextBrowser>("wbAjuda");
  EXPECT_EQ(help->source().fileName(), QStringLiteral("tjsp.html"));
  EXPECT_EQ(help->source().fragment(), QStringLiteral("02"));

  QTest::keyClicks(number, QStringLiteral("5150"));
  QTest::mouseClick(child<QPushButton>("btnOk"), Qt::LeftButton);
  // The key is the type, a dot, and the number padded with zeros to Número's maximum of 7: 5150
  // becomes 02.0005150.
  EXPECT_TRUE(registered(QStringLiteral("02.0005150")));
  auto* status = child<QLabel>("lbChave");
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text(), QStringLiteral("Processo 02.0005150 cadastrado."));
  EXPECT_EQ(status->palette().color(QPalette::Window), AdvancedRegistration::registeredColour());
  EXPECT_EQ(number->text(), QString());
  const TreeNode* node = fx.tree.localizaProcesso(kTjsp, kFolder, QStringLiteral("02.0005150"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->image, TreeImage::kNeverQueried);
  EXPECT_TRUE(window.isVisible());  // open for the next one

  // Too long: the message in yellow, nothing saved.
  QTest::keyClicks(number, QStringLiteral("12345678"));
  QTest::mouseClick(child<QPushButton>("btnOk"), Qt::LeftButton);
  // Eight digits exceed Número's maximum of 7, so the message names 7.
  EXPECT_EQ(status->text(), QStringLiteral("Número deve ter, no máximo, 7 posições."));
  EXPECT_EQ(status->palette().color(QPalette::Window), AdvancedRegistration::errorColour());
  // Calls the timeout by hand instead of waiting for the timer, which hides the status label.
  fx.registration->statusTimeout();
  EXPECT_FALSE(status->isVisible());

  // A link in the help page chooses the type it names.
  emit help->anchorClicked(QUrl::fromLocalFile(fx.programDir() + QStringLiteral("ajuda/tjsp.html#01")));
  EXPECT_EQ(child<QComboBox>("cmbCampo1")->currentText(), QStringLiteral("01 - Cível"));
  EXPECT_EQ(child<QLabel>("lbCampo3")->text(), QStringLiteral("Dígito"));
  EXPECT_TRUE(child<core::TVexmarEdit>("edtCampo3")->isVisible());
}

TEST_F(AdvancedWindow, WithPendingClippingsOkClosesTheWindow)
{
  ASSERT_TRUE(fx.registration->prepare(kFolder, kTjsp, QStringLiteral("02")));
  fx.registration->setPendingClippings(QStringLiteral("487024189"));
  // exec blocks in its own event loop until the window closes, so the typing and the click are
  // queued with a zero-delay timer and run inside that loop.
  QTimer::singleShot(0, &window, [this] {
    QTest::keyClicks(child<core::TVexmarEdit>("edtCampo2"), QStringLiteral("61"));
    QTest::mouseClick(child<QPushButton>("btnOk"), Qt::LeftButton);
    if (window.isVisible())
      window.reject();  // OK did not close it: fail below rather than hang
  });
  EXPECT_EQ(window.exec(), QDialog::Accepted);
  // 61 is padded to seven digits under type 02.
  EXPECT_TRUE(registered(QStringLiteral("02.0000061")));
}

TEST_F(AdvancedWindow, AClippingsNumberPrefillsTheWindowAndOkLinksTheClipping)
{
  QTimer::singleShot(0, &window, [this] {
    EXPECT_EQ(child<QComboBox>("cmbOrgao")->currentText(), kTjsp);
    EXPECT_EQ(child<core::TVexmarEdit>("edtCampo2")->text(), QStringLiteral("1234567-53.2023.8.26.0001"));
    EXPECT_EQ(window.focusWidget(), child<QPushButton>("btnOk"));
    QTest::keyClick(&window, Qt::Key_Return);  // OK is the default button
    if (window.isVisible())
      window.reject();
  });
  // The unified number's segment 8 and court 26 select T7, whose NJ type formats the number with
  // the catalogue mask; 98888889 is the clipping to link.
  EXPECT_EQ(window.runPrefilled(QStringLiteral("12345675320238260001"), QString(), QStringLiteral("98888889")),
            QDialog::Accepted);
  storage::DataSet& r = fx.session.dados().recorte();
  r.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(r.seek(QStringLiteral("98888889")));
  // The clipping now carries the lawsuit key, NJ followed by the masked number, together with
  // court code 7.
  EXPECT_EQ(r.text(storage::recorte::ChaveProc), QStringLiteral("NJ.1234567-53.2023.8.26.0001"));
  EXPECT_EQ(r.integer(storage::recorte::CodTrib), 7);
}

}  // namespace
