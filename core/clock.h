// The program's clock: what the main window, the database session, the
// program log, the update manager and the lawsuit page take as now. The
// program gives one (the system clock) to every module; tests give one they
// set.
#pragma once

#include <QDateTime>

#include <functional>

namespace core {

// The form the headless modules take: a function returning now.
using ClockFunction = std::function<QDateTime()>;

// The local time of the machine: the default of every ClockFunction member.
inline QDateTime localTime() { return QDateTime::currentDateTime(); }

class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;

  // This clock as a function for the modules that take one; the clock must
  // outlive them.
  ClockFunction function() const
  {
    return [this] { return now(); };
  }
};

class SystemClock final : public Clock {
public:
  QDateTime now() const override { return localTime(); }
};

}  // namespace core
