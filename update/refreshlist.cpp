// Walking the file server's list; comparing time stamps.
#include "update/refreshlist.h"

#include <QTimeZone>

namespace update {

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMddhhmmss");
constexpr qsizetype kStampLength = 14;
constexpr qint64 kToleranceSeconds = 3;

// Takes the text before the first LF, or the whole text when there is none, trimmed so a CR before
// the LF goes too.
QString lineOf(const QString& text)
{
  const qsizetype lf = text.indexOf(u'\n');
  return (lf < 0 ? text : text.left(lf)).trimmed();
}

// The first 8 characters are the date and the rest are the time, read as UTC; a bad part leaves
// the QDateTime invalid.
QDateTime parseStamp(const QString& stamp)
{
  return QDateTime(QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd")),
                   QTime::fromString(stamp.mid(8), QStringLiteral("hhmmss")), QTimeZone::utc());
}

}  // namespace

RefreshList::RefreshList(QString text) : text_(std::move(text))
{
  const qsizetype lf = text_.indexOf(u'\n');
  // Without any LF the first line stays empty, so next() ends at once and size_ stays 0; a blank
  // first line does the same even when entries follow.
  line_ = lf < 0 ? QString() : text_.left(lf).trimmed();
  if (!line_.isEmpty())
    for (const QString& l : text_.split(u'\n'))
      size_ += l.trimmed().isEmpty() ? 0 : 1;
}

std::optional<RefreshEntry> RefreshList::next()
{
  if (started_) {
    // The first call only marks the walk as started and reads the line the constructor found;
    // later calls cut text_ after its first LF and trim, which also skips blank lines between
    // entries.
    const qsizetype lf = text_.indexOf(u'\n');
    text_ = lf < 0 ? QString() : text_.mid(lf + 1).trimmed();
    line_ = lineOf(text_);
  }
  started_ = true;
  if (line_.isEmpty())
    return std::nullopt;
  const qsizetype eq = line_.indexOf(u'=');
  // A line without "=" becomes an entry with an empty name and the whole line as its stamp.
  if (eq < 0)
    return RefreshEntry{QString(), line_};
  return RefreshEntry{line_.left(eq).trimmed(), line_.mid(eq + 1).trimmed()};
}

bool RefreshList::isBareFileName(const QString& name)
{
  if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
    return false;
  for (QChar c : name) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'_' || c == u'-' || c == u'.';
    if (!plain)
      return false;
  }
  return true;
}

QString RefreshList::stampOf(const QDateTime& time) { return time.toTimeZone(QTimeZone::utc()).toString(kStampFormat); }

bool RefreshList::isCurrent(const QString& localStamp, const QString& serverStamp)
{
  if (localStamp.size() != kStampLength || serverStamp.size() != kStampLength)
    return false;
  const QDateTime local = parseStamp(localStamp);
  const QDateTime server = parseStamp(serverStamp);
  if (!local.isValid() || !server.isValid())
    return false;
  // Either direction counts: stamps 3 seconds apart are current, 4 apart are not.
  return qAbs(local.secsTo(server)) <= kToleranceSeconds;
}

QString RefreshList::listErrorText(const QString& message)
{
  // "URL" is tried before "http", and both are matched case-sensitively.
  for (const QLatin1String word : {QLatin1String("URL"), QLatin1String("http")}) {
    const qsizetype at = message.indexOf(word);
    if (at >= 0)
      return message.left(at).trimmed();
  }
  return message.trimmed();
}

}  // namespace update
