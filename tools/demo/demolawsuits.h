// The sample lawsuits of the demo installation: a handful of folders and
// about fifty lawsuits on several courts of the sample catalogue, each with
// a valid unified (CNJ) number, parties and lawyers, and for some of them a
// procedural history, a next hearing, annotations, a query error, a
// suspension. Made from a fixed seed, so every demo is the same, with dates
// relative to the day it is made.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace demo {

struct DemoCourt {
  int code;            // the court's number in the catalogue
  const char* queryType;  // first part of the lawsuit key
  const char* segment;    // J of the CNJ number
  const char* tr;         // TR of the CNJ number
  bool robot;             // served by the robot in the sample catalogue (rotina "rc")
  const char* shortName;  // the catalogue's short name
};

struct HistoryEntry {
  QDate date;
  QString time;  // "hh:mm" or empty
  QString text;
};

struct DemoLawsuit {
  QString folder;     // folder name
  int court = 0;
  QString key;        // query type + "." + CNJ number
  QString cnj;        // the CNJ number alone
  QString name;       // NOME
  QString phase;      // FASE
  double value = 0;   // VALOR
  QString titleA, partyA, lawyerA;
  QString titleB, partyB, lawyerB;
  QString judge;      // RELATOR
  std::vector<HistoryEntry> history;  // newest first
  QDate hearing;      // invalid: none
  QString hearingTime;
  QString annotation;  // text below the header; empty: none
  QString queryError;  // a failed last query; empty: none
  QDate lastQuery;     // DTULTCONS
  bool seen = true;    // VISTO
  bool suspended = false;
};

class DemoLawsuits {
public:
  // The courts the demo uses (all in the sample catalogue).
  static const std::vector<DemoCourt>& courts();
  // The folder names, in creation order.
  static QStringList folders();
  // The lawsuits, with dates relative to `today`.
  static std::vector<DemoLawsuit> make(const QDate& today);
  // Links between them: (originating, derived) by their place in make()'s
  // list - a chain of three and a pair.
  static std::vector<std::pair<int, int>> links() { return {{0, 6}, {6, 12}, {3, 21}}; }
};

// The demo of a chosen number of lawsuits (pleitor-demo --lawsuits N), made
// one lawsuit at a time so that no more than one lives in memory. Lawsuit i
// depends on i alone (its folder, court and key also on N only through the
// number of folders; its dates on `today`), so a given N always gives the
// same installation.
//
//   folders    min(500, N / 20), at least min(N, 6): "Trabalhista 001",
//              "Cível - Cobranças 001", ... (the six kinds of the demo in turn);
//              each lawsuit goes into a folder drawn from its own random
//              sequence, on a court of its folder's kind
//   keys       query type + "." + CNJ number, every number different (the
//              sequence is a permutation of i), check digits right
//   history    20 to 1 000 entries: most lawsuits 20 to 80, one in ten 80 to
//              400, one in a hundred 400 to 1 000, and lawsuit 500 and every
//              thousandth after it (1 500, 2 500, ...) exactly 1 000
//   due        one lawsuit in ten (i mod 10 = 0) was last queried before
//              today and lies on a court the robot serves: an automatic update
//              of the day ("-CONSULTA") queries exactly those, through the
//              robot; every other lawsuit was queried today
//   also       a hearing in the coming weeks for i mod 6 = 1 (with its automatic
//              appointment), an annotation for i mod 5 = 2, a failed last query
//              for i mod 40 = 9, suspended for i mod 50 = 17, one in four of the
//              rest not seen
class ManyLawsuits {
public:
  static constexpr int kMaxFolders = 500;
  static constexpr int kMinHistory = 20;
  static constexpr int kMaxHistory = 1000;
  static constexpr int kDueEvery = 10;
  static constexpr int kMaxCount = 9999999;  // one CNJ sequence per lawsuit

  ManyLawsuits(int count, const QDate& today);

  int count() const { return count_; }
  // The folder names, in creation order.
  const QStringList& folders() const { return folders_; }
  // Lawsuit `index` (0 .. count - 1).
  DemoLawsuit lawsuit(int index) const;
  // True for the lawsuits an automatic update of the demo's day queries.
  static bool due(int index) { return index % kDueEvery == 0; }
  // The number of history entries of lawsuit `index`.
  static int historySize(int index);

private:
  int count_;
  QDate today_;
  QStringList folders_;
};

}  // namespace demo
