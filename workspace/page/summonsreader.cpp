/*
 * Extracts the fields the lawsuit page shows from one summons JSON object. If the document is
 * unreadable, or its "data" date is missing or invalid, the item returns with only its hash set
 * and decoded left false.
 */
#include "workspace/page/summonsreader.h"

#include "core/dates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace workspace {

SummonsItem SummonsReader::read(const QString& hash, const QString& json)
{
  SummonsItem item;
  item.hash = hash;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    return item;
  const QJsonObject o = doc.object();
  item.when = core::isoToDateTime(o.value(QLatin1String("data")).toString());
  if (!item.when.isValid())
    return item;
  item.dateType = o.value(QLatin1String("tipoData")).toString();
  item.eventType = o.value(QLatin1String("tipoEvento")).toString();
  item.text = o.value(QLatin1String("texto")).toString();
  item.link = o.value(QLatin1String("link")).toString();
  const QJsonArray docs = o.value(QLatin1String("documentos")).toArray();
  item.hasDocuments = !docs.isEmpty();
  if (item.hasDocuments) {
    QString url = docs.first().toObject().value(QLatin1String("url")).toString();
    const qsizetype at = url.indexOf(QLatin1String("/intimacao/"));
    // Keeps only what follows "/intimacao/" (11 characters) and then turns slashes into
    // backslashes, so "x/intimacao/a/b.pdf" gives "a\b.pdf". Without that segment, the whole URL
    // is converted.
    if (at > 0)
      url = url.mid(at + 11);
    item.documentPath = url.replace(u'/', u'\\');
  }
  item.decoded = true;
  return item;
}

}  // namespace workspace
