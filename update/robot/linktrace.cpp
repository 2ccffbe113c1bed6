/*
 * Keeps the trace in a list trimmed from the front to kMaxLines, and signals every added line and
 * every clear.
 */
#include "update/robot/linktrace.h"

namespace update {

void LinkTrace::append(const QString& line)
{
  lines_.append(line);
  if (lines_.size() > kMaxLines)
    lines_.remove(0, lines_.size() - kMaxLines);
  emit appended(line);
}

void LinkTrace::appendSent(const QString& line)
{
  if (showSent_)
    append(QStringLiteral("> ") + line);
}

void LinkTrace::clear()
{
  lines_.clear();
  emit cleared();
}

}  // namespace update
