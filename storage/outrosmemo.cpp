#include "storage/outrosmemo.h"

namespace storage {

namespace {

const QString kEol = QStringLiteral("\r\n");

// Lines without their ends; a trailing empty piece after the last CR LF is
// dropped.
QStringList splitLines(const QString& memo)
{
  QStringList lines = memo.split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r'))
      l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

bool lineHasKey(const QString& line, const QString& key)
{
  return line.size() > key.size() && line.at(key.size()) == u'=' &&
         line.startsWith(key, Qt::CaseInsensitive);
}

}  // namespace

QString OutrosMemo::value(const QString& memo, const QString& key)
{
  for (const QString& line : splitLines(memo))
    if (lineHasKey(line, key))
      return line.mid(key.size() + 1);
  return {};
}

QString OutrosMemo::withQueryMessage(const QString& memo, const QDateTime& when, const QString& text)
{
  const QString key = QStringLiteral("MsgErro");
  const QString full = key + u'=' + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                       QStringLiteral(" --") + text;
  QStringList lines = splitLines(memo);
  for (QString& line : lines) {
    if (lineHasKey(line, key)) {
      line = text.isEmpty() ? QString() : full;
      return lines.join(kEol) + kEol;
    }
  }
  lines.append(full);
  return lines.join(kEol) + kEol;
}

QStringList OutrosMemo::relatedLawsuits(const QString& memo, int ownCourt, const CourtCodeOf& courtCodeOf)
{
  QStringList out;
  for (int n = 1; n <= 11; ++n) {
    QString key = value(memo, QStringLiteral("_Chave_%1").arg(n));
    QString relation = value(memo, QStringLiteral("_Relac_%1").arg(n));
    if (key.isEmpty() && relation.isEmpty())
      break;
    const qsizetype colon = key.indexOf(u':', 1);
    if (colon > 0) {
      if (colon == 4 && courtCodeOf) {
        const QString code = courtCodeOf(key.left(4));
        if (!code.isEmpty())
          key = code + key.mid(4);
      }
    } else {
      key = QString::number(ownCourt) + u':' + key;
    }
    relation.replace(u'=', QStringLiteral("::"));
    out.append(relation + u'=' + key);
  }
  return out;
}

OutrosMemo::RelatedKey OutrosMemo::relatedKey(const QString& value, int ownCourt, const CourtCodeOf& courtCodeOf)
{
  const QString v = value.trimmed();
  const qsizetype colon = v.indexOf(u':');
  if (colon < 0)
    return {ownCourt, v};
  RelatedKey out;
  out.number = v.mid(colon + 1).trimmed();
  const QString court = v.left(colon).trimmed();
  bool isNumber = false;
  out.court = court.toInt(&isNumber);
  if (!isNumber)
    out.court = courtCodeOf && !court.isEmpty() ? courtCodeOf(court).toInt() : 0;
  return out;
}

}  // namespace storage
