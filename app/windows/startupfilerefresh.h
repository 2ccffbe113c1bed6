// StartupFileRefresh: the system files refreshed from our file server
// at start-up (the installation's file server, or our own when none
// is set), its status on the splash and its lines in the program log.
#pragma once

#include "app/principalservices.h"

#include <functional>

namespace core {
class TConfig;
}

namespace app {

class TfrmSplash;

class StartupFileRefresh : public SystemFilesLink {
public:
  // `log`: the program log's lines.
  StartupFileRefresh(core::TConfig& config, TfrmSplash& splash, std::function<void(const QString&)> log);

  bool refreshSystemFiles(const QString& programDir, QString* reason) override;

private:
  core::TConfig& config_;
  TfrmSplash& splash_;
  std::function<void(const QString&)> log_;
};

}  // namespace app
