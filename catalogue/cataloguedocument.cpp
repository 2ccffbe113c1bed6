// Reading "orgaos.xml" into the element tree, and the walks over courts.
#include "catalogue/cataloguedocument.h"

#include "core/perlre.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

namespace catalogue {

namespace {

//: The court catalogue file could not be opened: path, system's reason.
const char* const kCannotOpen = QT_TRANSLATE_NOOP("CatalogueDocument", "Não foi possível abrir %1: %2");
//: The court catalogue is not well-formed XML: line, column, parser's reason.
const char* const kBadXml = QT_TRANSLATE_NOOP("CatalogueDocument", "XML inválido na linha %1, coluna %2: %3");

//: The court catalogue nests elements deeper than any catalogue does:
//: the limit, line.
const char* const kTooDeep =
    QT_TRANSLATE_NOOP("CatalogueDocument", "Catálogo de órgãos inválido: elementos aninhados além de %1 níveis (linha %2)");

// Far more than a catalogue needs (it has four levels); a file nested deeper
// is refused before the tree, whose walks and destruction recurse, grows.
constexpr int kMaxDepth = 64;

const QString kCourt = QStringLiteral("orgao");
const QString kId = QStringLiteral("id");

// True when the pattern matches anywhere in the subject; nothing when the
// pattern does not compile.
std::optional<bool> matches(const QString& pattern, const QString& subject)
{
  try {
    core::TPerlre re;
    re.setPattern(pattern);
    re.setSubject(subject);
    return re.findNext();
  } catch (const core::EPerlRe&) {
    return std::nullopt;
  }
}

}  // namespace

CatalogueDocument::CatalogueDocument() : root_(std::make_unique<CatalogueElement>()) {}

CatalogueDocument CatalogueDocument::read(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw CatalogueError(tr(kCannotOpen).arg(path, file.errorString()));
  return parse(file.readAll());
}

CatalogueDocument CatalogueDocument::parse(const QByteArray& xml)
{
  CatalogueDocument doc;
  QXmlStreamReader reader(xml);
  CatalogueElement* current = doc.root_.get();
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::StartElement: {
      if (++depth > kMaxDepth)
        throw CatalogueError(tr(kTooDeep).arg(kMaxDepth).arg(reader.lineNumber()));
      auto element = std::make_unique<CatalogueElement>();
      element->name_ = reader.name().toString();
      for (const QXmlStreamAttribute& a : reader.attributes())
        element->attributes_.append({a.qualifiedName().toString(), a.value().toString()});
      element->parent_ = current;
      current->children_.push_back(std::move(element));
      current = current->children_.back().get();
      break;
    }
    case QXmlStreamReader::EndElement:
      --depth;
      current->text_ = current->text_.trimmed();
      current = current->parent_;
      break;
    case QXmlStreamReader::Characters:
      current->text_ += reader.text();
      break;
    default:
      break;
    }
  }
  if (reader.hasError())
    throw CatalogueError(tr(kBadXml).arg(reader.lineNumber()).arg(reader.columnNumber()).arg(reader.errorString()));
  return doc;
}

QList<const CatalogueElement*> CatalogueDocument::courtElements() const
{
  const CatalogueElement* first = root_->find(kCourt);
  return first ? first->withFollowingSiblings() : QList<const CatalogueElement*>();
}

QList<CourtEntry> CatalogueDocument::courts() const
{
  QList<CourtEntry> out;
  for (const CatalogueElement* e : courtElements())
    out.append(CourtEntry::fromElement(*e));
  return out;
}

const CatalogueElement* CatalogueDocument::courtById(const QString& id) const
{
  for (const CatalogueElement* e : courtElements())
    if (e->attribute(kId) == id)
      return e;
  return nullptr;
}

QString CatalogueDocument::orgaoDoJornal(const QString& abbreviation, const QString& title) const
{
  for (const CatalogueElement* e : courtElements()) {
    const CourtEntry court = CourtEntry::fromElement(*e);
    for (const GazetteRule& rule : court.gazettes) {
      if (rule.abbreviation != abbreviation)
        continue;
      if (rule.titleExcludes) {
        if (matches(*rule.titleExcludes, title).value_or(true))
          continue;
      } else if (rule.titleIncludes) {
        if (!matches(*rule.titleIncludes, title).value_or(false))
          continue;
      }
      return court.shortName;
    }
  }
  return {};
}

}  // namespace catalogue
