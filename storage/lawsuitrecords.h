// Lawsuit records (PROCESSO) and everything that points to a lawsuit:
// registering a lawsuit with its three memo headers, changing its key,
// moving it to another folder with its appointments, client associations,
// links and clippings, deleting it with its dependants, clearing its
// consulted data, and the OUTROS memo values other parts read.
//
// Every operation names the lawsuit it acts on and seeks it first; when it
// is not there the operation stops without writing anything. The windows
// call these operations; they never update the dependent tables themselves.
//
// Writes that fail cancel the edit of the record being written; dependent
// tables already changed are not rolled back, so the lawsuit itself is
// posted before its dependants are moved.
#pragma once

#include "storage/lawsuitid.h"
#include "storage/outrosmemo.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>

namespace storage {

class DataSet;
class TmodDados;

class LawsuitRecords {
  Q_DECLARE_TR_FUNCTIONS(LawsuitRecords)
public:
  // Keys of this many characters or more are refused.
  static constexpr int kKeyLimit = 100;

  explicit LawsuitRecords(TmodDados& dados) : d_(dados) {}

  // Registers a lawsuit: INICIOCOB today, not suspended, seen, the three
  // memos holding their headers. False after telling the user (key too
  // long, lawsuit already in the folder); other failures are logged and
  // raised as core::Error.
  bool insertLawsuit(int folder, int court, const QString& key);

  // The lawsuit of oldKey gets newKey (same folder and court): query message
  // "Processo ainda não consultado", memo headers rewritten, push
  // registration queued for removal, then its client associations, links,
  // appointments, documents folder and clippings follow. A newKey that
  // another lawsuit of the folder and court has already is refused.
  bool changeKey(int folder, int court, const QString& newKey, const QString& oldKey);

  // Moves the lawsuit to another folder with its appointments, client
  // associations, links and clippings. False after telling the user.
  bool moveLawsuit(const LawsuitId& lawsuit, int newFolder);

  // Deletes the lawsuit; its appointments and client associations go, its
  // account entries and clippings are released, its summons lose the key,
  // and its originating and derived lawsuits are linked to each other.
  bool deleteLawsuit(const LawsuitId& lawsuit);

  // Without movement for more than 3 years (the database summary's count
  // and "Otimizar banco"): not suspended, with a last movement, and whole
  // years (of 365.25 days) from the last movement to the last query above
  // 3; never queried counts as queried on 30/12/1899, so never idle.
  static bool isIdle(bool suspended, const QDate& lastMovement, const QDate& lastQuery);
  // Suspends every idle lawsuit, one post each (change-log origin and a log
  // line naming the lawsuit); returns how many were suspended.
  int suspendIdle();

  // Empties what the court query filled in (parties, lawyers, judges,
  // history, OUTROS, hearing, last query); the annotations keep their text.
  bool clearConsultedData(const LawsuitId& lawsuit);
  // The same on the PROCESSO record being edited, with its memo headers
  // made from the record's folder, court and key.
  static void clearConsultedFields(DataSet& processo);

  // ---- push unregistration ---------------------------------------------------
  // True for the ESTADOPUSH values of a lawsuit registered for push updates
  // ("2", "3" and "5").
  static bool isPushRegistered(const QString& pushState);
  // Queues the lawsuit's court and key in PUSHAUX so that its push
  // registration is removed; a lawsuit queued already is dropped silently.
  // A failed write is cancelled and raised.
  void queueForPushRemoval(int court, const QString& key);

  // OUTROS "MsgErro" = now + " --" + text (an empty text empties the line).
  bool setQueryMessage(const LawsuitId& lawsuit, const QString& text);
  // Lines relation + "=" + court + ":" + key (outrosmemo.h).
  QStringList relatedLawsuits(const LawsuitId& lawsuit, const OutrosMemo::CourtCodeOf& courtCodeOf);
  // OUTROS "_NumeroInternet".
  QString internetNumber(const LawsuitId& lawsuit);

  // ---- PROCESSO table events ------------------------------------------------
  // CHAVEPROC of the record being edited was changed from oldKey.
  void keyTyped(const QString& oldKey);
  // Before the current PROCESSO record is deleted; false abandons it.
  bool beforeDelete();

private:
  bool seekLawsuit(const LawsuitId& lawsuit);
  void moveRows(DataSet& ds, const LawsuitId& from, const LawsuitId& to, const QString& origin);
  void deleteRows(DataSet& ds, const QString& tag, const QString& keyPrefix);
  TmodDados& d_;
};

}  // namespace storage
