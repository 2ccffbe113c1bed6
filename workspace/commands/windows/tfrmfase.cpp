/*
 * Offers the phase choices in a modal list. Row 0 is an empty entry, rows 1 onward are the
 * translated phases, and the row whose text equals the trimmed current phase starts selected.
 * ask() runs the dialog and turns OK into the chosen text and Cancel into nullopt.
 */
#include "workspace/commands/windows/tfrmfase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workspace {

namespace {

const char* const kPhases[] = {
    "",
    QT_TRANSLATE_NOOP("TfrmFase", "Instrução"),
    QT_TRANSLATE_NOOP("TfrmFase", "Decisão"),
    QT_TRANSLATE_NOOP("TfrmFase", "Recurso"),
    QT_TRANSLATE_NOOP("TfrmFase", "Execução"),
    QT_TRANSLATE_NOOP("TfrmFase", "Arquivado"),
};

}  // namespace

TfrmFase::TfrmFase(const QString& current, QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmFase"));
  setWindowTitle(tr("Fase do Processo"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Selecione a fase atual do processo"), this));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("ListBox1"));
  for (const char* phase : kPhases)
    list_->addItem(*phase ? tr(phase) : QString());
  layout->addWidget(list_);
  // The lawsuit's phase selected; none when it is empty or unknown.
  if (!current.trimmed().isEmpty())
    for (int i = 1; i < list_->count(); ++i)
      if (list_->item(i)->text() == current.trimmed())
        list_->setCurrentRow(i);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("btnCancelar"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Double-clicking an entry accepts the dialog as OK does, with that entry already current.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString TfrmFase::chosen() const
{
  const QListWidgetItem* item = list_->currentItem();
  // Row 0 gives an empty result, so choosing the empty entry cannot be told apart from choosing
  // nothing.
  return item && list_->currentRow() > 0 ? item->text() : QString();
}

std::optional<QString> TfrmFase::ask(const QString& current, QWidget* parent)
{
  TfrmFase dialog(current, parent);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // An accepted dialog with nothing chosen still yields an empty string, not nullopt. Only a
  // rejected dialog (Cancelar, Esc or closing the window) gives nullopt.
  return dialog.chosen();
}

}  // namespace workspace
