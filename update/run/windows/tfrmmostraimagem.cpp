/*
 * Shows an image and the plug-in's HTML, a code field, and OK and give-up buttons. A one-second
 * timer ticks a CaptchaCountdown that updates the give-up caption and ends the dialog when time
 * runs out. ask runs the dialog modally and returns the typed code only for OK. An http(s) image
 * is fetched, added to the document as a resource and the page is set again.
 */
#include "update/run/windows/tfrmmostraimagem.h"

#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace update {

namespace {
// 2 MiB cap on a fetched image.
constexpr qint64 kMaxImageBytes = 2 * 1024 * 1024;
}

TfrmMostraImagem::TfrmMostraImagem(int slot, const QString& image, const QString& html, QWidget* parent, int seconds)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), countdown_(seconds)
{
  setObjectName(QStringLiteral("frmMostraImagem"));
  setWindowTitle(tr("[%1] Para continuar a consulta...").arg(slot));
  auto* layout = new QVBoxLayout(this);
  view_ = new QTextBrowser(this);
  view_->setObjectName(QStringLiteral("HTMLViewer1"));
  view_->setOpenLinks(false);
  QString page;
  if (!image.isEmpty()) {
    // A local file (what the plug-ins give) shows as it is; nothing is
    // fetched from elsewhere.
    const QUrl source = QFileInfo(image).isAbsolute() ? QUrl::fromLocalFile(image) : QUrl(image);
    page = QStringLiteral("<p><img height=\"70%\" width=\"100%\" src=\"") + source.toString().toHtmlEscaped() +
           QStringLiteral("\" /></p>");
  }
  page += html;
  view_->setHtml(page);
  const QUrl remote(image);
  const QString scheme = remote.scheme().toLower();
  // Only a non-absolute http or https address is fetched; other addresses are used as the img
  // source only.
  if (!QFileInfo(image).isAbsolute() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    // The court's image, fetched here; shown when it arrives.
    network_ = new QNetworkAccessManager(this);
    QNetworkReply* reply = network_->get(QNetworkRequest(remote));
    // The download stops once it passes the cap; finished then reports an error and nothing is
    // shown.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
      if (received > kMaxImageBytes)
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, remote, page] {
      reply->deleteLater();
      QImage picture;
      if (reply->error() == QNetworkReply::NoError && picture.loadFromData(reply->readAll())) {
        // The resource is stored under the same URL as the img src, and setting the page again
        // makes the browser pick it up.
        view_->document()->addResource(QTextDocument::ImageResource, remote, picture);
        view_->setHtml(page);
      }
    });
  }
  layout->addWidget(view_, 1);

  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("edtCodigo"));
  layout->addWidget(code_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(tr("OK"), this);
  ok_->setObjectName(QStringLiteral("btnOk"));
  ok_->setDefault(true);
  giveUp_ = new QPushButton(countdown_.buttonText(), this);
  giveUp_->setObjectName(QStringLiteral("btnCancela"));
  giveUp_->setToolTip(tr("Cancela todas as próximas consultas a este tribunal"));
  buttons->addWidget(ok_);
  buttons->addWidget(giveUp_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { done(kResultOk); });
  connect(giveUp_, &QPushButton::clicked, this, [this] { done(kResultGiveUp); });
  // Typing starts the current second again.
  connect(code_, &QLineEdit::textEdited, &second_, qOverload<>(&QTimer::start));
  second_.setInterval(1000);
  connect(&second_, &QTimer::timeout, this, &TfrmMostraImagem::onSecond);
  second_.start();
  code_->setFocus();
  resize(480, 360);
}

void TfrmMostraImagem::onSecond()
{
  // tick returns true when the time is over; the caption changes every second either way.
  const bool over = countdown_.tick();
  giveUp_->setText(countdown_.buttonText());
  if (over)
    done(kResultGiveUp);
}

QString TfrmMostraImagem::code() const { return code_->text(); }

std::optional<QString> TfrmMostraImagem::ask(int slot, const QString& image, const QString& html, QWidget* parent)
{
  TfrmMostraImagem window(slot, image, html, parent);
  // Raises the parent's top-level window so the dialog appears in front of it.
  if (parent)
    parent->window()->raise();
  // Closing the window gives a result other than kResultOk, so it returns nullopt just like giving
  // up.
  if (window.exec() != kResultOk)
    return std::nullopt;
  return window.code();
}

}  // namespace update
