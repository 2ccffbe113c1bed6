/*
 * Turns the stored proxy settings into one value that both the program's HTTP client and the
 * robot's Maven settings file use. from() reads and normalises the configuration once.
 * networkProxy() gives Qt's network layer its proxy. robotSettingsXml() builds the document, and
 * writeRobotSettings() puts it on disk atomically, readable by the owner only. The two path
 * helpers just append a fixed relative name, so the folder they are given must already end with a
 * separator.
 */
#include "app/proxysettings.h"

#include "core/config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace app {

namespace {

const QString kSettingsNamespace = QStringLiteral("http://maven.apache.org/SETTINGS/1.1.0");
const QString kSchemaLocation =
    QStringLiteral("http://maven.apache.org/SETTINGS/1.1.0 http://maven.apache.org/xsd/settings-1.1.0.xsd");

}  // namespace

ProxySettings ProxySettings::from(const core::TConfig& config)
{
  ProxySettings p;
  p.mode = config.proxyMode();
  p.host = config.proxyHost().trimmed();
  bool ok = false;
  const int port = config.proxyPort().trimmed().toInt(&ok);
  // A port outside 1-65535 or not a number falls back to 80: "8080" gives 8080, while "abc", "0"
  // or "70000" give 80.
  p.port = ok && port > 0 && port < 65536 ? port : 80;
  p.user = config.proxyUser();
  p.password = config.proxyPassword();
  return p;
}

QNetworkProxy ProxySettings::networkProxy() const
{
  // Mode 0 or below means a direct connection; any other mode uses the stored host, port and
  // credentials.
  if (mode <= 0)
    return QNetworkProxy(QNetworkProxy::NoProxy);
  return QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port), user, password);
}

QString ProxySettings::robotSettingsPath(const QString& localDir)
{
  // A folder "dir/" gives "dir/robot/settings.xml"; without a trailing separator the names would
  // run together.
  return localDir + QStringLiteral("robot/settings.xml");
}

QString ProxySettings::sharedRobotSettingsPath(const QString& parentDir)
{
  return parentDir + QStringLiteral("java/.m2/settings.xml");
}

QByteArray ProxySettings::robotSettingsXml(bool withCredentials) const
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeDefaultNamespace(kSettingsNamespace);
  w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
  w.writeStartElement(kSettingsNamespace, QStringLiteral("settings"));
  w.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation"),
                   kSchemaLocation);
  w.writeTextElement(kSettingsNamespace, QStringLiteral("localRepository"),
                     QStringLiteral("${VEXMAR_HOME}/java/.m2/repo"));
  w.writeTextElement(kSettingsNamespace, QStringLiteral("interactiveMode"), QStringLiteral("false"));
  // Without a proxy mode and a host, the document holds only the local repository and the
  // non-interactive flag.
  if (mode > 0 && !host.isEmpty()) {
    w.writeStartElement(kSettingsNamespace, QStringLiteral("proxies"));
    w.writeStartElement(kSettingsNamespace, QStringLiteral("proxy"));
    w.writeTextElement(kSettingsNamespace, QStringLiteral("id"), QStringLiteral("Pleitor"));
    w.writeTextElement(kSettingsNamespace, QStringLiteral("active"), QStringLiteral("true"));
    w.writeTextElement(kSettingsNamespace, QStringLiteral("protocol"), QStringLiteral("http"));
    // The shared copy is written with this false, so the password never reaches it.
    if (withCredentials) {
      w.writeTextElement(kSettingsNamespace, QStringLiteral("username"), user);
      w.writeTextElement(kSettingsNamespace, QStringLiteral("password"), password);
    }
    w.writeTextElement(kSettingsNamespace, QStringLiteral("host"), host);
    w.writeTextElement(kSettingsNamespace, QStringLiteral("port"), QString::number(port));
    w.writeTextElement(kSettingsNamespace, QStringLiteral("nonProxyHosts"), QStringLiteral("localhost"));
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

bool ProxySettings::writeRobotSettings(const QString& path, QString* error, bool withCredentials) const
{
  // mkpath also succeeds when the folders already exist.
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    if (error)
      *error = QCoreApplication::translate("ProxySettings", "não foi possível criar a pasta de %1").arg(path);
    return false;
  }
  // QSaveFile replaces the target only on commit(), so a failed step leaves any earlier file
  // untouched; the owner-only permissions are set before the document is written.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(robotSettingsXml(withCredentials)) < 0 || !file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace app
