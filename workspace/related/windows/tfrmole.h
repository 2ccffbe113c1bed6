// TfrmOle ("Associação de documentos"): one lawsuit's documents folder as a
// sorted list of its subfolders and files. "Adicionar" links a chosen file
// into the folder, a double click on a file opens it through the opener the
// window is given, Del (on release) deletes the selected entries, and names
// are edited in place (F2, or a click on the selected entry). The work is
// DocumentsFolder's; the window only shows the folder again after it.
#pragma once

#include "workspace/related/documentsfolder.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListView;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QStatusBar;
class QUrl;

namespace core {
class Prompt;
}

namespace workspace {

class TfrmOle : public QDialog {
  Q_OBJECT

public:
  // Opens a document; false when it could not be opened. The program hands
  // in the desktop's "open".
  using Opener = std::function<bool(const QUrl&)>;

  TfrmOle(DocumentsFolder folder, core::Prompt& prompt, Opener opener, QWidget* parent = nullptr);

  // Opens the folder of `number` (making it when missing) and shows the
  // window modally over `parent`. False, after telling the user, when the
  // folder cannot be made; the window is then not shown.
  static bool run(const QString& programDir, const QString& number, core::Prompt& prompt, Opener opener,
                  QWidget* parent = nullptr);
  // The same for a folder inside the lawsuit's (the documents of a summons).
  static bool run(const QString& programDir, const QString& number, const QString& subfolder, core::Prompt& prompt,
                  Opener opener, QWidget* parent = nullptr);

protected:
  bool event(QEvent* e) override;                           // status tips go to the status bar
  bool eventFilter(QObject* watched, QEvent* e) override;  // Del on the list

private:
  void createActions();
  void createWidgets();

  void refresh();
  void addDocument();
  void openEntry(const QModelIndex& index);
  void deleteSelected();
  void renameEntry(QStandardItem* item);

  DocumentsFolder folder_;
  core::Prompt& prompt_;
  Opener opener_;

  QAction* actRetorna_ = nullptr;
  QAction* actAdicionar_ = nullptr;
  QLabel* lbChaveAtual_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QListView* view_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
};

}  // namespace workspace
