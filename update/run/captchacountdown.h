// The captcha window's countdown: 75 seconds, one step a second; in the
// last 10 the give-up button counts them down; at 0 the window gives up.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace update {

class CaptchaCountdown {
  Q_DECLARE_TR_FUNCTIONS(CaptchaCountdown)

public:
  static constexpr int kSeconds = 75;
  static constexpr int kShown = 10;

  explicit CaptchaCountdown(int seconds = kSeconds) : left_(seconds) {}

  // One second went by; true when the time is up.
  bool tick()
  {
    if (left_ > 0)
      --left_;
    return left_ == 0;
  }
  int left() const { return left_; }
  QString buttonText() const
  {
    return left_ <= kShown ? tr("Desistir >> %1").arg(left_) : tr("Desistir");
  }

private:
  int left_;
};

}  // namespace update
