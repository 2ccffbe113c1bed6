// LawsuitPageBuilder: a lawsuit's page (MontaPaginaProcesso) from a plain
// LawsuitPageData, without touching any table: head, folder line, header
// with title, court page link and icons, suggestions, error, last update,
// suspension, next hearing, client, parties, phase, other information and
// related lawsuits, the history table and the annotations.
//
// Untrusted text: every plain text from the tables (names, parties,
// lawyers, titles, errors, annotations, appointment texts, client data) is
// escaped; court HTML (movement texts, other information) goes through the
// HtmlCleaner. The page's command links ("fase:", "cliente:", ...) are
// written here only, with their variable parts escaped, so no stored text
// can add one.
#pragma once

#include "workspace/page/pagedata.h"

#include <QStringList>

namespace workspace {

struct BuiltPage {
  QStringList lines;     // the page buffer
  QString situation;     // value of the other-information title "Situação"
  bool highlighted = false;  // the page holds the anchor "destaque"

  QString html() const { return lines.join(u'\n'); }
};

class LawsuitPageBuilder {
public:
  static BuiltPage build(const LawsuitPageData& data, const PageOptions& options);

  // "Houve uma falha ..." is not the builder's; these are the other parts a
  // caller may want on its own.
  static QString queryType(const QString& number);  // before the first "."
  static QString bareNumber(const QString& number);  // after the first "."
};

}  // namespace workspace
