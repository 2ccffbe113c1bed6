/*
 * Shapes court texts for the lawsuit record through static helpers that share no state. Line
 * breaks become "<br>", and LINK metas become anchors around character ranges once their address
 * passes isWebAddress. Date and time texts are checked and rewritten into fixed formats. A failed
 * check gives back the text unchanged or an empty string.
 */
#include "update/results/courttext.h"

#include <QJsonObject>
#include <QTime>
#include <QUrl>

namespace update {

namespace {

// Requires a valid QUrl with an http or https scheme in any case and a non-empty host; "http:"
// alone and other schemes are refused.
bool isWebAddress(const QString& address)
{
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

}  // namespace

QString CourtText::oneLine(const QString& text)
{
  if (!text.contains(u'\r') && !text.contains(u'\n'))
    return text;
  QString out;
  out.reserve(text.size() + 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\r') {
      out += QLatin1String("<br>");
      // CR LF is consumed as one pair, so "a\r\nb" gives one "<br>", while "\n\r" gives two.
      if (i + 1 < text.size() && text.at(i + 1) == u'\n')
        ++i;
    } else if (c == u'\n') {
      out += QLatin1String("<br>");
    } else {
      out += c;
    }
  }
  return out;
}

QString CourtText::applyLinkMetas(const QString& text, const QJsonArray& metas)
{
  QString out = text;
  // Working back to front means that wrapping a later range does not move the positions of earlier
  // ones, as long as the later metas cover later text.
  for (qsizetype i = metas.size() - 1; i >= 0; --i) {
    const QJsonObject meta = metas.at(i).toObject();
    if (meta.value(QStringLiteral("tipoMeta")).toString().toUpper() != QLatin1String("LINK"))
      continue;
    const QString address = meta.value(QStringLiteral("valor")).toString().trimmed();
    if (!isWebAddress(address))
      continue;
    const qsizetype length = out.size();
    qsizetype first = meta.value(QStringLiteral("inicio")).toVariant().toLongLong();
    qsizetype last = meta.value(QStringLiteral("fim")).toVariant().toLongLong();
    // Clamping example: for a text of 10 characters with inicio 3 and fim 0, last becomes 10 and
    // characters 3 to 10 are wrapped, with out.mid(10) being empty.
    if (last <= 0 || last > length)
      last = length;
    if (first < 1)
      first = 1;
    if (first > last)
      continue;
    out = out.left(first - 1) + QLatin1String("<a href=\"") + address.toHtmlEscaped() + QLatin1String("\">") +
          out.mid(first - 1, last - first + 1) + QLatin1String("</a>") + out.mid(last);
  }
  return out;
}

QString CourtText::isoDate(QStringView iso)
{
  if (iso.size() < 10 || iso.at(4) != u'-' || iso.at(7) != u'-' || (iso.size() > 10 && iso.at(10) != u'T'))
    return QString();
  for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!iso.at(i).isDigit())
      return QString();
  const auto number = [&](qsizetype at, qsizetype count) {
    int v = 0;
    for (qsizetype i = at; i < at + count; ++i)
      v = v * 10 + iso.at(i).digitValue();
    return v;
  };
  if (!QDate::isValid(number(0, 4), number(5, 2), number(8, 2)))
    return QString();
  const QChar out[10] = {iso.at(8), iso.at(9), u'/', iso.at(5), iso.at(6), u'/', iso.at(0), iso.at(1), iso.at(2), iso.at(3)};
  return QString(out, 10);
}

QString CourtText::shortTime(const QString& text)
{
  const QString t = text.trimmed();
  for (const QString& format : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
    const QTime time = QTime::fromString(t, format);
    if (time.isValid())
      return time.toString(QStringLiteral("HH:mm"));
  }
  return QString();
}

QString CourtText::dateTime(const QDateTime& when) { return when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

QString CourtText::changeMoment(const QDateTime& when)
{
  return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace update
