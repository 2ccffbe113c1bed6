/*
 * Folder name dialog. prepare() sets the caption and the starting name. okClicked() runs the name
 * through FolderCommands::acceptName, which can speak through the prompt, and accepts only when
 * the name passes. ask() chains construction, prepare, exec and reading the name into one modal
 * call.
 */
#include "workspace/registration/windows/tfrmnomepasta.h"

#include "workspace/registration/foldercommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace workspace {

TfrmNomePasta::TfrmNomePasta(core::Prompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt)
{
  createWidgets();
}

void TfrmNomePasta::createWidgets()
{
  auto* label = new QLabel(tr("Nome da Pasta"), this);
  edtNome_ = new QLineEdit(this);
  edtNome_->setObjectName(QStringLiteral("edtNome"));
  // With the buddy set, the label's mnemonic moves focus to the name box.
  label->setBuddy(edtNome_);
  btnOk_ = new QPushButton(tr("Ok"), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  btnRetorna_ = new QPushButton(tr("Retorna"), this);
  btnRetorna_->setObjectName(QStringLiteral("btnRetorna"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnRetorna_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edtNome_);
  layout->addLayout(buttons);
  setMinimumWidth(320);

  connect(btnOk_, &QPushButton::clicked, this, &TfrmNomePasta::okClicked);
  connect(btnRetorna_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNomePasta::prepare(const QString& caption, const QString& name)
{
  setWindowTitle(caption);
  edtNome_->setText(name);
  // Selecting the whole starting name lets the user replace it by simply typing.
  edtNome_->selectAll();
  edtNome_->setFocus();
}

QString TfrmNomePasta::name() const { return edtNome_->text(); }

void TfrmNomePasta::okClicked()
{
  // A rejected name keeps the dialog open and puts focus back in the box.
  if (!FolderCommands::acceptName(name(), prompt_)) {
    edtNome_->setFocus();
    return;
  }
  accept();
}

std::optional<QString> TfrmNomePasta::ask(core::Prompt& prompt, QWidget* parent, const QString& caption,
                                          const QString& name)
{
  TfrmNomePasta dialog(prompt, parent);
  dialog.prepare(caption, name);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // The name is read while the stack dialog still exists. It is returned exactly as typed,
  // untrimmed.
  return dialog.name();
}

}  // namespace workspace
