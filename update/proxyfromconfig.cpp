// Manual proxy settings for Qt's HTTP client.
#include "update/proxyfromconfig.h"

#include "core/config.h"

#include <QFileInfo>

namespace update {

namespace {

// Only this stored mode gives a proxy; any other value, including the system mode before
// settleProxyMode rewrites it, gives NoProxy.
constexpr int kManualProxy = 2;
constexpr quint16 kDefaultPort = 80;

}  // namespace

QNetworkProxy proxyFromConfig(const core::TConfig& config)
{
  if (config.proxyMode() != kManualProxy)
    return QNetworkProxy(QNetworkProxy::NoProxy);
  bool ok = false;
  const int port = config.proxyPort().trimmed().toInt(&ok);
  // A port that fails to parse or falls outside 1..65535 becomes 80: "8080" stays 8080, while "0",
  // "abc" and "70000" give 80.
  const quint16 usable = ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : kDefaultPort;
  return QNetworkProxy(QNetworkProxy::HttpProxy, config.proxyHost(), usable, config.proxyUser(),
                       config.proxyPassword());
}

void settleProxyMode(core::TConfig& config)
{
  constexpr int kSystemProxy = 1;
  if (config.proxyMode() != kSystemProxy)
    return;
  config.setProxyMode(QFileInfo(config.localDir()).isDir() ? 0 : kManualProxy);
}

}  // namespace update
