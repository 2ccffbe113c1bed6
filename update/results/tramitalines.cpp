#include "update/results/tramitalines.h"

#include "core/dates.h"

namespace update {

namespace {

const QString kNoTime = QStringLiteral("00:00");
const QString kContinuation = QStringLiteral("<br/>");

bool isSortableDate(const QString& s)
{
  if (s.size() != 8)
    return false;
  for (const QChar c : s)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

// The value after the first "=" (empty when there is none).
QString valueOf(const QString& line)
{
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.mid(eq + 1);
}

}  // namespace

QString TramitaLines::sortKey(const QString& date, const QString& time)
{
  const QString day = core::dmyToSortable(date.trimmed());
  if (!isSortableDate(day))
    return QString();
  const QString t = time.trimmed();
  return day + (t.isEmpty() ? kNoTime : t);
}

void TramitaLines::read(const QStringList& lines, const QString& referenceKey, const Sink& add)
{
  bool open = false;          // an entry is pending
  bool continuation = false;  // after an empty "Dt_"
  QString date, time, text;

  // Hands over the pending entry; false when it is older than the reference.
  const auto close = [&]() -> bool {
    if (!referenceKey.isEmpty() && sortKey(date, time) < referenceKey)
      return false;
    add(date, time, text);
    return true;
  };

  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("Dt_"))) {
      const QString value = valueOf(line).trimmed();
      if (value.isEmpty()) {
        continuation = true;
        continue;
      }
      if (open && !close())
        return;
      open = true;
      continuation = false;
      date = value;
      time.clear();
      text.clear();
    } else if (line.startsWith(QLatin1String("Hr_"))) {
      if (!continuation)
        time = valueOf(line);
    } else if (line.startsWith(QLatin1String("Txt_"))) {
      if (!open) {
        // Text before any date: an entry without a date.
        open = true;
        text = valueOf(line);
      } else if (continuation)
        text += kContinuation + valueOf(line);
      else
        text = valueOf(line);
    }
  }
  if (open)
    close();
}

QStringList TramitaLines::split(const QString& memo)
{
  QStringList lines = memo.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r'))
      line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

QString TramitaLines::join(const QStringList& lines)
{
  qsizetype size = 0;
  for (const QString& line : lines)
    size += line.size() + 2;
  QString memo;
  memo.reserve(size);
  for (const QString& line : lines) {
    memo += line;
    memo += QLatin1String("\r\n");
  }
  return memo;
}

}  // namespace update
