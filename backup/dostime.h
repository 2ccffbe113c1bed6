// The packed DOS date and time that the block header carries for each file:
//
//   BITS   DESCRIPTION
//   31-25  year - 1980
//   24-21  month, 1-12
//   20-16  day, 1-31
//   15-11  hour
//   10-5   minute
//   4-0    second / 2
//
// Local time, two-second resolution (odd seconds round down). Times before
// 1980 are stored as 1980-01-01 00:00:00, times after 2107 as the last
// second 2107 can hold.
#pragma once

#include <QDateTime>

#include <cstdint>

namespace backup {

uint32_t toDosDateTime(const QDateTime& when);
// Invalid for a value no real file time packs to (month 0, day 0, ...).
QDateTime fromDosDateTime(uint32_t packed);

}  // namespace backup
