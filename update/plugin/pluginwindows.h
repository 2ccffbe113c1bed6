// PluginWindows: the program's side of the plug-ins' callback table. Each
// query host gets a window id here; what a plug-in posts to an id (from any
// thread) is delivered to that host on the user-interface thread, after the
// plug-in's call has returned. A post to an id that is gone is dropped, and
// an answer block it carried is released.
#pragma once

#include "update/plugin/pleitorplugin.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace update {

class PluginWindow {
public:
  virtual ~PluginWindow() = default;
  // Takes over `answer` (may be null for a result without lists).
  virtual void pluginMessage(uint32_t message, uint64_t wparam, PleitorAnswer* answer) = 0;
  virtual void imageRequest(int id, const QString& image, const QString& html, int value) = 0;
};

class PluginWindows : public QObject {
  Q_OBJECT

public:
  // Made on the user-interface thread, the first time it is asked for.
  static PluginWindows& instance();

  // The table every plug-in gets (PleitorPlugin_SetHost).
  const PleitorHost* table() const { return &table_; }

  uint64_t add(PluginWindow* window);
  void remove(uint64_t id);
  bool contains(uint64_t id) const { return windows_.contains(id); }

private:
  PluginWindows();
  static void post(void* context, uint64_t window, uint32_t message, uint64_t wparam, void* lparam);
  static void image(void* context, uint64_t window, int32_t id, const char* image, size_t imageLength,
                    const char* html, size_t htmlLength, int32_t value);
  void deliver(uint64_t window, uint32_t message, uint64_t wparam, PleitorAnswer* answer);

  PleitorHost table_;
  QHash<uint64_t, PluginWindow*> windows_;  // the user-interface thread's only
  uint64_t next_ = 0x5000;
};

}  // namespace update
