// Links between an originating lawsuit and its derived lawsuit (LINKS): a
// pair of rows, a "P" row on the originating lawsuit naming the derived one
// (CODPASTAL, CODTRIBL, CHAVEPROCL) and an "F" row on the derived lawsuit
// naming the originating one. A lawsuit has at most one of each (the unique
// PRIMARYKEY on lawsuit + PAIFILHO).
#pragma once

#include "storage/lawsuitid.h"

#include <QCoreApplication>

#include <optional>

namespace storage {

class TmodDados;

class LinkRecords {
  Q_DECLARE_TR_FUNCTIONS(LinkRecords)
public:
  explicit LinkRecords(TmodDados& dados) : d_(dados) {}

  // Writes both rows of a pair. Throws core::Error (a lawsuit that already
  // has a derived or an originating lawsuit is refused by the unique tag;
  // no half pair is left behind).
  void link(const LawsuitId& originating, const LawsuitId& derived);
  void linkDerived(const LawsuitId& lawsuit, const LawsuitId& derived) { link(lawsuit, derived); }
  void linkOriginating(const LawsuitId& lawsuit, const LawsuitId& originating) { link(originating, lawsuit); }

  std::optional<LawsuitId> derivedOf(const LawsuitId& lawsuit);
  std::optional<LawsuitId> originatingOf(const LawsuitId& lawsuit);

  // Removes the lawsuit's link to its derived (originating) lawsuit in both
  // directions. Throws core::Error "Falha na retirada do vínculo com processo
  // derivado. MSG: " (originário) + the reason.
  void unlinkDerived(const LawsuitId& lawsuit);
  void unlinkOriginating(const LawsuitId& lawsuit);

  // One half of a pair: the row of `owner` with `mark` ('P' or 'F') naming
  // `linked`, posted with the change log's `origin`. Throws xbase::Error (a
  // second row of one mark is refused by the unique tag); nothing stays
  // pending.
  void insertRow(const LawsuitId& owner, char mark, const LawsuitId& linked, const QString& origin);
  // Deletes the row of `owner` with `mark` when there is one.
  void removeRow(const LawsuitId& owner, char mark);
  // Whether following the `mark` rows from `start` (start's row, then the
  // row of the lawsuit it names, ...) reaches `target` (its key compared
  // ignoring case). A loop already in the data ends the walk.
  bool chainReaches(const LawsuitId& start, char mark, const LawsuitId& target);

  // The lawsuit's rows and the rows pointing to it follow it to a new
  // folder, court or key. A row whose other side is missing is logged
  // "Vínculos inconsistentes". Throws xbase::Error.
  void rekey(const LawsuitId& from, const LawsuitId& to);

  // Before a lawsuit is deleted: its links go, and when it had both an
  // originating and a derived lawsuit these two are linked directly.
  void removeFromChain(const LawsuitId& lawsuit);

private:
  std::optional<LawsuitId> other(const LawsuitId& lawsuit, char role);
  void unlink(const LawsuitId& lawsuit, char role);
  TmodDados& d_;
};

}  // namespace storage
