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
};

}  // namespace demo
