// The plain structures the lawsuit page and the home page are built from.
// The data reader (pagedatareader) copies one lawsuit and what hangs on it
// out of the tables into a LawsuitPageData; the page builder turns it into
// HTML without touching the tables. Texts are as stored: the builder
// escapes plain text and cleans court HTML itself.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace workspace {

// One court movement: date "dd/mm/yyyy", time "hh:mm" or empty, court HTML.
struct Movement {
  QString date;
  QString time;
  QString html;
};

// A clipping linked to the lawsuit (RECORTE).
struct ClippingItem {
  QString code;         // CODRECORTE
  QDate date;           // DTPUB, or DTDIV when empty
  QString publication;  // PUBLICACAO: the publication JSON as received
};

// A summons linked to the lawsuit (INTIMACAO), decoded.
struct SummonsItem {
  QString hash;            // IDHASH
  bool decoded = false;    // the stored JSON could be read
  QDateTime when;          // event date
  QString dateType;        // "EXPEDICAO", "RECEPCAO", ...
  QString eventType;       // "INTIMACAO", "CITACAO", ...
  QString text;
  QString link;            // address in the court's system
  bool hasDocuments = false;
  QString documentPath;    // first document's address below "/intimacao/"
};

// An appointment of the lawsuit (AGENDA).
struct AppointmentItem {
  QString created;  // DTCRIACAO
  QDate date;       // DATA
  QString time;     // HORA
  QString text;     // COMPROMISS
  QDate concluded;  // DTCONCLUSO
};

// One party field (ParteA, ParteB, ParteC) with its title and lawyers.
struct PartyField {
  QString title;        // TITPARTEx
  QString names;        // PARTEx: names separated by CR LF
  QString lawyerTitle;  // TITADVPTEx
  QString lawyers;      // ADVPARTEx
};

// A related lawsuit from OUTROS: description and court code + ":" + number.
struct RelatedLawsuit {
  QString description;
  QString value;
  bool inTree = false;  // found in the tree under its court
};

struct ClientInfo {
  QString name;
  QString email;
};

struct LawsuitPageData {
  QString folderName;
  int folder = 0;
  int court = 0;
  QString number;              // CHAVEPROC as stored
  QString courtShortName;
  QString courtPageUrl;        // court's page for this lawsuit type; may be empty
  QString name;                // NOME
  QString phase;               // FASE
  std::array<PartyField, 3> parties;
  QString relator, revisor;
  QString relatedCode;         // PROCRELAC
  QDate nextHearing;
  QString nextHearingTime;
  QDate lastMovement;          // DTULTTRAM
  QDate lastQuery;             // DTULTCONS
  QString lastQueryTime;       // HRULTCONS
  bool suspended = false;
  QString error;               // ERRO
  QString errorMessage;        // MSGERRO
  QDateTime errorTime;         // DTERRO
  // OUTROS after its header; empty with outrosDamaged when the header is gone.
  QString outros;
  bool outrosDamaged = false;
  QString internetNumber;      // "_NumeroInternet"
  std::vector<RelatedLawsuit> related;
  bool treeHasSelection = true;
  bool hasDerived = false;
  bool hasOriginating = false;
  bool hasDocuments = false;
  bool hasAppointments = false;
  std::optional<ClientInfo> client;
  QString backMemory;          // "chave:" + folder + ";" + court + ";" + number, or empty
  // Annotations after their header line; notesDamaged when the header is gone.
  bool hasNotes = false;
  QString notes;
  bool notesDamaged = false;
  std::vector<Movement> movements;  // newest first
  std::vector<ClippingItem> clippings;
  std::vector<SummonsItem> summons;
  std::vector<AppointmentItem> appointments;
};

// How a page is built.
struct PageOptions {
  static constexpr int kHistoryLimit = 15;
  bool showAll = false;        // every history row, not the first 15
  QString theme;               // style sheet name; empty or "Padrão" = built in
  QDateTime now;
  // The search window's text, highlighted in the movements; with a period,
  // only in rows strictly between its two dates.
  struct Search {
    QString text;
    bool byPeriod = false;
    QDate from, to;
  };
  std::optional<Search> historySearch;
  std::optional<QString> notesSearch;
  // The damaged annotations are to be repaired: the page ends before them.
  bool stopBeforeNotes = false;
};

// What the home page shows.
struct HomePageData {
  bool insecure = false;            // certificates cannot be verified
  QString certificateHelpUrl;
  QString contactUrl;
  QString newVersionUrl;            // empty: no newer version
  QString notice;                   // HTML from the publication server
  int unlinkedClippings = -1;       // -1: no clippings account
  bool summonsOverdue = false;      // no summons search for more than 8 days
  QString person;                   // "minhaPessoa"
  int daysAhead = 5;
  QStringList appointments;         // lines of the upcoming appointments
};

}  // namespace workspace
