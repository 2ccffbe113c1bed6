/*
 * Turns the OUTROS memo into title/value pairs by walking its lines with at most one open title at
 * a time.
 */
#include "workspace/page/otherinfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace workspace {

namespace {

// "T_12=Classe" -> "Classe"; "T_Classe" -> "Classe".
QString markerText(const QString& line)
{
  // A title written "T_Classe=x" keeps "Classe=x", since only a leading run of digits followed by
  // "=" is removed.
  static const QRegularExpression numbered(QStringLiteral("^[0-9]+="));
  QString rest = line.mid(2);
  const QRegularExpressionMatch m = numbered.match(rest);
  if (m.hasMatch())
    rest = rest.mid(m.capturedLength());
  return rest;
}

}  // namespace

std::vector<OtherInfo::Pair> OtherInfo::pairs(const QString& memoAfterHeader)
{
  std::vector<Pair> out;
  std::optional<QString> title;
  // Lines may end in CR LF, CR or LF.
  for (QString line : memoAfterHeader.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    if (line.size() < 2 || line.at(1) != u'_')
      continue;
    const QChar marker = line.at(0).toUpper();
    if (marker == u'T') {
      if (title)
        out.emplace_back(*title, QString());
      title = markerText(line);
    } else if (marker == u'D' && title) {
      out.emplace_back(*title, markerText(line));
      title.reset();
    }
  }
  // A title still open at the end becomes a pair with an empty value.
  if (title)
    out.emplace_back(*title, QString());
  return out;
}

}  // namespace workspace
