#include "backup/windows/tfrmconfirma.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace backup {

namespace {

const char* const kTitle = QT_TRANSLATE_NOOP("backup::TfrmConfirma", "Atenção");
const char* const kWarning = QT_TRANSLATE_NOOP(
    "backup::TfrmConfirma",
    "Restaurando a cópia de segurança.\r\n%1\r\nTodos os dados adicionados após\r\na data do backup (%2) serão PERDIDOS.");
const char* const kOk = QT_TRANSLATE_NOOP("backup::TfrmConfirma", "OK");
const char* const kCancel = QT_TRANSLATE_NOOP("backup::TfrmConfirma", "Cancelar");
const char* const kYes = "SIM";

}  // namespace

TfrmConfirma::TfrmConfirma(const QString& archiveName, const QDateTime& archiveDate, QWidget* parent)
    : QDialog(parent)
{
  setObjectName(QStringLiteral("frmConfirma"));
  setWindowTitle(tr(kTitle));
  createWidgets(warningText(archiveName, archiveDate));
}

QString TfrmConfirma::warningText(const QString& archiveName, const QDateTime& archiveDate)
{
  return tr(kWarning).arg(archiveName, archiveDate.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

void TfrmConfirma::createWidgets(const QString& text)
{
  lblAviso_ = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  lblAviso_->setObjectName(QStringLiteral("lblAviso"));
  edtConfirma_ = new QLineEdit(this);
  edtConfirma_->setObjectName(QStringLiteral("edtConfirma"));
  btnOk_ = new QPushButton(tr(kOk), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setEnabled(false);
  btnCancela_ = new QPushButton(tr(kCancel), this);
  btnCancela_->setObjectName(QStringLiteral("btnCancela"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancela_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblAviso_);
  layout->addWidget(edtConfirma_);
  layout->addLayout(buttons);

  connect(edtConfirma_, &QLineEdit::textChanged, this, &TfrmConfirma::typed);
  connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancela_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmConfirma::typed(const QString& text) { btnOk_->setEnabled(text.toUpper() == QLatin1String(kYes)); }

}  // namespace backup
