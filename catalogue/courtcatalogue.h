// The court catalogue as the program uses it: the lookup lists built from
// "orgaos.xml" in the program folder, and the lookups every module calls.
//
// Lists (built by reload(), replaced as a whole each time):
//   full names    entry i = "nome" of court "T" + i; entry 0 is empty; a
//                 number missing below the highest one is "(Inválido) T" + i
//   short names   the same with "nomeReduzido"
//   URLs          short name + "." + option value -> url, one per option
//                 with a "url" of each court's field court id + "C1"
//
// Names and URLs follow the lists; tempoEsperaOrgao() and orgaosRobot() read
// the file at each call, so a refreshed file counts for them at once.
//
// The object knows nothing of the user: the session's check with its backup
// copy and messages is CourtCatalogueLoader.
#pragma once

#include "catalogue/cataloguedocument.h"
#include "catalogue/courtentry.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {

class CourtCatalogue {
  Q_DECLARE_TR_FUNCTIONS(CourtCatalogue)
public:
  // `programDir`: where "orgaos.xml" lives (with or without a trailing "/").
  explicit CourtCatalogue(const QString& programDir);

  static QString fileName() { return QStringLiteral("orgaos.xml"); }
  const QString& filePath() const { return path_; }

  struct ReadResult {
    bool readable = true;  // false: missing file, bad XML or a court id that is not a number
    QString error;         // why, when not readable
    int courts = 0;        // entries of the full-name list after entry 0
  };
  // Reads the file and rebuilds the three lists. When reading fails the
  // lists built up to the failure are kept.
  ReadResult reload();
  // The lists a file would give, without touching this object's lists.
  static ReadResult check(const QString& path);

  const QStringList& fullNames() const { return fullNames_; }
  const QStringList& shortNames() const { return shortNames_; }
  const QList<QPair<QString, QString>>& urls() const { return urls_; }

  // Entry of the full-name list; a number outside the list gives the number
  // in decimal.
  QString nomeOrgao(int number) const;
  // Entry of the short-name list; outside the list the empty text.
  QString siglaOrgao(int number) const;
  // Index in the full-name list, else in the short-name list, else -1.
  int codigoOrgao(const QString& name) const;
  // The URL of short name + "." + option value; empty when there is none.
  QString urlOrgao(const QString& shortName, const QString& optionValue) const;
  // "tempoEspera" of court "T" + number, read from the file now; 0 when the
  // court, the attribute or the file is missing.
  int tempoEsperaOrgao(int number) const;
  // Read from the file now: the text after "T" of the id of every court the
  // robot serves ("rotina" "rc", or "teste" in test mode), in file order.
  QStringList orgaosRobot(bool testMode) const;
  // The court a gazette clipping belongs to (see CatalogueDocument), over
  // the file as last reloaded; empty before a successful read.
  QString orgaoDoJornal(const QString& abbreviation, const QString& title) const;

  // The file as last reloaded, read into values; empty before a successful read.
  QList<CourtEntry> courts() const;
  const CatalogueDocument* document() const { return document_ ? &*document_ : nullptr; }

private:
  struct Lists {
    QStringList fullNames{QString()};
    QStringList shortNames{QString()};
    QList<QPair<QString, QString>> urls;
  };
  static ReadResult build(const QString& path, Lists* lists, std::optional<CatalogueDocument>* document);
  std::optional<CatalogueDocument> readNow() const;

  QString path_;
  std::optional<CatalogueDocument> document_;
  QStringList fullNames_{QString()};
  QStringList shortNames_{QString()};
  QList<QPair<QString, QString>> urls_;
};

}  // namespace catalogue
