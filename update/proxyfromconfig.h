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

// Before the HTTP library of the plug-in courts gets the proxy: the system
// proxy mode (1), which this program does not read, is stored back as "no
// proxy" (0), or as the manual mode (2) on a machine without the user's own
// data folder.
void settleProxyMode(core::TConfig& config);

}  // namespace update
