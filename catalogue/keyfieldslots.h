// The key-field model of the lawsuit registration window: seven slots that
// show a court's key fields, which fields apply as choices are made, and
// composing the lawsuit key from what was chosen and typed. The window
// binds slot N to its label, choice list and edit box (slot 1 has no edit
// box, so a court's first key field is always a choice list).
//
// Slot states:
//   free      label hidden; the next field to be shown takes the lowest free slot
//   choice    label and list shown, one item per option ("valor - label")
//   edit      label and edit box shown (slots 2-7)
//   label     label only (a field with neither options nor "edicao")
//
// Each list carries a tag: -1 for a list no later field depends on, k when
// a later field's "depende" names field k (the list in slot k controls it:
// changing it rebuilds the fields after it), the slot number after a clear.
#pragma once

#include "catalogue/courtentry.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace catalogue {

class KeyFieldSlots {
  Q_DECLARE_TR_FUNCTIONS(KeyFieldSlots)
public:
  static constexpr int kSlots = 7;

  struct Slot {
    bool labelShown = false;
    QString label;
    bool listShown = false;
    QStringList items;         // "valor - label"
    int selected = -1;         // index into items
    int tag = 0;
    bool editShown = false;
    QString text;              // the edit box's text
    std::optional<KeyEdit> edit;  // the "edicao" of the field shown in the edit box
  };

  struct Composition {
    QString key;     // upper-cased; empty on failure
    QString error;   // the message for the status line; empty on success
    int slot = 0;    // the edit box to focus on failure
  };

  KeyFieldSlots();

  // Shows a court: clears every slot, builds from field 1, then runs the
  // type change. False when the court cannot be shown (its first field
  // would need an edit box): the window says "O Órgão selecionado é
  // inválido ou está desativado." and the slots stay cleared.
  bool showCourt(const CourtEntry& court);
  const std::optional<CourtEntry>& court() const { return court_; }

  const Slot& slot(int n) const { return slots_.at(n - 1); }

  // The code chosen in slot 1 (its item's text before " - ", trimmed).
  QString typeCode() const { return chosenCode(1); }

  // Choosing an item: in slot 1 runs the type change (slots from 2 cleared
  // and built again from field 2); in slots 2-7, for a controlling list,
  // clears the slots after it and builds from field tag + 1.
  void choose(int slot, int index);
  // Selects the first slot-1 item that begins with `prefix` and runs the
  // type change; false when there is none.
  bool chooseType(const QString& prefix);
  void setText(int slot, const QString& text);

  // Slots 1 to 7 in order: a shown edit box gives its text (trimmed; with a
  // mask, laid out on it; without one, checked against "maximo", "minimo"
  // and "conteudo" and, when numeric, left-padded with "0" to "maximo"); else
  // a shown list gives its chosen code; else the slot gives nothing. Values
  // are joined by "." and the key upper-cased. Edit texts are written back
  // as checked. A limit that is missing or not an integer is not checked.
  Composition composeKey();

private:
  void clearFrom(int n);
  bool buildFrom(int fieldNumber);
  void typeChanged();
  QString chosenCode(int n) const;
  Slot& at(int n) { return slots_.at(n - 1); }

  std::array<Slot, kSlots> slots_;
  std::optional<CourtEntry> court_;
};

}  // namespace catalogue
