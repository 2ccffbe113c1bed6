// The program's clock: what the main window, the database session and the
// update manager take as now. Given once by the program (the system clock);
// tests give one they set.
#pragma once

#include <QDateTime>

#include <functional>

namespace app {

class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;

  // This clock for the modules that take the clock as a function (the
  // session, the update manager); it must outlive them.
  std::function<QDateTime()> function() const
  {
    return [this] { return now(); };
  }
};

// The local time of the machine.
class SystemClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace app
