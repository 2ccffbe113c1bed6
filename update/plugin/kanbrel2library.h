// The program's handle on libKanbrel2.so: a waiting replacement
// ("libKanbrel2.new") renamed over the library in one step, the library
// loaded by absolute path from the program folder, its interface version
// checked, the proxy and the time-out given to it. It stays loaded until the
// process ends (plug-ins hold its functions).
#pragma once

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace core {
class Prompt;
}

namespace update {

class Kanbrel2Library {
  Q_DECLARE_TR_FUNCTIONS(Kanbrel2Library)

public:
  static QString fileName() { return QStringLiteral("libKanbrel2.so"); }
  static QString replacementName() { return QStringLiteral("libKanbrel2.new"); }

  // Swaps in a waiting replacement, then loads. Null, after telling the user
  // (or, unattended, the log), when the library cannot be used.
  static std::unique_ptr<Kanbrel2Library> load(const QString& programDir, core::Prompt* prompt,
                                               const std::function<void(const QString&)>& log);

  void* handle() const { return handle_; }
  void setProxy(const QNetworkProxy& proxy) const;
  void setTimeoutSeconds(int seconds) const;

private:
  using SetProxyFn = void (*)(const char*, size_t, uint16_t, const char*, size_t, const char*, size_t);
  using SetTimeoutFn = void (*)(uint32_t);
  Kanbrel2Library(void* handle, SetProxyFn setProxy, SetTimeoutFn setTimeout)
      : handle_(handle), setProxy_(setProxy), setTimeout_(setTimeout)
  {
  }
  void* handle_;
  SetProxyFn setProxy_;  // bound once at the load
  SetTimeoutFn setTimeout_;
};

}  // namespace update
