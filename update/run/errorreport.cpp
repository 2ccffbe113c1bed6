/*
 * Splits the report lines into blocks and packs them into POST bodies: whole blocks while they
 * fit, a too-long block line by line, and a line longer than `limit` cut to it.
 */
#include "update/run/errorreport.h"

namespace update {

QList<QByteArray> errorReportBodies(const QStringList& lines, int limit)
{
  // The blocks: runs of lines ended by an empty line.
  QList<QStringList> blocks;
  QStringList current;
  for (const QString& line : lines) {
    current << line;
    if (line.isEmpty()) {
      blocks << current;
      current.clear();
    }
  }
  // Lines after the last empty line still form a block, so nothing is dropped when the report
  // lacks a closing empty line.
  if (!current.isEmpty())
    blocks << current;

  QList<QByteArray> bodies;
  QString body;
  const auto flush = [&] {
    if (!body.isEmpty())
      bodies << body.toUtf8();
    body.clear();
  };
  const auto text = [](const QStringList& part) { return part.join(QLatin1String("\r\n")) + QLatin1String("\r\n"); };
  for (const QStringList& block : blocks) {
    const QString whole = text(block);
    // With limit 10, blocks of 6 and 6 characters: the first fills 6, the second would make 12, so
    // the first is flushed and the second starts a new body.
    if (body.size() + whole.size() <= limit) {
      body += whole;
      continue;
    }
    flush();
    if (whole.size() <= limit) {
      body = whole;
      continue;
    }
    for (const QString& line : block) {
      const QString one = line + QLatin1String("\r\n");
      if (body.size() + one.size() > limit)
        flush();
      // Cutting `one` to `limit` drops its "\r\n" when the line alone is too long.
      body += one.left(limit);
    }
  }
  flush();
  return bodies;
}

}  // namespace update
