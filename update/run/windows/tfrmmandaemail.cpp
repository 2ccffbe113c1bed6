/*
 * Builds a small dialog that shows a single centered bold line in a text browser. It holds no
 * state and connects to nothing.
 */
#include "update/run/windows/tfrmmandaemail.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace update {

TfrmMandaEMail::TfrmMandaEMail(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmMandaEMail"));
  setWindowTitle(tr("Pleitor"));
  auto* layout = new QVBoxLayout(this);
  auto* panel = new QTextBrowser(this);
  panel->setObjectName(QStringLiteral("HTMLViewer1"));
  // The translated text is escaped, so any markup characters in it show as typed.
  panel->setHtml(QStringLiteral("<p align=\"center\"><b>") + tr("Enviando informações ao suporte, aguarde ...").toHtmlEscaped() +
                 QStringLiteral("</b></p>"));
  layout->addWidget(panel);
  resize(360, 120);
}

}  // namespace update
