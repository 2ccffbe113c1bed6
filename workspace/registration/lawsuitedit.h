// LawsuitEdit: the "Alterar processo" command and the rules of its edit
// window (windows/tfrmalteraproc.h). The window shows one lawsuit of the
// current lawsuit's folder and court at a time and moves among them; the
// user changes the title, the key, the two parties' memos and the
// suspended flag, then confirms or cancels.
//
// The window holds the typed values; this class reads the record into
// Fields and writes changed fields back on confirm, so the table stays in
// browse state while the window is open (the tree may move it meanwhile).
//
// A new key runs the key-change rules of the lawsuit records: with the
// editing mark set, the user is asked whether the consulted data may go;
// Yes clears them and sets the re-keyed indicator, No abandons the edit.
// A lawsuit registered for push updates is unregistered when its key
// change is saved: its state becomes "0" in the same write and its key as
// saved before the change is queued in PUSHAUX.
//
// After the window: without a new key the page is refreshed; with one the
// tree is rebuilt and the lawsuit of the window's last key made current.
//
// Lifecycle: run() = prepare, open() (editing mark set), the window,
// close() (log, write origin, editing mark cleared), then the tree work.
#pragma once

#include "storage/lawsuitid.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace workspace {

class LawsuitTreeController;
struct TreeNode;

class LawsuitEdit {
  Q_DECLARE_TR_FUNCTIONS(LawsuitEdit)
public:
  // The record as the window shows it.
  struct Fields {
    QString title;          // NOME
    QString key;            // CHAVEPROC
    QString partyACaption;  // TITPARTEA
    QString partyA;         // PARTEA
    QString partyBCaption;  // TITPARTEB
    QString partyB;         // PARTEB
    QString hearing;        // DTPROXAUD + " " + HRPROXAUD (read-only)
    QString registered;     // INICIOCOB (read-only)
    QString lastQuery;      // DTULTCONS (read-only)
    bool suspended = false; // SUSPENSO
  };

  // Which navigator buttons are enabled.
  struct Navigator {
    bool first = false, prior = false, next = false, last = false;
    bool confirm = false, cancel = false;
  };

  // Shows the edit window modally for this session.
  using Window = std::function<void(LawsuitEdit&)>;

  LawsuitEdit(storage::TmodDados& dados, LawsuitTreeController& tree, core::Prompt& prompt);
  ~LawsuitEdit();
  LawsuitEdit(const LawsuitEdit&) = delete;
  LawsuitEdit& operator=(const LawsuitEdit&) = delete;

  // The page refresh after an edit without a new key; by default the tree's
  // selection handler for the current node.
  void setPageRefresh(std::function<void()> refresh) { pageRefresh_ = std::move(refresh); }

  // ---- the command (AlterarProcClick) -----------------------------------------
  // Edits the current lawsuit, or `selected` when there is no current node.
  // False when there was no lawsuit to edit.
  bool run(TreeNode* selected, const Window& window);

  // ---- the window's side ------------------------------------------------------
  // "Dados do Processo - Pasta " + folder name.
  QString title() const;
  // The court group's name (lblTribunal).
  const QString& courtLabel() const { return courtName_; }
  const Fields& fields() const { return fields_; }
  bool isEmpty() const { return records_.empty(); }
  bool isEditing() const { return editing_; }
  Navigator navigator() const;

  // On show: editing mark set, positioned on the lawsuit the window opened
  // with. Called by run(); public for windows shown on their own.
  void open(const storage::LawsuitId& lawsuit, const QString& courtName, const QString& folderName);
  // On close: log line, write origin, editing mark cleared.
  void close();

  // The user changed a value: the navigator switches to editing.
  void edited() { editing_ = !records_.empty(); }
  // Navigator moves (not while editing); the tree selects the lawsuit's node.
  bool first();
  bool prior();
  bool next();
  bool last();
  // "Confirma" with the values typed. True when written; false when the
  // key is taken, the user kept the old key, or the write failed (the
  // typed values are dropped and the stored ones shown again).
  bool confirm(const Fields& typed);
  // "Cancela": the stored values shown again.
  void cancel();
  // The window is about to close ("Retorna", Esc, its close box). With
  // unsaved changes the user is asked "Deseja salvar as alterações?": Sim
  // confirms the typed values, Não drops them, Cancelar keeps the window.
  // True when the window may close.
  bool leave(const Fields& typed);

private:
  bool moveTo(int position);
  bool load();
  bool saveKey(const QString& oldKey, const QString& newKey);
  void queuePushRemoval(const QString& key);
  void afterWindow();

  storage::TmodDados& d_;
  LawsuitTreeController& tree_;
  core::Prompt& prompt_;
  std::function<void()> pageRefresh_;

  storage::LawsuitId opening_;  // folder, court and number the window opened with
  QString courtName_;
  QString folderName_;
  std::vector<uint32_t> records_;  // the folder's lawsuits of the court, in key order
  int position_ = -1;
  Fields fields_;
  bool editing_ = false;
  bool opened_ = false;
};

}  // namespace workspace
