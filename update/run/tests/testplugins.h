// Plug-in libraries and hosts for the tests, scripted by court: which
// libraries exist and what each lawsuit answers. A host answers only when
// the test says so, so the test sees what runs at once.
#pragma once

#include "update/run/pluginhost.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace update::test {

class TestLibraries : public PluginLibraries {
public:
  struct Host : PluginHost {
    TestLibraries* owner = nullptr;
    ResultHandler onResult;
    int court = 0;
    QString running;
    void bind(int c, int) override { court = c; }
    int boundCourt() const override { return court; }
    void start(int folder, const QString& key) override
    {
      running = key;
      owner->started << QStringLiteral("%1:").arg(court) + key;
    }
    void abort() override
    {
      owner->aborted << running;
      onResult(PluginAnswer{3, QStringLiteral("Pesquisa interrompida"), {}, {}, {}});
    }
  };

  QSet<int> missing;
  QSet<int> unloadFails;
  QStringList started;
  QStringList aborted;
  QList<int> loaded;
  QList<int> unloaded;
  QList<Host*> hosts;

  bool load(int court) override
  {
    if (missing.contains(court))
      return false;
    loaded << court;
    return true;
  }
  bool unload(int court) override
  {
    unloaded << court;
    return !unloadFails.contains(court);
  }
  std::unique_ptr<PluginHost> createHost(PluginHost::ResultHandler onResult, PluginHost::ProgressHandler) override
  {
    auto host = std::make_unique<Host>();
    host->owner = this;
    host->onResult = std::move(onResult);
    hosts << host.get();
    return host;
  }
  // Answers the query running on the host that runs `key`.
  void answer(const QString& key, int status, const QString& message = QStringLiteral("ok"))
  {
    for (Host* h : hosts) {
      if (h->running == key) {
        h->running.clear();
        h->onResult(PluginAnswer{status, message, {}, {}, {}});
        QCoreApplication::processEvents();
        return;
      }
    }
    ADD_FAILURE() << "nothing runs " << key.toStdString();
  }
};

}  // namespace update::test
