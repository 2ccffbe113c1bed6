// The proxy the program's own HTTP requests go through, as the settings
// describe it, and the robot's copy of it: the Maven settings file the robot
// reads. With the proxy's password it lives in the user's own local folder
// ("robot/settings.xml", owner only), named to the robot by the environment
// variable PLEITOR_ROBOT_SETTINGS; the shared installation's
// "java/.m2/settings.xml" (for start scripts that read only that one) never
// holds a password.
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

  // Where the robot's settings are: the user's own copy, with the proxy's
  // credentials, and the installation's shared copy, without them.
  static QString robotSettingsPath(const QString& localDir);
  static QString sharedRobotSettingsPath(const QString& parentDir);
  static constexpr const char* kSettingsVariable = "PLEITOR_ROBOT_SETTINGS";

  // The robot's settings document (Maven settings, schema 1.1.0): local
  // repository "${VEXMAR_HOME}/java/.m2/repo", not interactive, and one
  // active http proxy "Pleitor" (non-proxy hosts "localhost") only when the
  // mode is above 0 and a host is set.
  QByteArray robotSettingsXml(bool withCredentials = true) const;

  // Writes robotSettingsXml() to `path` (folders created, readable by the
  // owner only: it may hold the proxy password). False with the reason.
  bool writeRobotSettings(const QString& path, QString* error = nullptr, bool withCredentials = true) const;
};

}  // namespace app
