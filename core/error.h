// The one exception type that crosses layers: a ready-to-show Portuguese
// message plus a technical detail for the log. Windows catch it at the slot
// boundary and show both; automatic operations log both.
#pragma once

#include <QString>
#include <stdexcept>

namespace core {

class Error : public std::runtime_error {
public:
  explicit Error(QString message, QString detail = {})
      : std::runtime_error(message.toStdString()),
        message_(std::move(message)), detail_(std::move(detail)) {}

  const QString& message() const { return message_; }  // for the user
  const QString& detail() const { return detail_; }    // for the log

private:
  QString message_;
  QString detail_;
};

// What to tell the user about any exception: an Error's message, else the
// text of what().
inline QString errorMessage(const std::exception& e)
{
  if (const auto* error = dynamic_cast<const Error*>(&e))
    return error->message();
  return QString::fromUtf8(e.what());
}

}  // namespace core
