/*
 * Maps window ids to query hosts and provides the callback table given to every plug-in. Both
 * callbacks may run on any thread: they copy what they need and queue the work onto this object's
 * thread, where the id is looked up only at delivery. Ids come from a counter that only increases,
 * starting after 0x5000, so a removed id stays unknown.
 */
#include "update/plugin/pluginwindows.h"

#include <QCoreApplication>
#include <QThread>

namespace update {

PluginWindows& PluginWindows::instance()
{
  // Never deleted, so a plug-in that posts late still reaches a live object.
  static PluginWindows* windows = new PluginWindows;  // as long as the process: plug-ins may still post
  return *windows;
}

PluginWindows::PluginWindows()
{
  // Queued invocations run in this object's thread, so it is moved to the application's thread.
  if (QCoreApplication::instance())
    moveToThread(QCoreApplication::instance()->thread());
  table_.abi_version = PLEITOR_PLUGIN_ABI_VERSION;
  table_.context = this;
  table_.post_message = &PluginWindows::post;
  table_.image_request = &PluginWindows::image;
}

uint64_t PluginWindows::add(PluginWindow* window)
{
  const uint64_t id = ++next_;
  windows_.insert(id, window);
  return id;
}

void PluginWindows::remove(uint64_t id) { windows_.remove(id); }

void PluginWindows::post(void* context, uint64_t window, uint32_t message, uint64_t wparam, void* lparam)
{
  auto* self = static_cast<PluginWindows*>(context);
  // Only a result message carries an answer block in lparam; for other messages lparam is ignored.
  auto* answer = message == PLEITOR_MSG_RESULT ? static_cast<PleitorAnswer*>(lparam) : nullptr;
  QMetaObject::invokeMethod(
      self, [self, window, message, wparam, answer] { self->deliver(window, message, wparam, answer); },
      Qt::QueuedConnection);
}

void PluginWindows::image(void* context, uint64_t window, int32_t id, const char* image, size_t imageLength,
                          const char* html, size_t htmlLength, int32_t value)
{
  auto* self = static_cast<PluginWindows*>(context);
  // A null pointer reads as length 0; both strings are copied now because the lambda runs after
  // the plug-in's buffers may be gone.
  const QString address = QString::fromUtf8(image, image ? qsizetype(imageLength) : 0);
  const QString text = QString::fromUtf8(html, html ? qsizetype(htmlLength) : 0);
  QMetaObject::invokeMethod(
      self,
      [self, window, id, address, text, value] {
        // An image request to an id that is gone is dropped.
        if (PluginWindow* w = self->windows_.value(window))
          w->imageRequest(id, address, text, value);
      },
      Qt::QueuedConnection);
}

void PluginWindows::deliver(uint64_t window, uint32_t message, uint64_t wparam, PleitorAnswer* answer)
{
  PluginWindow* w = windows_.value(window);
  // A block posted to an unknown id is released here, since no host will take it over.
  if (!w) {
    if (answer && answer->release)
      answer->release(answer);
    return;
  }
  // The window now owns the answer block.
  w->pluginMessage(message, wparam, answer);
}

}  // namespace update
