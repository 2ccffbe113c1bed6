// Which key fields show, and composing the lawsuit key.
#include "catalogue/keyfieldslots.h"

#include "core/maskrules.h"

#include <QCoreApplication>

namespace catalogue {

namespace {

//: A masked key field does not fit its mask: label, mask.
const char* const kMustMatchMask = QT_TRANSLATE_NOOP("KeyFieldSlots", "%1 deve ser da forma %2");
//: A key field is longer than allowed (one position): label, limit.
const char* const kAtMostOne = QT_TRANSLATE_NOOP("KeyFieldSlots", "%1 deve ter, no máximo, %2 posição.");
//: A key field is longer than allowed (several positions): label, limit.
const char* const kAtMostMany = QT_TRANSLATE_NOOP("KeyFieldSlots", "%1 deve ter, no máximo, %2 posições.");
//: A key field is shorter than allowed (one position): label, limit.
const char* const kAtLeastOne = QT_TRANSLATE_NOOP("KeyFieldSlots", "%1 deve ter, no mínimo, %2 posição.");
//: A key field is shorter than allowed (several positions): label, limit.
const char* const kAtLeastMany = QT_TRANSLATE_NOOP("KeyFieldSlots", "%1 deve ter, no mínimo, %2 posições.");
//: A numeric key field holds something else than digits: label.
const char* const kMustBeNumeric = QT_TRANSLATE_NOOP("KeyFieldSlots", "%1 deve ser numérico.");

// Separates an item's code from its label: chosenCode keeps only the text before the first " - ",
// so "TJ - Processo" gives "TJ".
const QString kSeparator = QStringLiteral(" - ");

// Yields nothing when QString::toInt rejects the text. A missing or non-numeric "maximo" or
// "minimo" then skips its check, and a dependency number that is not a number becomes 0 at the
// caller.
std::optional<int> integer(const QString& text)
{
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// Walks every character and fails on the first one that QChar::isDigit rejects.
bool allDigits(const QString& text)
{
  for (QChar c : text)
    if (!c.isDigit())
      return false;
  return true;
}

}  // namespace

// Clearing from slot 1 gives each slot its own number as tag and no selection. This is the same
// state that a refused court leaves behind.
KeyFieldSlots::KeyFieldSlots() { clearFrom(1); }

// Resets slots n to 7 to their defaults, then sets each tag to its slot number. For n = 8, as when
// slot 7 is chosen, the loop does nothing.
void KeyFieldSlots::clearFrom(int n)
{
  for (int i = n; i <= kSlots; ++i) {
    Slot& s = at(i);
    s = Slot();
    s.tag = i;
  }
}

// Gives empty text for a slot number outside 1-7 and for a slot whose selection is not a valid
// index into its items.
QString KeyFieldSlots::chosenCode(int n) const
{
  if (n < 1 || n > kSlots)
    return {};
  const Slot& s = slot(n);
  if (s.selected < 0 || s.selected >= s.items.size())
    return {};
  const QString& item = s.items[s.selected];
  // An item without the separator counts whole as its code.
  const qsizetype cut = item.indexOf(kSeparator);
  return (cut < 0 ? item : item.left(cut)).trimmed();
}

bool KeyFieldSlots::showCourt(const CourtEntry& court)
{
  // Clears before storing the new court, so nothing from the previous court's slots survives into
  // the build.
  clearFrom(1);
  court_ = court;
  // Building from field 1 fails only when a field with an edit box lands in slot 1. The slots
  // filled up to then are cleared again.
  if (!buildFrom(1)) {
    clearFrom(1);
    return false;
  }
  // Slot 1 now has item 0 selected, and fields 2 onward are rebuilt by the same path a later type
  // choice takes.
  typeChanged();
  return true;
}

// Starts at the first field whose number equals fieldNumber, in catalogue order, then places every
// later field that applies. If no field has that number, first reaches the end and nothing is
// built.
bool KeyFieldSlots::buildFrom(int fieldNumber)
{
  if (!court_)
    return true;
  const QList<KeyField>& fields = court_->fields;
  qsizetype first = 0;
  while (first < fields.size() && fields[first].numberValue() != fieldNumber)
    ++first;
  for (qsizetype f = first; f < fields.size(); ++f) {
    const KeyField& field = fields[f];
    int n = 1;
    // Each field takes the lowest slot whose label is hidden. After choose clears slots 4-7, for
    // example, the next field shown goes to slot 4.
    while (n <= kSlots && slot(n).labelShown)
      ++n;
    // Once all seven slots are taken, the remaining fields are not shown.
    if (n > kSlots)
      break;
    if (field.dependsOn) {
      // Reads the choice shown in slot k, where k is the controlling field's number. It also marks
      // that list with tag k, so choosing in it later rebuilds what follows. Example: T7C2 depends
      // on T7C1 with TJ and NJ; slot 1 shows "PJ - PJe", so the field is skipped and takes no
      // slot.
      const int k = integer(field.dependsOn->fieldNumber).value_or(0);
      const QString code = chosenCode(k);
      if (k >= 1 && k <= kSlots)
        at(k).tag = k;
      if (!field.dependsOn->values.contains(code))
        continue;
    }
    Slot& s = at(n);
    s.labelShown = true;
    s.label = field.name;
    if (!field.options.isEmpty()) {
      for (const KeyOption& o : field.options)
        s.items.append(o.display());
      // A new list starts with tag -1. A later dependent field turns it into k.
      s.tag = -1;
      s.listShown = true;
      s.selected = 0;
    } else if (field.edit) {
      // Only showCourt looks at this result; typeChanged and choose ignore it.
      if (n == 1)
        return false;  // slot 1 has no edit box
      s.edit = field.edit;
      s.editShown = true;
    }
  }
  return true;
}

void KeyFieldSlots::typeChanged()
{
  clearFrom(2);
  buildFrom(2);
}

// An index outside the items is ignored and leaves the selection unchanged.
void KeyFieldSlots::choose(int n, int index)
{
  Slot& s = at(n);
  if (index < 0 || index >= s.items.size())
    return;
  s.selected = index;
  if (n == 1) {
    typeChanged();
  } else if (s.tag != -1) {
    // Example: slot 3 holds a list tagged 3. Slots 4-7 are cleared and rebuilt from field 4. A
    // list tagged -1 controls nothing, so choosing in it rebuilds nothing.
    const int tag = s.tag;
    clearFrom(n + 1);
    buildFrom(tag + 1);
  }
}

bool KeyFieldSlots::chooseType(const QString& prefix)
{
  const QStringList& items = slot(1).items;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The prefix is compared against the whole item text "valor - label", and the first item that
    // matches wins.
    if (items[i].startsWith(prefix)) {
      at(1).selected = static_cast<int>(i);
      typeChanged();
      return true;
    }
  }
  return false;
}

void KeyFieldSlots::setText(int n, const QString& text) { at(n).text = text; }

// Stops at the first slot that fails and returns its message and slot number with an empty key.
// Texts already written back in earlier slots keep their new form.
KeyFieldSlots::Composition KeyFieldSlots::composeKey()
{
  Composition result;
  QString key;
  for (int n = 1; n <= kSlots; ++n) {
    Slot& s = at(n);
    QString value;
    if (s.editShown) {
      // The trimmed text is stored back, so the edit box shows exactly what was checked.
      s.text = s.text.trimmed();
      const KeyEdit edit = s.edit.value_or(KeyEdit());
      if (!edit.mask.isEmpty()) {
        const QString laidOut = core::maskrules::normalize(s.text, edit.mask);
        // An empty result from the mask layout counts as a mismatch.
        if (laidOut.isEmpty())
          return {QString(), tr(kMustMatchMask).arg(s.label, edit.mask), n};
        s.text = laidOut;
      } else {
        const std::optional<int> maximum = integer(edit.maximum);
        const std::optional<int> minimum = integer(edit.minimum);
        // Lengths count UTF-16 code units. Example: "maximo" 25 and a 26-character text give the
        // plural message with 25; only a limit of exactly 1 takes the singular message.
        if (maximum && s.text.size() > *maximum)
          return {QString(), tr(*maximum == 1 ? kAtMostOne : kAtMostMany).arg(s.label).arg(*maximum), n};
        if (minimum && s.text.size() < *minimum)
          return {QString(), tr(*minimum == 1 ? kAtLeastOne : kAtLeastMany).arg(s.label).arg(*minimum), n};
        if (edit.numeric()) {
          if (!allDigits(s.text))
            return {QString(), tr(kMustBeNumeric).arg(s.label), n};
          // The text is already known to be no longer than "maximo", so this only pads. Example:
          // "maximo" 25 and "123" give 22 zeros followed by "123".
          if (maximum)
            s.text = s.text.rightJustified(*maximum, u'0');
        }
      }
      value = s.text;
    } else if (s.listShown) {
      value = chosenCode(n);
    } else {
      continue;
    }
    // Example: a list code "NJ" and an edit text "0001" join as "NJ.0001".
    key = key.isEmpty() ? value : key + u'.' + value;
  }
  // Upper-casing happens once, at the end, so lower-case letters from options or typed text end up
  // upper-case in the key.
  result.key = key.toUpper();
  return result;
}

}  // namespace catalogue
