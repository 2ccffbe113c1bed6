// One field of a court's lawsuit key, as the catalogue describes it in a
// "campo" element:
//
//   <campo id="T7C2" nome="Número">             id = court id + "C" + field number
//     <depende ref="T7C1"><v>TJ</v><v>NJ</v></depende>
//                                               applies only when field 1's chosen
//                                               option value is one of these
//     <opcao valor="TJ" url="...">Processo</opcao>   a choice list, or...
//     <edicao mask="..." maximo="25" minimo="25" conteudo="numerico"/>
//                                               ...a free-text field
//   </campo>
//
// The lawsuit key is the values of the applicable fields in order, joined by
// "." and upper-cased; a choice contributes its option value.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {

class CatalogueElement;

struct KeyOption {
  QString value;  // "valor": the part stored in the key
  QString label;  // the element's text
  QString url;    // "url" with every "#&" read as "&"; empty when absent
  bool hasUrl = false;

  // How a choice list shows it: value + " - " + label.
  QString display() const { return value + QStringLiteral(" - ") + label; }
};

struct KeyEdit {
  QString mask;      // "mask": edit mask; empty when absent
  bool hasMask = false;
  QString maximum;   // "maximo", as written
  QString minimum;   // "minimo", as written
  QString content;   // "conteudo": "numerico" asks for digits, left-padded with "0"

  bool numeric() const { return content == QLatin1String("numerico"); }
};

struct KeyDependency {
  QString ref;           // "ref": id of the controlling field
  QString fieldNumber;   // the two characters after the first "C" of ref
  QStringList values;    // texts of the children: the controlling option values
};

struct KeyField {
  QString id;        // "T7C2"
  QString number;    // the 1 or 2 characters after the first "C" of the id
  QString name;      // "nome": the field's label
  std::optional<KeyDependency> dependsOn;
  QList<KeyOption> options;  // a choice list when not empty...
  std::optional<KeyEdit> edit;  // ...else a free-text field when present (else a bare label)

  // The field number as an integer; one that is not a number counts as 1.
  int numberValue() const;

  // Read from a "campo" element: "depende" and "edicao" are the first found
  // below the field; the options are the first "opcao" found below it and
  // its following "opcao" siblings.
  static KeyField fromElement(const CatalogueElement& campo);

  // The characters after the first "C" of a field id (at most two).
  static QString numberOf(const QString& fieldId);
};

}  // namespace catalogue
