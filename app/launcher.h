// The first steps of the program, before any window: one copy per user
// (a later copy hands its request to the first one and ends), then the
// configuration, whose shared settings file must be writable.
#pragma once

#include "app/singleinstance.h"

#include "core/config.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace core {
class Prompt;
}

namespace app {

class Launcher {
  Q_DECLARE_TR_FUNCTIONS(Launcher)
public:
  enum class Outcome {
    Proceed,          // this is the first copy and the configuration is ready
    SentToFirstCopy,  // another copy runs and got the request: end
    NoFirstCopy,      // "-FECHAR" with no copy running: end
    NotWritable,      // the shared settings file cannot be written: end
    Failed,           // no copy runs but the name could not be claimed: end
  };

  // `arguments` without the program name.
  Launcher(core::TConfig::Environment environment, QStringList arguments, core::Prompt& prompt,
           QString instanceName = SingleInstance::defaultName());
  ~Launcher();

  Outcome begin();

  // Valid after begin() returned Proceed.
  core::TConfig& config() { return *config_; }
  SingleInstance& instance() { return instance_; }
  const QStringList& arguments() const { return arguments_; }

private:
  core::TConfig::Environment environment_;
  QStringList arguments_;
  core::Prompt& prompt_;
  SingleInstance instance_;
  std::unique_ptr<core::TConfig> config_;
};

}  // namespace app
