// Shared by the catalogue tests: fixture paths and writing catalogue files
// into a temporary program folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace catalogue::test {

inline QString dataFile(const QString& name)
{
  return QStringLiteral(PLEITOR_SOURCE_DIR "/catalogue/tests/data/") + name;
}

inline QString sampleCatalogue() { return QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"); }

inline QByteArray readAll(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A catalogue of the courts given as (id, name) pairs, in that order.
inline QByteArray courtsXml(std::initializer_list<std::pair<const char*, const char*>> courts)
{
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orgaos>\n";
  for (const auto& [id, name] : courts)
    xml += QByteArray("  <orgao id=\"") + id + "\" nome=\"" + name + "\" nomeReduzido=\"S" + name + "\"/>\n";
  return xml + "</orgaos>\n";
}

}  // namespace catalogue::test
