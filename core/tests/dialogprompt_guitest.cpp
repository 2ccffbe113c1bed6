// The prompt's message boxes show their text as written: a lawsuit title or
// a court's text with markup in it is never rendered as markup or links.
#include "core/windows/dialogprompt.h"

#include "core/tests/offscreentest.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DialogPromptTest : public core::test::OffscreenTest {
};

TEST_F(DialogPromptTest, MessagesArePlainText)
{
  core::DialogPrompt prompt(nullptr);
  const QString text = QStringLiteral("Processo <b>TJ.1</b> <a href=\"http://x\">clique</a>");
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      format = box->textFormat();
      shown = box->text();
      box->done(QMessageBox::Ok);
    });
    switch (kind) {
    case 0: prompt.information(QStringLiteral("Informação"), text); break;
    case 1: prompt.warning(QStringLiteral("Atenção"), text); break;
    case 2: prompt.error(QStringLiteral("Erro"), text); break;
    default: prompt.askOkCancel(QStringLiteral("Atenção"), text); break;
    }
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
  }
}

}  // namespace
