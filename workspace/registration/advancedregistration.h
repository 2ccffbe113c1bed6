// AdvancedRegistration: the rules of the advanced lawsuit registration
// window (TfrmCadastraProc), apart from any widget. The key is composed
// field by field as the court catalogue describes the court's lawsuit key
// (update/keyfieldslots.h), with the court's help page beside the fields.
//
// State:
//   catalogue      the window's own parsed copy of program folder + "orgaos.xml",
//                  read at creation and again on reloadCatalogue()
//   folders        the data module's folder names; one selected or none
//   filters        "TODOS", then each court "tipo" once, in file order
//   courts         the courts the filter lets through, sorted by name
//   slots          the seven key-field slots of the selected court
//   help address   the page the help browser shows (a local path, maybe
//                  with "#" + anchor)
//   status line    text, colour, shown; hidden again when the 4000 ms timer fires
//   pending ids    clipping ids (";"-separated) to link to the next lawsuit
//                  registered; forgotten by prepare() and reloadCatalogue()
//
// The window shows this state after every change() and forwards what the
// user does: the selection methods below are the list change handlers, and
// helpNavigated() is the help browser's own navigation (a link followed in
// the page), which chooses the type named by the anchor.
//
// Ties: the tree (TreeModel) the window registers into; the new node is
// selected through selectNodeRequested when the window closes after
// linking clippings.
#pragma once

#include "catalogue/cataloguedocument.h"
#include "catalogue/courtentry.h"
#include "catalogue/keyfieldslots.h"
// Complete, so that the node in selectNodeRequested is a known meta type
// for queued connections and signal spies.
#include "workspace/tree/treenode.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace storage {
class TmodDados;
struct LawsuitId;
}  // namespace storage

namespace workspace {

class TreeModel;

class AdvancedRegistration : public QObject {
  Q_OBJECT

public:
  static constexpr int kSlots = catalogue::KeyFieldSlots::kSlots;
  static constexpr int kStatusMs = 4000;
  static constexpr int kEditMaxLength = 90;

  static QColor errorColour() { return QColor(255, 255, 0); }
  static QColor registeredColour() { return QColor(204, 255, 204); }
  static QString allFilter() { return QStringLiteral("TODOS"); }

  // Where the window puts the focus after an action.
  enum class Focus { None, Folder, Court, Type, Edit, Ok };

  enum class OkResult {
    Refused,     // nothing saved; the status line says why
    Registered,  // saved; the window stays open for the next one
    Linked,      // saved and the pending clippings linked: close with OK
  };

  struct Status {
    QString text;
    QColor colour;
    bool shown = false;
  };

  // Folder names of the data module; throws (core::Error or the engine's
  // error) when the table cannot be read.
  using FolderListing = std::function<QStringList()>;

  // Reads the catalogue of `programDir` at once.
  AdvancedRegistration(storage::TmodDados& dados, const QString& programDir, QObject* parent = nullptr);
  ~AdvancedRegistration() override;

  // The tree new lawsuits go into (not owned); set before the window is shown.
  void setTree(TreeModel* tree) { tree_ = tree; }
  // Replaces the folder listing (the PASTA table in its working order).
  void setFolderListing(FolderListing listing) { listing_ = std::move(listing); }

  // ---- catalogue -------------------------------------------------------------
  // Parses the file again, selects "TODOS", rebuilds the court list and
  // forgets the pending clipping ids.
  void reloadCatalogue();
  // Why the last read failed; empty after a good one.
  const QString& catalogueError() const { return catalogueError_; }
  // The court short name a gazette clipping belongs to, over this window's
  // copy of the catalogue; empty when none.
  QString orgaoDoJornal(const QString& abbreviation, const QString& title) const;

