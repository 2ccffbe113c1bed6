// Reading a court from its "orgao" element.
#include "catalogue/courtentry.h"

#include "catalogue/catalogueelement.h"

namespace catalogue {

namespace {

const QString kId = QStringLiteral("id");
const QString kName = QStringLiteral("nome");
const QString kShortName = QStringLiteral("nomeReduzido");
const QString kType = QStringLiteral("tipo");
const QString kWait = QStringLiteral("tempoEspera");
const QString kRoutine = QStringLiteral("rotina");
const QString kSegment = QStringLiteral("segmento");
const QString kTrib = QStringLiteral("trib");
const QString kHelp = QStringLiteral("ajuda");
const QString kSummons = QStringLiteral("intimacao");
const QString kHint = QStringLiteral("dica");
const QString kField = QStringLiteral("campo");
const QString kGazette = QStringLiteral("jornal");
const QString kAbbreviation = QStringLiteral("sigla");
const QString kExcludes = QStringLiteral("tituloNaoContem");
const QString kIncludes = QStringLiteral("tituloContem");

// Only direct children count, and with several the first one's text is taken. Returns nullopt only
// when there is none, so an empty element still gives a present, empty text.
std::optional<QString> childText(const CatalogueElement& e, const QString& name)
{
  const QList<const CatalogueElement*> found = e.childrenNamed(name);
  if (found.isEmpty())
    return std::nullopt;
  return found.first()->text();
}

}  // namespace

std::optional<int> CourtEntry::numberOf(const QString& id)
{
  // "T7" gives "7" and then 7; "T1234" gives "123"; "12" has no "T" and gives 12; "T" and "TX" are
  // not numbers and give nothing.
  const QString digits = id.startsWith(u'T') ? id.mid(1, 3) : id;
  bool ok = false;
  const int n = digits.toInt(&ok);
  if (!ok)
    return std::nullopt;
  return n;
}

int CourtEntry::waitTimeValue() const
{
  bool ok = false;
  // An absent attribute is the empty text, which does not parse, so the result is 0.
  const int n = waitTime.toInt(&ok);
  return ok ? n : 0;
}

bool CourtEntry::servedByRobot(bool testMode) const
{
  // The comparison is exact, so "RC" does not count.
  return routine == QLatin1String("rc") || (testMode && routine == QLatin1String("teste"));
}

const KeyField* CourtEntry::field(int number) const
{
  // A field whose number does not parse counts as 1 (see KeyField::numberValue), so it can answer
  // field(1).
  for (const KeyField& f : fields)
    if (f.numberValue() == number)
      return &f;
  return nullptr;
}

CourtEntry CourtEntry::fromElement(const CatalogueElement& orgao)
{
  CourtEntry c;
  c.id = orgao.attribute(kId);
  c.name = orgao.attribute(kName);
  c.shortName = orgao.attribute(kShortName);
  c.type = orgao.attribute(kType);
  c.waitTime = orgao.attribute(kWait);
  c.routine = orgao.attribute(kRoutine);
  c.segment = orgao.attribute(kSegment);
  c.trib = orgao.attribute(kTrib);
  // find searches the whole subtree depth first, so the first "ajuda" below the court in document
  // order is taken, even one nested inside another element.
  if (const CatalogueElement* help = orgao.find(kHelp))
    c.help = help->text();
  if (const CatalogueElement* summons = orgao.find(kSummons)) {
    c.hasSummons = true;
    c.summonsHint = summons->attribute(kHint);
  }
  // The key fields are the first "campo" anywhere below the court plus its later siblings with
  // that name; siblings with other names are skipped.
  if (const CatalogueElement* first = orgao.find(kField))
    for (const CatalogueElement* campo : first->withFollowingNamesakes())
      c.fields.append(KeyField::fromElement(*campo));
  // Unlike the lookups above, only direct children count here. A "jornal" without "sigla" gets an
  // empty abbreviation.
  for (const CatalogueElement* j : orgao.childrenNamed(kGazette)) {
    GazetteRule rule;
    rule.abbreviation = childText(*j, kAbbreviation).value_or(QString());
    rule.titleExcludes = childText(*j, kExcludes);
    rule.titleIncludes = childText(*j, kIncludes);
    c.gazettes.append(rule);
  }
  return c;
}

}  // namespace catalogue
