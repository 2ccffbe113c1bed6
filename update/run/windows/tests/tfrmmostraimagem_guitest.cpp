// The captcha window: the code typed comes back with "OK"; "Desistir" and
// the end of the countdown give up; the give-up button counts the last
// seconds down.
#include "update/run/tests/testapplication.h"

#include "update/run/windows/tfrmmostraimagem.h"

#include "tools/fakehttp/server.h"
#include "tools/fakehttp/testclient.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace update {
namespace {

// Exercises the captcha dialog inside its modal loop. A single-shot timer set before exec() acts
// on the window once the loop runs, typing a code or clicking a button, and the test then reads
// exec()'s result and the code. Timing checks pass a short countdown as the last constructor
// argument. The second test serves a PNG from a local fake HTTP server and waits until the text
// browser holds the fetched image.
const auto& app = update::test::testApplication<QApplication>();

TEST(TfrmMostraImagem, CodeGiveUpAndCountdown)
{
  {
    TfrmMostraImagem w(2, QStringLiteral("/tmp/pleitor-captcha-1.png"), QStringLiteral("Digite o código"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("[2] Para continuar a consulta..."));
    EXPECT_TRUE(w.findChild<QTextBrowser*>(QStringLiteral("HTMLViewer1"))->toHtml().contains(
        QStringLiteral("file:///tmp/pleitor-captcha-1.png")));
    EXPECT_TRUE(w.findChild<QTextBrowser*>(QStringLiteral("HTMLViewer1"))->toPlainText().contains(
        QStringLiteral("Digite o código")));
    // With a zero delay this runs inside exec()'s event loop, after the dialog is up.
    QTimer::singleShot(0, &w, [&w] {
      w.findChild<QLineEdit*>(QStringLiteral("edtCodigo"))->setText(QStringLiteral("7KQ4"));
      w.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    EXPECT_EQ(w.exec(), TfrmMostraImagem::kResultOk);
    EXPECT_EQ(w.code(), QStringLiteral("7KQ4"));
  }
  {
    TfrmMostraImagem w(1, QString(), QStringLiteral("x"));
    QTimer::singleShot(0, &w, [&w] { w.findChild<QPushButton*>(QStringLiteral("btnCancela"))->click(); });
    EXPECT_EQ(w.exec(), TfrmMostraImagem::kResultGiveUp);
  }
  {
    // 11 seconds: the button counts from 10 after the first second; a
    // 2-second window gives up by itself.
    TfrmMostraImagem w(1, QString(), QStringLiteral("x"), nullptr, 11);
    auto* giveUp = w.findChild<QPushButton*>(QStringLiteral("btnCancela"));
    EXPECT_EQ(giveUp->text(), QStringLiteral("Desistir"));
    QString after;
    // At 1.3 s one tick has passed, so the button shows 10. Rejecting then ends exec() without
    // waiting for the countdown.
    QTimer::singleShot(1300, &w, [&] {
      after = giveUp->text();
      w.reject();
    });
    w.exec();
    EXPECT_EQ(after, QStringLiteral("Desistir >> 10"));
  }
  {
    TfrmMostraImagem w(1, QString(), QStringLiteral("x"), nullptr, 2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(w.exec(), TfrmMostraImagem::kResultGiveUp);
    // The check allows a little under 2000 ms for timer precision; the dialog gave up only when
    // its 2 seconds ran out.
    EXPECT_GE(clock.elapsed(), 1900);
  }
}

// An image the plug-in names by its address is fetched by the window.
TEST(TfrmMostraImagem, FetchesARemoteImage)
{
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  fakehttp::Server server;
  ASSERT_TRUE(server.listen());
  server.route("GET", QStringLiteral("/captcha.png"), fakehttp::Response::text(200, png, "image/png"));
  const QUrl url = server.url(QStringLiteral("/captcha.png"));
  TfrmMostraImagem w(1, url.toString(), QStringLiteral("Digite o código"));
  auto* view = w.findChild<QTextBrowser*>(QStringLiteral("HTMLViewer1"));
  // The image is fetched asynchronously. spinUntil keeps handling events until the document's
  // resources hold an image of the served size.
  ASSERT_TRUE(fakehttp::spinUntil([&] {
    return view->document()->resource(QTextDocument::ImageResource, url).value<QImage>().size() == QSize(40, 20);
  }));
  // One request in the journal: the window fetched the image once.
  EXPECT_EQ(server.journal().size(), 1);
}

}  // namespace
}  // namespace update
