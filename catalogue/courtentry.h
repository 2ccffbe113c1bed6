// One court of the catalogue, an "orgao" element, read into plain values:
// what the registration window, the tree, the update run and the push
// program need to know about it. The reading rules are the catalogue's (see
// catalogueelement.h): "ajuda", "intimacao" and the first "campo" are found
// below the court, the key fields are that "campo" and its following "campo"
// siblings, and the gazette rules are the court's direct "jornal" children.
#pragma once

#include "catalogue/keyfield.h"

#include <QList>
#include <QString>

#include <optional>

namespace catalogue {

class CatalogueElement;

// Maps gazette clippings to the court: a clipping of gazette "sigla" whose
// title passes the pattern test belongs to it.
struct GazetteRule {
  QString abbreviation;    // "sigla"
  std::optional<QString> titleExcludes;  // "tituloNaoContem": a title matching it is not this court's
  std::optional<QString> titleIncludes;  // "tituloContem": only a title matching it is
};

struct CourtEntry {
  QString id;          // "T7"
  QString name;        // "nome"
  QString shortName;   // "nomeReduzido"
  QString type;        // "tipo"
  QString waitTime;    // "tempoEspera", as written
  QString routine;     // "rotina": "rc" robot, "teste" robot in test mode
  QString segment;     // "segmento": digit J of the unified lawsuit number
  QString trib;        // "trib": digits TR of the unified lawsuit number
  QString help;        // text of "ajuda": help page, relative to the program folder
  bool hasSummons = false;   // an "intimacao" element below the court
  QString summonsHint;       // its "dica" attribute
  QList<KeyField> fields;
  QList<GazetteRule> gazettes;

  // The court number of an id: the up to three characters after a leading
  // "T" (or the whole id without one) as an integer; nothing when that is
  // not a number.
  static std::optional<int> numberOf(const QString& id);
  std::optional<int> number() const { return numberOf(id); }
  // "tempoEspera" as an integer; 0 when absent or not a number.
  int waitTimeValue() const;
  // Whether the robot serves the court: "rotina" is "rc", or "teste" in test mode.
  bool servedByRobot(bool testMode) const;
  // The first key field with that number, or null.
  const KeyField* field(int number) const;

  static CourtEntry fromElement(const CatalogueElement& orgao);
};

}  // namespace catalogue
