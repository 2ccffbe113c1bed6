/*
 * Builds a dialog that reads an HTML file, decodes it and shows it in a text browser that opens no
 * links, with a Fechar button. showModal builds it on the stack and runs it until closed.
 */
#include "update/run/windows/tfrmmostraurl.h"

#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace update {

TfrmMostraUrl::TfrmMostraUrl(const QString& file, QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmMostraUrl"));
  setWindowTitle(tr("Aviso"));
  auto* layout = new QVBoxLayout(this);
  auto* view = new QTextBrowser(this);
  view->setObjectName(QStringLiteral("HTMLViewer1"));
  view->setOpenLinks(false);
  QFile f(file);
  // An unreadable file leaves the view empty.
  if (f.open(QIODevice::ReadOnly)) {
    // At most 1 MiB is read; a longer file is cut off.
    const QByteArray bytes = f.read(1 << 20);
    // The encoding is taken from the page's byte-order mark or charset declaration, with UTF-8 as
    // the fallback.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
      decoder = QStringDecoder(QStringDecoder::Utf8);
    view->setHtml(decoder(bytes));
  }
  layout->addWidget(view);
  auto* close = new QPushButton(tr("Fechar"), this);
  close->setObjectName(QStringLiteral("btnFechar"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(640, 480);
}

void TfrmMostraUrl::showModal(const QString& file, QWidget* parent)
{
  TfrmMostraUrl window(file, parent);
  window.exec();
}

}  // namespace update
