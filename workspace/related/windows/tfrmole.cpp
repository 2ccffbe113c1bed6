/*
 * Builds the documents dialog over a DocumentsFolder and keeps a QStandardItemModel in step with
 * it. Add, delete and rename go through the folder object, and then refresh() rebuilds the whole
 * list from entries(). Each item keeps the entry's absolute path under kPathRole, and opening,
 * deleting and renaming use that path; the shown text is only the file name. run() opens or makes
 * the folder first; when that throws, the message goes to the Prompt and the window is never
 * built.
 */
#include "workspace/related/windows/tfrmole.h"

#include "core/error.h"
#include "core/prompt.h"

#include <QAction>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace workspace {

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("TfrmOle", "Associação de documentos");
const char* const kRetorna = QT_TRANSLATE_NOOP("TfrmOle", "Retorna");
const char* const kAdicionar = QT_TRANSLATE_NOOP("TfrmOle", "Adicionar");
const char* const kAdicionarHint = QT_TRANSLATE_NOOP("TfrmOle", "Abre Documentos");
const char* const kChooseDocument = QT_TRANSLATE_NOOP("TfrmOle", "Selecione o documento associado à abrir");
const char* const kCaptionError = QT_TRANSLATE_NOOP("TfrmOle", "Erro");
const char* const kCannotOpen = QT_TRANSLATE_NOOP("TfrmOle", "Não foi possível abrir o documento");

// The entry's absolute path, kept on each item of the list.
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

TfrmOle::TfrmOle(DocumentsFolder folder, core::Prompt& prompt, Opener opener, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), prompt_(prompt), opener_(std::move(opener))
{
  // openEntry calls the opener without checking it, so an empty function is stopped here in debug
  // builds.
  Q_ASSERT(opener_);
  setObjectName(QStringLiteral("frmOle"));
  setWindowTitle(tr(kCaption));
  createActions();
  createWidgets();
  // refresh() needs model_, so it runs after createWidgets.
  refresh();
}

bool TfrmOle::run(const QString& programDir, const QString& number, core::Prompt& prompt, Opener opener,
                  QWidget* parent)
{
  // DocumentsFolder has only a private constructor and static open(), so it cannot be
  // default-built before the try; the optional holds it until open succeeds.
  std::optional<DocumentsFolder> folder;
  try {
    folder = DocumentsFolder::open(programDir, number);
  } catch (const core::Error& e) {
    prompt.error(tr(kCaptionError), e.message());
    return false;
  }
  TfrmOle window(std::move(*folder), prompt, std::move(opener), parent);
  // The dialog's result is not used. True only says that the folder could be opened and the window
  // was shown.
  window.exec();
  return true;
}

bool TfrmOle::run(const QString& programDir, const QString& number, const QString& subfolder, core::Prompt& prompt,
                  Opener opener, QWidget* parent)
{
  std::optional<DocumentsFolder> folder;
  try {
    folder = DocumentsFolder::open(programDir, number, subfolder);
  } catch (const core::Error& e) {
    prompt.error(tr(kCaptionError), e.message());
    return false;
  }
  TfrmOle window(std::move(*folder), prompt, std::move(opener), parent);
  window.exec();
  return true;
}

void TfrmOle::createActions()
{
  actRetorna_ = new QAction(style()->standardIcon(QStyle::SP_ArrowBack), tr(kRetorna), this);
  actRetorna_->setObjectName(QStringLiteral("actRetorna"));
  connect(actRetorna_, &QAction::triggered, this, &QDialog::reject);

  actAdicionar_ = new QAction(style()->standardIcon(QStyle::SP_FileIcon), tr(kAdicionar), this);
  actAdicionar_->setObjectName(QStringLiteral("actAdicionar"));
  actAdicionar_->setToolTip(tr(kAdicionarHint));
  actAdicionar_->setStatusTip(tr(kAdicionarHint));
  connect(actAdicionar_, &QAction::triggered, this, &TfrmOle::addDocument);
}

