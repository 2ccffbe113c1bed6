// QueryTypeChange: the quick registration dialog in its change mode, for a
// lawsuit whose query under its stored type failed ("sugereChave:"). The
// court-suggestion service is asked for the number in the lawsuit's court;
// the lawsuit's own query type is left out of the answers; the dialog opens
// with the folder and number fixed and the court hidden, and its key (query
// type + "." + number) is the new stored number.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

namespace core {
class Prompt;
}

namespace workspace {

class QuickRegistration;

class QueryTypeChange {
  Q_DECLARE_TR_FUNCTIONS(QueryTypeChange)

public:
  // Shows the dialog modally; its result (QuickRegistration::kResult...).
  using Modal = std::function<int(QuickRegistration&)>;

  QueryTypeChange(QuickRegistration& registration, core::Prompt& prompt, Modal modal)
      : reg_(registration), prompt_(prompt), modal_(std::move(modal))
  {
  }

  // The new stored number for `storedNumber` of the court `courtShortName`
  // in `folder`; nullopt when the service offered nothing (the user was
  // told) or the dialog was cancelled.
  std::optional<QString> ask(const QString& folder, const QString& courtShortName, const QString& storedNumber);

private:
  QuickRegistration& reg_;
  core::Prompt& prompt_;
  Modal modal_;
};

}  // namespace workspace
