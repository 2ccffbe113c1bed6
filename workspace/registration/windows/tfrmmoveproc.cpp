/*
 * Builds the folder choice of a lawsuit move from a MoveChoice: a group naming the lawsuit, the
 * folder list, and Ok and Cancela. Each list item carries its folder code under kCodeRole, and
 * chosenFolder() reads the code back from the current item. Ok is enabled only while the list has
 * a current item; updateOk() runs once after building and then on every change of current item.
 * modal() wraps the dialog in a FolderChooser that builds it, runs it and returns the code, or
 * nothing when it is cancelled.
 */
#include "workspace/registration/windows/tfrmmoveproc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace workspace {

namespace {

// These texts are marked with QT_TRANSLATE_NOOP under the class's qualified name. That makes tr()
// inside TfrmMoveProc find their translations even though the strings are defined outside the
// class.
const char* const kCaption = QT_TRANSLATE_NOOP("workspace::TfrmMoveProc", "Movimentação de processos");
const char* const kMoveTo = QT_TRANSLATE_NOOP("workspace::TfrmMoveProc", "Mover para a pasta:");
const char* const kLawsuit = QT_TRANSLATE_NOOP("workspace::TfrmMoveProc", "Processo");
const char* const kFoldersHint = QT_TRANSLATE_NOOP("workspace::TfrmMoveProc", "Selecione a pasta de destino");
const char* const kOk = QT_TRANSLATE_NOOP("workspace::TfrmMoveProc", "Ok");
const char* const kCancel = QT_TRANSLATE_NOOP("workspace::TfrmMoveProc", "Cancela");

// The folder code is stored in column 0 under this role, beside the displayed name.
constexpr int kCodeRole = Qt::UserRole;

}  // namespace

TfrmMoveProc::TfrmMoveProc(const MoveChoice& choice, QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmMoveProc"));
  setWindowTitle(tr(kCaption));
  createWidgets(choice);
  updateOk();
}

FolderChooser TfrmMoveProc::modal(QWidget* parent)
{
  // The closure copies the parent pointer. Each call builds a fresh dialog on the stack, which is
  // destroyed when the call returns. A rejected dialog gives nullopt; an accepted one gives
  // chosenFolder().
  return [parent](const MoveChoice& choice) -> std::optional<int> {
    TfrmMoveProc dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted)
      return std::nullopt;
    return dialog.chosenFolder();
  };
}

void TfrmMoveProc::createWidgets(const MoveChoice& choice)
{
  auto* lblMover = new QLabel(tr(kMoveTo), this);
  lblMover->setObjectName(QStringLiteral("lblMover"));
  auto* grpProcesso = new QGroupBox(tr(kLawsuit), this);
  grpProcesso->setObjectName(QStringLiteral("grpProcesso"));
  lblProcesso_ = new QLabel(choice.lawsuitLabel, grpProcesso);
  lblProcesso_->setObjectName(QStringLiteral("lblProcesso"));
  auto* group = new QVBoxLayout(grpProcesso);
  group->addWidget(lblProcesso_);

  trvPastas_ = new QTreeWidget(this);
  trvPastas_->setObjectName(QStringLiteral("trvPastas"));
  trvPastas_->setToolTip(tr(kFoldersHint));
  trvPastas_->setHeaderHidden(true);
  trvPastas_->setRootIsDecorated(false);
  trvPastas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Items are added in the order of choice.folders.
  for (const auto& [code, name] : choice.folders) {
    auto* item = new QTreeWidgetItem(trvPastas_, QStringList{name});
    item->setData(0, kCodeRole, code);
    // When no code equals currentFolder, no item becomes current, so Ok starts disabled until the
    // user picks a folder.
    if (code == choice.currentFolder) {
      // Drawn as cut: dimmed, as a folder taken out of its place.
      item->setForeground(0, trvPastas_->palette().brush(QPalette::Disabled, QPalette::Text));
      QFont italic = item->font(0);
      italic.setItalic(true);
      item->setFont(0, italic);
      // This runs before the currentItemChanged connection is made, so updateOk is not called
      // here. The constructor calls it once after createWidgets instead.
      trvPastas_->setCurrentItem(item);
    }
  }

  btnOk_ = new QPushButton(tr(kOk), this);
  btnOk_->setObjectName(QStringLiteral("btnOk"));
  btnOk_->setDefault(true);
  btnCancela_ = new QPushButton(tr(kCancel), this);
  btnCancela_->setObjectName(QStringLiteral("btnCancela"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancela_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grpProcesso);
  layout->addWidget(lblMover);
  layout->addWidget(trvPastas_);
  layout->addLayout(buttons);

  connect(trvPastas_, &QTreeWidget::currentItemChanged, this, &TfrmMoveProc::updateOk);
  connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancela_, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<int> TfrmMoveProc::chosenFolder() const
{
  const QTreeWidgetItem* item = trvPastas_->currentItem();
  if (!item)
    return std::nullopt;
  // The code is read back from the item data stored at kCodeRole in createWidgets.
  return item->data(0, kCodeRole).toInt();
}

void TfrmMoveProc::updateOk() { btnOk_->setEnabled(trvPastas_->currentItem() != nullptr); }

}  // namespace workspace
