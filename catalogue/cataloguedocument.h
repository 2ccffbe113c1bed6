// The court catalogue file "orgaos.xml" read into a tree (Qt's XML stream
// reader keeps document order; attribute values and texts stay text).
//
//   <orgaos>
//     <orgao id="T7" nome="Tribunal de Justiça de São Paulo" nomeReduzido="TJSP"
//            tipo="Estadual" tempoEspera="0" rotina="rc" segmento="8" trib="26">
//       <ajuda>ajuda/tjsp.html</ajuda>
//       <jornal><sigla>DJSP</sigla><tituloNaoContem>trabalho</tituloNaoContem></jornal>
//       <intimacao dica="oab"/>
//       <campo id="T7C1" nome="Tipo"> ... </campo>      (see keyfield.h)
//       <campo id="T7C2" nome="Número"> ... </campo>
//     </orgao>
//     <orgao id="T12" ...> ... </orgao>
//   </orgaos>
//
// The court elements are the first "orgao" found below the document and
// every following sibling, whatever its name: all courts must be siblings
// and nothing else may stand between or after them.
#pragma once

#include "catalogue/catalogueelement.h"
#include "catalogue/courtentry.h"

#include "core/error.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <memory>

namespace catalogue {

// The file is missing, unreadable or not well-formed XML.
class CatalogueError : public core::Error {
public:
  using core::Error::Error;
};

class CatalogueDocument {
  Q_DECLARE_TR_FUNCTIONS(CatalogueDocument)
public:
  // Throws CatalogueError.
  static CatalogueDocument read(const QString& path);
  static CatalogueDocument parse(const QByteArray& xml);

  // The document node: no name; its child is the top element.
  const CatalogueElement& root() const { return *root_; }

  QList<const CatalogueElement*> courtElements() const;
  // Every court element read into values, in file order.
  QList<CourtEntry> courts() const;
  // The court element whose "id" is exactly this text, or null.
  const CatalogueElement* courtById(const QString& id) const;

  // The short name of the court a gazette clipping belongs to, empty when
  // none: the first of the courts' direct "jornal" children, in file order,
  // whose "sigla" equals the abbreviation exactly and whose title test
  // passes: with "tituloNaoContem" the title must not match it, else with
  // "tituloContem" it must match, else any title passes. Patterns are
  // Perl-compatible, case-insensitive, searched anywhere in the title; a
  // rule whose pattern does not compile never applies.
  QString orgaoDoJornal(const QString& abbreviation, const QString& title) const;

private:
  CatalogueDocument();

  std::unique_ptr<CatalogueElement> root_;
};

}  // namespace catalogue
