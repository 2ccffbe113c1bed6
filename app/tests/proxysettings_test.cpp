// The HTTP proxy from the settings and the robot's Maven settings file.
#include "app/proxysettings.h"

#include "appfixture.h"

#include "core/config.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using app::ProxySettings;

// Namespace that every element of the robot file must be in; it is also the first half of the
// schemaLocation value checked below.
const QString kNs = QStringLiteral("http://maven.apache.org/SETTINGS/1.1.0");

// The text of every element under the root, by local name and path.
QMap<QString, QString> elements(const QByteArray& xml, QString* rootName, QString* schemaLocation)
{
  // Keys are each element's path below the root, joined with '/'; for example,
  // settings/proxies/proxy/port is stored as "proxies/proxy/port".
  QMap<QString, QString> out;
  QXmlStreamReader r(xml);
  QStringList path;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      EXPECT_EQ(r.namespaceUri().toString(), kNs) << r.name().toString().toStdString();
      // An empty path means this is the root, so its name and its xsi:schemaLocation attribute are
      // recorded for the caller.
      if (path.isEmpty()) {
        *rootName = r.name().toString();
        *schemaLocation =
            r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation")).toString();
      }
      path << r.name().toString();
    } else if (r.isCharacters() && !r.isWhitespace()) {
      // mid(1) drops the root's name; += keeps the whole text when the reader hands over an
      // element's characters in more than one piece.
      out[path.mid(1).join('/')] += r.text().toString();
    } else if (r.isEndElement()) {
      path.removeLast();
    }
  }
  // A parse error fails the test, for instance if an & or < from the user or password were written
  // unescaped.
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return out;
}

TEST(ProxySettings, RobotFileCarriesTheProxyOnlyWhenOneIsSet)
{
  // Mode numbers as the case names show them: 2 manual, 1 system, 0 none; proxy tells whether the
  // proxies block is expected.
  struct Case {
    const char* name;
    int mode;
    const char* host;
    bool proxy;
  };
  // The last case shows that manual mode with an empty host still writes no proxy.
  const Case cases[] = {
      {"manual", 2, "proxy.escritorio.local", true},
      {"system", 1, "proxy.escritorio.local", true},
      {"none", 0, "proxy.escritorio.local", false},
      {"manual without host", 2, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProxySettings p;
    p.mode = c.mode;
    p.host = QLatin1String(c.host);
    p.port = 3128;
    // The user and password hold &, < and >, so the file must escape them; the reader gives them
    // back unescaped.
    p.user = QStringLiteral("joão&maria");
    p.password = QStringLiteral("s3<n>&a");
    const QByteArray xml = p.robotSettingsXml();
    QString root, schema;
    const QMap<QString, QString> e = elements(xml, &root, &schema);
    EXPECT_EQ(root, "settings");
    EXPECT_EQ(schema, kNs + " http://maven.apache.org/xsd/settings-1.1.0.xsd");
    EXPECT_EQ(e.value("localRepository"), "${VEXMAR_HOME}/java/.m2/repo");
    EXPECT_EQ(e.value("interactiveMode"), "false");
    // Without a proxy, only the common elements above are checked.
    if (!c.proxy) {
      EXPECT_FALSE(e.contains("proxies/proxy/id"));
      continue;
    }
    EXPECT_EQ(e.value("proxies/proxy/id"), "Pleitor");
    EXPECT_EQ(e.value("proxies/proxy/active"), "true");
    EXPECT_EQ(e.value("proxies/proxy/protocol"), "http");
    EXPECT_EQ(e.value("proxies/proxy/username"), "joão&maria");
    EXPECT_EQ(e.value("proxies/proxy/password"), "s3<n>&a");
    EXPECT_EQ(e.value("proxies/proxy/host"), "proxy.escritorio.local");
    EXPECT_EQ(e.value("proxies/proxy/port"), "3128");
    EXPECT_EQ(e.value("proxies/proxy/nonProxyHosts"), "localhost");
    // Checked on the raw bytes, because the parser's unescaped text cannot show how & was written.
    EXPECT_TRUE(xml.contains("joão&amp;maria")) << "each & is written as &amp;";
  }
}

TEST(ProxySettings, FromTheSettingsAndIntoTheHttpClient)
{
  app::test::Installation inst;
  core::TConfig& config = inst.config();

  // Nothing set: no proxy, port 80.
  ProxySettings p = ProxySettings::from(config);
  // With nothing in the settings, from() gives mode 0 and port 80, and the HTTP client gets no
  // proxy.
  EXPECT_EQ(p.mode, 0);
  EXPECT_EQ(p.port, 80);
  EXPECT_EQ(p.networkProxy().type(), QNetworkProxy::NoProxy);

  config.setProxyMode(2);
  // The host's surrounding spaces are trimmed, as the check on hostName below shows.
  config.setProxyHost(" proxy.local ");
  config.setProxyPort("oitenta");
  config.setProxyUser("ana");
  config.setProxyPassword("segredo");
  p = ProxySettings::from(config);
  EXPECT_EQ(p.port, 80) << "a port that is not a number reads as 80";
  const QNetworkProxy proxy = p.networkProxy();
  EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
  EXPECT_EQ(proxy.hostName(), "proxy.local");
  EXPECT_EQ(proxy.port(), 80);
  EXPECT_EQ(proxy.user(), "ana");
  EXPECT_EQ(proxy.password(), "segredo");

  config.setProxyPort("8080");
  EXPECT_EQ(ProxySettings::from(config).port, 8080);

  // The copy with the credentials in the user's own folder, for the owner
  // only; the shared installation's copy never holds them.
  const QString path = ProxySettings::robotSettingsPath(config.localDir());
  EXPECT_EQ(path, config.localDir() + "robot/settings.xml");
  // With false, the credentials are left out but the host stays; the default argument includes
  // them.
  EXPECT_FALSE(p.robotSettingsXml(false).contains("segredo"));
  EXPECT_FALSE(p.robotSettingsXml(false).contains("ana"));
  EXPECT_TRUE(p.robotSettingsXml(false).contains("proxy.local"));
  EXPECT_TRUE(p.robotSettingsXml().contains("segredo"));
  QString error;
  ASSERT_TRUE(p.writeRobotSettings(path, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The written file matches the default text, the one holding the credentials.
  EXPECT_EQ(f.readAll(), p.robotSettingsXml());
  // No group or other read or write bit may be set, so only the owner can read the password.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFileDevice::Permissions());
}

}  // namespace
