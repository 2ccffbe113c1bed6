// The proxy of our services as the settings give it: in manual
// mode (2) an HTTP proxy with the configured host, port (80 when the stored
// port is not a number), user and password, answered with basic
// authentication when the proxy asks; in any other mode no proxy.
#pragma once

#include <QNetworkProxy>

namespace core {
class TConfig;
}

namespace update {

QNetworkProxy proxyFromConfig(const core::TConfig& config);

}  // namespace update
