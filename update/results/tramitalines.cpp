#include "update/results/tramitalines.h"

namespace update {

namespace {

const QString kContinuation = QStringLiteral("<br/>");

// The digits of `s` from `at` on as a number; -1 when one is not a digit.
int digits(QStringView s, qsizetype at, qsizetype count)
{
  int value = 0;
  for (qsizetype i = at; i < at + count; ++i) {
    const char16_t c = s.at(i).unicode();
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// "hh:mm" or "h:mm" as hh * 100 + mm; 0 when it cannot be read.
int timeNumber(QStringView t)
{
  const qsizetype colon = t.indexOf(u':');
  if (colon < 1 || colon > 2 || t.size() < colon + 3)
    return 0;
  const int h = digits(t, 0, colon);
  const int m = digits(t, colon + 1, 2);
  return h < 0 || m < 0 || h > 23 || m > 59 ? 0 : h * 100 + m;
}

// Walks memo lines one at a time and hands over the entries.
class Walker {
public:
  Walker(qint64 reference, const TramitaLines::Sink& add) : reference_(reference), add_(add) {}

  // False once the read is over (an entry older than the reference, or the
  // sink had enough).
  bool feed(QStringView line)
  {
    if (line.startsWith(QLatin1String("Dt_"))) {
      const QStringView value = valueOf(line).trimmed();
      if (value.isEmpty()) {
        continuation_ = true;
        return true;
      }
      if (open_ && !close())
        return false;
      open_ = true;
      continuation_ = false;
      date_ = value;
      time_ = QStringView();
      text_.resize(0);
    } else if (line.startsWith(QLatin1String("Hr_"))) {
      if (!continuation_)
        time_ = valueOf(line);
    } else if (line.startsWith(QLatin1String("Txt_"))) {
      if (open_ && continuation_) {
        text_ += kContinuation;
        text_ += valueOf(line);
      } else {
        open_ = true;  // text before any date: an entry without a date
        text_.resize(0);
        text_ += valueOf(line);
      }
    }
    return true;
  }

  void finish()
  {
    if (open_)
      close();
  }

private:
  static QStringView valueOf(QStringView line)
  {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QStringView() : line.mid(eq + 1);
  }

  bool close()
  {
    if (reference_ != TramitaLines::kNoKey && TramitaLines::sortKey(date_, time_) < reference_)
      return false;
    return add_(date_, time_, text_);
  }

  const qint64 reference_;
  const TramitaLines::Sink& add_;
  bool open_ = false;
  bool continuation_ = false;  // after an empty "Dt_"
  QStringView date_, time_;  // into the lines being read
  QString text_;
};

}  // namespace

qint64 TramitaLines::sortKey(QStringView date, QStringView time)
{
  const QStringView d = date.trimmed();
  if (d.size() != 10)
    return kNoKey;
  const int day = digits(d, 0, 2);
  const int month = digits(d, 3, 2);
  const int year = digits(d, 6, 4);
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0)
    return kNoKey;
  return (qint64(year) * 10000 + month * 100 + day) * 10000 + timeNumber(time.trimmed());
}

void TramitaLines::read(const QStringList& lines, qint64 referenceKey, const Sink& add)
{
  Walker walker(referenceKey, add);
  for (const QString& line : lines)
    if (!walker.feed(line))
      return;
  walker.finish();
}

void TramitaLines::read(QStringView memo, qint64 referenceKey, const Sink& add)
{
  Walker walker(referenceKey, add);
  qsizetype start = 0;
  while (start < memo.size()) {
    qsizetype end = memo.indexOf(u'\n', start);
    if (end < 0)
      end = memo.size();
    QStringView line = memo.mid(start, end - start);
    if (line.endsWith(u'\r'))
      line.chop(1);
    if (!walker.feed(line))
      return;
    start = end + 1;
  }
  walker.finish();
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
