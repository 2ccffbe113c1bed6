// The lookup lists of the court catalogue and the lookups over them.
#include "catalogue/courtcatalogue.h"

#include <QCoreApplication>

#include <map>

namespace catalogue {

namespace {

//: Name-list entry for a court number the catalogue skips: the number follows.
const char* const kInvalid = QT_TRANSLATE_NOOP("CourtCatalogue", "(Inválido) T%1");
//: A court id of the catalogue is not a court number: the id.
const char* const kBadId = QT_TRANSLATE_NOOP("CourtCatalogue", "Código de órgão inválido: \"%1\"");

const QString kId = QStringLiteral("id");
const QString kShortName = QStringLiteral("nomeReduzido");
const QString kName = QStringLiteral("nome");
const QString kField = QStringLiteral("campo");
const QString kWait = QStringLiteral("tempoEspera");
const QString kFirstField = QStringLiteral("C1");

// Court numbers have at most three digits (the ids read only three after
// the "T"; this bounds the ones written without it).
constexpr int kHighestNumber = 999;

// "C:/prog" gives "C:/prog/"; "C:/prog/" stays as it is.
QString withSlash(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

}  // namespace

CourtCatalogue::CourtCatalogue(const QString& programDir) : path_(withSlash(programDir) + fileName()) {}

// Writes into `lists` and `document` as it goes, so after a throw they keep what was added before
// it. The URL pass ends before any id is checked, and the names gathered so far still produce the
// name lists.
CourtCatalogue::ReadResult CourtCatalogue::build(const QString& path, Lists* lists,
                                                 std::optional<CatalogueDocument>* document)
{
  ReadResult result;
  // Number -> (full name, short name). A number seen again, and number 0,
  // add nothing: the first court with a number wins.
  std::map<int, QPair<QString, QString>> names;
  try {
    // A missing or malformed file throws here, before anything is read, so the lists keep only
    // entry 0 and the count is 0.
    document->emplace(CatalogueDocument::read(path));
    const QList<const CatalogueElement*> courts = (*document)->courtElements();

    for (const CatalogueElement* court : courts) {
      const QString id = court->attribute(kId);
      const CatalogueElement* first = court->find(kField);
      if (!first)
        continue;
      // Only the field whose id is the court id + "C1" gives URLs: court "T7" takes field "T7C1".
      // The loop stops at the first such field. Each option that has a url becomes the key short
      // name + "." + option value.
      for (const CatalogueElement* field : first->withFollowingNamesakes()) {
        if (field->attribute(kId) != id + kFirstField)
          continue;
        for (const KeyOption& o : KeyField::fromElement(*field).options)
          if (o.hasUrl)
            lists->urls.append({court->attribute(kShortName) + u'.' + o.value, o.url});
        break;
      }
    }

    for (const CatalogueElement* court : courts) {
      const QString id = court->attribute(kId);
      const std::optional<int> n = CourtEntry::numberOf(id);
      // numberOf reads at most three digits after "T", so "T1234" reads 123; the 999 bound only
      // matters for ids written without "T", such as "1234". One bad id ends the whole read.
      if (!n || *n > kHighestNumber)
        throw CatalogueError(tr(kBadId).arg(id));
      // try_emplace keeps the first court with a number. Number 0 is skipped, so entry 0 stays
      // empty.
      if (*n > 0)
        names.try_emplace(*n, court->attribute(kName), court->attribute(kShortName));
    }
  } catch (const CatalogueError& e) {
    result.readable = false;
    result.error = e.message();
  }

  // Runs even after a failure, over the numbers gathered so far. Gaps are filled in both lists:
  // courts T1 and T3 give "", T1's name, "(Inválido) T2", T3's name.
  const int highest = names.empty() ? 0 : names.rbegin()->first;
  for (int i = 1; i <= highest; ++i) {
    const auto it = names.find(i);
    const QString invalid = tr(kInvalid).arg(i);
    lists->fullNames.append(it == names.end() ? invalid : it->second.first);
    lists->shortNames.append(it == names.end() ? invalid : it->second.second);
  }
  // The lists start with entry 0, which is not counted; a highest number of 3 gives 3.
  result.courts = static_cast<int>(lists->fullNames.size()) - 1;
  return result;
}

CourtCatalogue::ReadResult CourtCatalogue::reload()
{
  Lists lists;
  std::optional<CatalogueDocument> document;
  // build works on locals, and then all four members are replaced, also after a failure, when the
  // lists may be partial and the document empty.
  const ReadResult result = build(path_, &lists, &document);
  fullNames_ = std::move(lists.fullNames);
  shortNames_ = std::move(lists.shortNames);
  urls_ = std::move(lists.urls);
  document_ = std::move(document);
  return result;
}

CourtCatalogue::ReadResult CourtCatalogue::check(const QString& path)
{
  Lists lists;
  std::optional<CatalogueDocument> document;
  return build(path, &lists, &document);
}

QString CourtCatalogue::nomeOrgao(int number) const
{
  // Entry 0 is the empty text, so nomeOrgao(0) gives "" and not "0".
  return number >= 0 && number < fullNames_.size() ? fullNames_[number] : QString::number(number);
}

QString CourtCatalogue::siglaOrgao(int number) const
{
  return number >= 0 && number < shortNames_.size() ? shortNames_[number] : QString();
}

int CourtCatalogue::codigoOrgao(const QString& name) const
{
  // An empty name finds entry 0 and gives 0; a name in neither list gives -1.
  qsizetype at = fullNames_.indexOf(name);
  if (at < 0)
    at = shortNames_.indexOf(name);
  return static_cast<int>(at);
}

QString CourtCatalogue::urlOrgao(const QString& shortName, const QString& optionValue) const
{
  // Linear scan, so with duplicate keys the first URL appended wins.
  const QString key = shortName + u'.' + optionValue;
  for (const auto& [name, url] : urls_)
    if (name == key)
      return url;
  return {};
}

std::optional<CatalogueDocument> CourtCatalogue::readNow() const
{
  try {
    // Reads the file afresh at each call; a failed read gives no document instead of an error.
    return CatalogueDocument::read(path_);
  } catch (const CatalogueError&) {
    return std::nullopt;
  }
}

int CourtCatalogue::tempoEsperaOrgao(int number) const
{
  const std::optional<CatalogueDocument> doc = readNow();
  // The id is built as "T" + the decimal number and matched exactly, so a court written "T007" is
  // not found for 7.
  const CatalogueElement* court = doc ? doc->courtById(u'T' + QString::number(number)) : nullptr;
  if (!court)
    return 0;
  bool ok = false;
  const int wait = court->attribute(kWait).toInt(&ok);
  return ok ? wait : 0;
}

QStringList CourtCatalogue::orgaosRobot(bool testMode) const
{
  QStringList out;
  const std::optional<CatalogueDocument> doc = readNow();
  if (!doc)
    return out;
  for (const CatalogueElement* e : doc->courtElements()) {
    const CourtEntry court = CourtEntry::fromElement(*e);
    if (court.servedByRobot(testMode))
      out.append(court.id.startsWith(u'T') ? court.id.mid(1) : court.id);
  }
  return out;
}

QString CourtCatalogue::orgaoDoJornal(const QString& abbreviation, const QString& title) const
{
  // Uses the document from the last reload, not the file as it is now.
  return document_ ? document_->orgaoDoJornal(abbreviation, title) : QString();
}

QList<CourtEntry> CourtCatalogue::courts() const { return document_ ? document_->courts() : QList<CourtEntry>(); }

}  // namespace catalogue