void TfrmOle::createWidgets()
{
  auto* layout = new QVBoxLayout(this);
  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar->addAction(actRetorna_);
  toolBar->addAction(actAdicionar_);
  // widgetForAction returns the button the toolbar made for each action, which exists only after
  // addAction.
  toolBar->widgetForAction(actRetorna_)->setObjectName(QStringLiteral("btnRetorna"));
  toolBar->widgetForAction(actAdicionar_)->setObjectName(QStringLiteral("btnAdicionar"));
  layout->setMenuBar(toolBar);

  lbChaveAtual_ = new QLabel(folder_.number(), this);
  lbChaveAtual_->setObjectName(QStringLiteral("lbChaveAtual"));
  layout->addWidget(lbChaveAtual_);

  model_ = new QStandardItemModel(this);
  view_ = new QListView(this);
  view_->setObjectName(QStringLiteral("ShellListView1"));
  view_->setModel(model_);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // An edit starts with F2 or with a click on an already selected item. Committing it changes the
  // item, which emits itemChanged and so calls renameEntry.
  view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // The filter sees Del on the list before the view handles it; see eventFilter.
  view_->installEventFilter(this);
  layout->addWidget(view_, 1);
  connect(view_, &QAbstractItemView::doubleClicked, this, &TfrmOle::openEntry);
  connect(model_, &QStandardItemModel::itemChanged, this, &TfrmOle::renameEntry);

  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  layout->addWidget(statusBar_);
  resize(560, 380);
}

void TfrmOle::refresh()
{
  const QFileIconProvider icons;
  // Items get their data before appendRow, while they are in no model, so filling the list emits
  // no itemChanged and starts no rename.
  model_->clear();
  for (const QFileInfo& entry : folder_.entries()) {
    auto* item = new QStandardItem(icons.icon(entry), entry.fileName());
    item->setData(entry.absoluteFilePath(), kPathRole);
    model_->appendRow(item);
  }
}

void TfrmOle::addDocument()
{
  const QString file = prompt_.chooseFile(tr(kChooseDocument), QString(), QString(), false);
  if (file.isEmpty())
    return;
  const QString link = folder_.add(file);
  refresh();
  // The new entry is found by comparing each item's stored absolute path with the path add()
  // returned. An empty result selects nothing, but the list is still reloaded.
  for (int row = 0; row < model_->rowCount(); ++row)
    if (!link.isEmpty() && model_->item(row)->data(kPathRole).toString() == link)
      view_->setCurrentIndex(model_->index(row, 0));
}

void TfrmOle::openEntry(const QModelIndex& index)
{
  const QFileInfo entry(index.data(kPathRole).toString());
  // Folders are not opened. Any other entry goes to the opener as a local-file URL, and a false
  // result is reported.
  if (!index.isValid() || entry.isDir())
    return;
  if (!opener_(QUrl::fromLocalFile(entry.absoluteFilePath())))
    prompt_.error(tr(kCaptionError), tr(kCannotOpen));
}

void TfrmOle::deleteSelected()
{
  QStringList entries;
  // The model has one column, so there is one index per selected entry.
  for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
    entries.append(index.data(kPathRole).toString());
  if (entries.isEmpty())
    return;
  // Entries that remove() leaves in place are not reported; the reload shows them again.
  folder_.remove(entries);
  refresh();
}

void TfrmOle::renameEntry(QStandardItem* item)
{
  const QString path = item->data(kPathRole).toString();
  // An edit that keeps the name as it was changes nothing on disk.
  if (item->text() == QFileInfo(path).fileName())
    return;
  // The stored absolute path names the entry. rename refuses separators, "." and "..", and names
  // already taken, and its result is not used here.
  folder_.rename(path, item->text());
  // Shown again once the edit is over: the new name in its place, or the
  // old one back when the rename was refused.
  QMetaObject::invokeMethod(this, &TfrmOle::refresh, Qt::QueuedConnection);
}

bool TfrmOle::event(QEvent* e)
{
  if (e->type() == QEvent::StatusTip) {
    // Status tips from the actions and child widgets reach the dialog here and go to its own
    // status bar; returning true ends the event.
    statusBar_->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QDialog::event(e);
}

bool TfrmOle::eventFilter(QObject* watched, QEvent* e)
{
  const auto* key = e->type() == QEvent::KeyRelease ? static_cast<QKeyEvent*>(e) : nullptr;
  // Only the release of a Del that is not auto-repeated deletes, so holding the key down deletes
  // once. Other keys and other objects get the usual handling.
  if (watched == view_ && key && key->key() == Qt::Key_Delete && !key->isAutoRepeat()) {
    deleteSelected();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace workspace
