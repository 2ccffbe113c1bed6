#include "update/results/courttext.h"

#include <QJsonObject>
#include <QTime>
#include <QUrl>

namespace update {

namespace {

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
