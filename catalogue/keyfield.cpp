// Reading a key field from its "campo" element.
#include "catalogue/keyfield.h"

#include "catalogue/catalogueelement.h"

namespace catalogue {

namespace {

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("nome");
const QString kDepends = QStringLiteral("depende");
const QString kRef = QStringLiteral("ref");
const QString kOption = QStringLiteral("opcao");
const QString kValue = QStringLiteral("valor");
const QString kUrl = QStringLiteral("url");
const QString kEdit = QStringLiteral("edicao");
const QString kMask = QStringLiteral("mask");
const QString kMaximum = QStringLiteral("maximo");
const QString kMinimum = QStringLiteral("minimo");
const QString kContent = QStringLiteral("conteudo");

}  // namespace

QString KeyField::numberOf(const QString& fieldId)
{
  // Takes the two characters after the first "C": "T7C1" gives "1", "T7C12" gives "12", "T7C123"
  // gives "12"; an id with no "C" gives the empty text.
  const qsizetype c = fieldId.indexOf(u'C');
  return c < 0 ? QString() : fieldId.mid(c + 1, 2);
}

int KeyField::numberValue() const
{
  bool ok = false;
  // A number that does not parse, the empty one included, counts as field 1.
  const int n = number.toInt(&ok);
  return ok ? n : 1;
}

KeyField KeyField::fromElement(const CatalogueElement& campo)
{
  KeyField f;
  f.id = campo.attribute(kId);
  f.number = numberOf(f.id);
  f.name = campo.attribute(kName);

  // "depende" is found anywhere below the field, and its ref's field number is read the same way.
  // The text of every direct child, whatever its name, becomes one value, in order.
  if (const CatalogueElement* depends = campo.find(kDepends)) {
    KeyDependency d;
    d.ref = depends->attribute(kRef);
    d.fieldNumber = numberOf(d.ref);
    for (const auto& child : depends->children())
      d.values.append(child->text());
    f.dependsOn = d;
  }

  // The options are the first "opcao" below the field and its later siblings with that name.
  if (const CatalogueElement* first = campo.find(kOption)) {
    for (const CatalogueElement* o : first->withFollowingNamesakes()) {
      KeyOption option;
      option.value = o->attribute(kValue);
      option.label = o->text();
      // hasUrl tells an absent url from an empty one; CourtCatalogue builds URLs only for options
      // where it is set.
      option.hasUrl = o->hasAttribute(kUrl);
      // Every "#&" becomes "&": "a?x=1#&y=2" gives "a?x=1&y=2".
      option.url = o->attribute(kUrl).replace(QStringLiteral("#&"), QStringLiteral("&"));
      f.options.append(option);
    }
  }

  // "edicao" is found anywhere below the field. hasMask tells an absent mask from an empty one, as
  // hasUrl does for urls, and the limits and content stay text.
  if (const CatalogueElement* e = campo.find(kEdit)) {
    KeyEdit edit;
    edit.hasMask = e->hasAttribute(kMask);
    edit.mask = e->attribute(kMask);
    edit.maximum = e->attribute(kMaximum);
    edit.minimum = e->attribute(kMinimum);
    edit.content = e->attribute(kContent);
    f.edit = edit;
  }
  return f;
}

}  // namespace catalogue
