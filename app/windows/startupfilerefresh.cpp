/*
 * Runs one refresh of the system files for start-up through update::SystemFileRefresh. Its status
 * lines go to the splash text and its log lines go to the callback given at construction. On
 * failure the refresh's error text is written to `reason`, which must then be non-null.
 */
#include "app/windows/startupfilerefresh.h"

#include "core/serviceaddresses.h"
#include "app/windows/tfrmsplash.h"

#include "update/systemfilerefresh.h"

namespace app {

StartupFileRefresh::StartupFileRefresh(core::TConfig& config, TfrmSplash& splash,
                                       std::function<void(const QString&)> log)
    : config_(config), splash_(splash), log_(std::move(log))
{
}

bool StartupFileRefresh::refreshSystemFiles(const QString& programDir, QString* reason)
{
  const QUrl configured = core::ServiceAddresses::read(config_).fileServer;
  // An empty configured address falls back to the built-in default, so the refresh always has a
  // base URL.
  const QUrl base = configured.isEmpty() ? QUrl(QString::fromLatin1(update::kDefaultFileServerUrl)) : configured;
  update::SystemFileRefresh refresh(config_, base, programDir, log_);
  QObject::connect(&refresh, &update::SystemFileRefresh::statusChanged, &splash_, &TfrmSplash::setText);
  if (refresh.atualizaArquivos())
    return true;
  *reason = refresh.errorText();
  return false;
}

}  // namespace app
