// The plug-in channel's view of the query plug-in host: per-court libraries
// ("trib" + court + ".so") and one host object per slot that runs one query
// at a time and reports its answer (and progress) back through handlers, on
// the user-interface thread.
#pragma once

#include "update/run/resultsink.h"

#include <QString>

#include <functional>
#include <memory>

namespace update {

class PluginHost {
public:
  using ResultHandler = std::function<void(const PluginAnswer&)>;
  using ProgressHandler = std::function<void(int percent)>;

  virtual ~PluginHost() = default;
  // Serves `court` from now on (its library is loaded).
  virtual void bind(int court, int waitSeconds) = 0;
  virtual int boundCourt() const = 0;
  // Starts the query of one lawsuit; the answer comes through the handler.
  virtual void start(int folder, const QString& key) = 0;
  // Stops the running query; its (failed) answer still comes back.
  virtual void abort() = 0;
};

class PluginLibraries {
public:
  virtual ~PluginLibraries() = default;

  static QString libraryName(int court) { return QStringLiteral("trib%1.so").arg(court); }

  // Loads the court's library (and logs it in); false when it cannot be used.
  virtual bool load(int court) = 0;
  // False when the library could not be released.
  virtual bool unload(int court) = 0;
  virtual std::unique_ptr<PluginHost> createHost(PluginHost::ResultHandler onResult,
                                                 PluginHost::ProgressHandler onProgress) = 0;
};

// The libraries while this program has no plug-in host: none can be loaded,
// so every plug-in court ends through the "cannot load" path.
class AbsentPluginLibraries : public PluginLibraries {
public:
  bool load(int) override { return false; }
  bool unload(int) override { return true; }
  std::unique_ptr<PluginHost> createHost(PluginHost::ResultHandler, PluginHost::ProgressHandler) override
  {
    return nullptr;
  }
};

}  // namespace update
