/*
 * Builds the free-text dialog: a plain-text editor with no wrapping, Ok and Cancela buttons, and a
 * status bar that shows the editor's hint. ask() is the usual entry. It builds a window on the
 * stack, sets the caption and the text, runs it modally and returns the text only when the dialog
 * ended with code 1.
 */
#include "workspace/related/windows/tfrmanotacoes.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace workspace {

TfrmAnotacoes::TfrmAnotacoes(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmAnotacoes"));
  setWindowTitle(annotationCaption());
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("memAnotacao"));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // False makes Tab insert a tab into the text instead of moving focus to the buttons.
  memo_->setTabChangesFocus(false);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setToolTip(tr("Anotações"));
  memo_->setStatusTip(tr("Informe suas anotações em texto livre"));
  layout->addWidget(memo_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  // Ok ends with 1, the value ask() tests for; Cancela's reject ends with 0, so ask() returns
  // nullopt.
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  auto* cancel = new QPushButton(tr("Cancela"), this);
  cancel->setObjectName(QStringLiteral("btnCancela"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The hints of the controls under the mouse.
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  layout->addWidget(status);
  // Each cursor move, by click or by typing, puts the editor's status tip back into the bar.
  connect(memo_, &QPlainTextEdit::cursorPositionChanged, status, [status, this] {
    status->showMessage(memo_->statusTip());
  });
  resize(640, 420);
}

QString TfrmAnotacoes::annotationCaption() { return tr("Anotações do processo"); }

QString TfrmAnotacoes::publicationCaption(const QString& editedAt)
{
  // An edit date made only of blanks counts as no date. Otherwise the trimmed date is appended, so
  // leading and trailing spaces never reach the caption.
  return editedAt.trimmed().isEmpty() ? tr("Texto da Publicação")
                                      : tr("Texto da Publicação - Editado em %1").arg(editedAt.trimmed());
}

void TfrmAnotacoes::setText(const QString& text) { memo_->setPlainText(text); }

QString TfrmAnotacoes::text() const { return memo_->toPlainText(); }

std::optional<QString> TfrmAnotacoes::ask(const QString& caption, const QString& text, QWidget* parent)
{
  TfrmAnotacoes window(parent);
  window.setWindowTitle(caption);
  window.setText(text);
  if (window.exec() != 1)
    return std::nullopt;
  return window.text();
}

}  // namespace workspace
