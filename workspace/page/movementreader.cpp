/*
 * Parses the TRAMITA memo line by line, holding at most one pending movement. close() trims that
 * movement and keeps it unless its text is empty or it repeats a kept movement exactly.
 */
#include "workspace/page/movementreader.h"

#include <QStringList>

#include <optional>

namespace workspace {

namespace {

bool startsWith(const QString& line, const char* name)
{
  return line.startsWith(QLatin1String(name), Qt::CaseInsensitive);
}

QString valueOf(const QString& line)
{
  const qsizetype eq = line.indexOf(u'=');
  return eq < 0 ? QString() : line.mid(eq + 1);
}

}  // namespace

std::vector<Movement> MovementReader::read(const QString& memo, int limit)
{
  std::vector<Movement> out;
  std::optional<Movement> pending;
  bool continuing = false;
  // Duplicates are compared on the trimmed date, time and text against every movement kept so far.
  auto close = [&] {
    if (!pending)
      return;
    Movement m{pending->date.trimmed(), pending->time.trimmed(), pending->html.trimmed()};
    pending.reset();
    if (m.html.isEmpty())
      return;
    for (const Movement& e : out)
      if (e.date == m.date && e.time == m.time && e.html == m.html)
        return;
    out.push_back(std::move(m));
  };
  const QStringList lines = memo.split(QStringLiteral("\r\n"));
  for (const QString& raw : lines) {
    // Once limit movements are kept, reading stops and the final close is skipped, so the pending
    // movement is dropped.
    if (limit >= 0 && int(out.size()) >= limit)
      break;
    const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
    if (startsWith(line, "Dt_")) {
      const QString date = valueOf(line).trimmed();
      if (date.isEmpty()) {
        continuing = true;
        continue;
      }
      close();
      continuing = false;
      pending = Movement{date, {}, {}};
    } else if (startsWith(line, "Hr_")) {
      // "Hr_" and "Txt_" lines that come before any dated movement are ignored.
      if (pending)
        pending->time = valueOf(line);
    } else if (startsWith(line, "Txt_")) {
      if (!pending)
        continue;
      // Without a preceding empty "Dt_", a second "Txt_" replaces the text rather than extending
      // it.
      if (continuing)
        pending->html += QStringLiteral("<br/>") + valueOf(line);
      else
        pending->html = valueOf(line);
    }
  }
  // With limit 16 and 16 kept, the open movement is discarded.
  if (limit < 0 || int(out.size()) < limit)
    close();
  return out;
}

}  // namespace workspace
