// The proxy the program's own HTTP requests go through, as the settings
// describe it, and the robot's copy of it: the Maven settings file that the
// robot reads at "java/.m2/settings.xml" under the parent directory.
#pragma once

#include <QNetworkProxy>
#include <QString>

namespace core {
class TConfig;
}

namespace app {

struct ProxySettings {
  int mode = 0;  // 0 none, 1 system, 2 manual ("PROXY")
  QString host;
  int port = 80;  // 80 when the stored port is not a number
  QString user;
  QString password;

  static ProxySettings from(const core::TConfig& config);

  // The main window's HTTP client: with basic authentication through the
  // stored proxy when the mode is above 0, else no proxy.
  QNetworkProxy networkProxy() const;

  // Where the robot looks for its settings.
  static QString robotSettingsPath(const QString& parentDir);

  // The robot's settings document (Maven settings, schema 1.1.0): local
  // repository "${VEXMAR_HOME}/java/.m2/repo", not interactive, and one
  // active http proxy "Pleitor" (non-proxy hosts "localhost") only when the
  // mode is above 0 and a host is set.
  QByteArray robotSettingsXml() const;

  // Writes robotSettingsXml() to `path` (folders created, readable by the
  // owner only: it may hold the proxy password). False with the reason.
  bool writeRobotSettings(const QString& path, QString* error = nullptr) const;
};

}  // namespace app
