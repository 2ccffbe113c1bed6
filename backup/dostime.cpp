/*
 * Converts between QDateTime and the packed DOS stamp, working in local time and clamping years
 * outside 1980 to 2107 to the nearest representable instant.
 */
#include "backup/dostime.h"

namespace backup {

uint32_t toDosDateTime(const QDateTime& when)
{
  const QDateTime local = when.toLocalTime();
  QDate d = local.date();
  QTime t = local.time();
  if (d.year() < 1980) {
    d = QDate(1980, 1, 1);
    t = QTime(0, 0);
  } else if (d.year() > 2107) {
    d = QDate(2107, 12, 31);
    t = QTime(23, 59, 58);
  }
  const uint32_t date = uint32_t((d.year() - 1980) << 9 | d.month() << 5 | d.day());
  // Seconds are halved by integer division, so 13:45:59 packs field 29 and reads back as 13:45:58.
  const uint32_t time = uint32_t(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
  return date << 16 | time;
}

QDateTime fromDosDateTime(uint32_t packed)
{
  const uint32_t date = packed >> 16;
  const uint32_t time = packed & 0xFFFF;
  const QDate d(int(date >> 9) + 1980, int(date >> 5 & 0x0F), int(date & 0x1F));
  const QTime t(int(time >> 11), int(time >> 5 & 0x3F), int(time & 0x1F) * 2);
  if (!d.isValid() || !t.isValid())
    return {};
  return QDateTime(d, t);
}

}  // namespace backup