  // ---- what the window shows -----------------------------------------------
  const QStringList& folders() const { return folders_; }
  int folderIndex() const { return folderIndex_; }
  QString folderName() const;
  const QStringList& filters() const { return filters_; }
  int filterIndex() const { return filterIndex_; }
  const QList<catalogue::CourtEntry>& courts() const { return courts_; }
  QStringList courtNames() const;
  int courtIndex() const { return courtIndex_; }
  const catalogue::CourtEntry* court() const;
  // The filter, the court list and their label show only with a folder.
  bool courtListShown() const { return courtListShown_; }
  const catalogue::KeyFieldSlots& keySlots() const { return slots_; }
  const QString& helpAddress() const { return helpAddress_; }
  const Status& status() const { return status_; }
  bool statusTimerActive() const { return timer_.isActive(); }
  Focus focus() const { return focus_; }
  int focusSlot() const { return focusSlot_; }
  const QString& pendingClippings() const { return pending_; }
  // The key last composed by OK.
  const QString& lastKey() const { return lastKey_; }

  // ---- user actions ----------------------------------------------------------
  // Reads the folder listing again (nothing selected afterwards); a failure
  // says "Falha na busca das pastas. Msg: " + message and gives false.
  bool reloadFolders();
  void selectFolder(int index);
  void selectFilter(int index);
  void selectCourt(int index);
  // Slot 1: the type change; slots 2-7: a controlling list rebuilds the
  // fields after it.
  void chooseOption(int slot, int index);
  void setEditText(int slot, const QString& text);
  // The help browser went to `address` by itself: an anchor selects the
  // first type whose first two characters are the anchor's, upper-cased.
  void helpNavigated(const QString& address);
  OkResult ok();
  // The status timer fired: the status line empties and hides.
  void statusTimeout();

  // ---- what callers ask ------------------------------------------------------
  // Filter "TODOS", pending ids forgotten, folders read again, the folder and
  // court of these exact names selected (no match leaves the selection), the
  // court and folder changes run; a given type selects the first type item
  // beginning with it. False when anything failed.
  bool prepare(const QString& folder, const QString& courtName, const QString& type);
  // A number the caller already has: the first folder when none is
  // selected; a unified number (20 digits) selects its court by segment and
  // court digits, the first type, and goes formatted into edit box 2; a
  // shorter one selects the court by its short name.
  void prefill(const QString& number, const QString& courtShortName);
  // The number the user typed in the quick dialog goes into the first edit
  // box of the prepared court and type; nothing else changes.
  void carryNumber(const QString& number);
  void setPendingClippings(const QString& ids) { pending_ = ids; }

signals:
  // Something the window shows changed.
  void changed();
  // The node of the lawsuit just registered, to be selected in the tree.
  void selectNodeRequested(workspace::TreeNode* node);

private:
  OkResult registerLawsuit();
  OkResult refuse(const QString& text, Focus focus, int slot = 0);
  bool linkPending(const storage::LawsuitId& lawsuit);
  void buildCourtList();
  void folderChanged();
  void courtChanged();
  void typeChanged(bool byBrowser);
  void setStatus(const QString& text, const QColor& colour);
  void setFocus(Focus focus, int slot = 0);
  void focusFirstEdit();
  int findCourt(const std::function<bool(const catalogue::CourtEntry&)>& match) const;
  QString folderOfNode(const TreeNode* node) const;
  QStringList readFolders();

  storage::TmodDados& d_;
  QString programDir_;
  TreeModel* tree_ = nullptr;
  FolderListing listing_;

  std::optional<catalogue::CatalogueDocument> catalogue_;
  QString catalogueError_;

  QStringList folders_;
  int folderIndex_ = -1;
  QStringList filters_;
  int filterIndex_ = 0;
  QList<catalogue::CourtEntry> courts_;
  int courtIndex_ = -1;
  bool courtListShown_ = false;
  catalogue::KeyFieldSlots slots_;
  QString helpAddress_;

  Status status_;
  QTimer timer_;
  Focus focus_ = Focus::None;
  int focusSlot_ = 0;
  QString pending_;
  QString lastKey_;
};

}  // namespace workspace
