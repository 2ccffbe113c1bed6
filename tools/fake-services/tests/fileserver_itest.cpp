// The fake-services program as a separate process: its port line, the file
// server's list and files, confinement to the fixture folder, the journal.
#include "tools/fake-services/fakeservicesprocess.h"

#include "tools/fakehttp/testclient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using fakehttp::fetch;
using fakeservices::FakeServicesProcess;

namespace {

// A UTC time with whole seconds, so the list stamps and the Last-Modified dates built from it can
// be compared exactly.
const QDateTime kStamp(QDate(2024, 1, 15), QTime(12, 0, 5), QTimeZone::utc());

// ASSERT_TRUE in a void helper returns only from this helper, so SetUp goes on after a failed
// write and the test fails later.
void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.flush();  // a later flush would move the time again
  ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

class FileServerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // The trailing "/" is what ServiceContext::fixturesDir expects, since the services append
    // subfolder names to it directly.
    fixtures = dir.filePath(QStringLiteral("fixtures")) + u'/';
    writeFile(fixtures + QStringLiteral("plx2/orgaos.xml"), "<orgaos/>", kStamp);
    // One hour after kStamp, so the two list lines carry different stamps.
    writeFile(fixtures + QStringLiteral("plx2/trib7.so"), "\x7f" "ELF", kStamp.addSecs(3600));
    // Lies outside "plx2/", so the 404 checks below show that the file server cannot reach it.
    writeFile(fixtures + QStringLiteral("secret.txt"), "outside", kStamp);
  }

  QTemporaryDir dir;
  QString fixtures;
  QNetworkAccessManager manager;
};

}  // namespace

TEST_F(FileServerTest, ListAndFilesCarryModificationTimes)
{
  FakeServicesProcess services;
  const QString journal = dir.filePath(QStringLiteral("journal.jsonl"));
  ASSERT_TRUE(services.start(fixtures, journal)) << services.error().toStdString();
  ASSERT_NE(services.port(), 0);

  const auto list = fetch(manager, services.url(QStringLiteral("/plx2/versao.php")));
  EXPECT_EQ(list.status, 200);
  // One "name=stamp" line per file of "plx2/", with the stamp in UTC as yyyyMMddhhmmss: kStamp
  // gives 20240115120005, and kStamp plus 3600 s gives 20240115130005.
  EXPECT_EQ(list.body, "orgaos.xml=20240115120005\ntrib7.so=20240115130005\n");

  const auto file = fetch(manager, services.url(QStringLiteral("/plx2/trib7.so")));
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, "\x7f" "ELF");
  EXPECT_EQ(file.header("Last-Modified"), "Mon, 15 Jan 2024 13:00:05 GMT");

  // A missing file, a ".." escape hidden by percent-encoding, the folder itself, and a fixture
  // file outside "plx2/" all answer 404.
  for (const char* path : {"/plx2/missing.so", "/plx2/..%2Fsecret.txt", "/plx2/", "/secret.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fetch(manager, services.url(QString::fromLatin1(path))).status, 404);
  }

  // The process is stopped first, so the journal is read only after the process has ended.
  services.stop();
  QFile f(journal);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // A file that ends in a newline splits into one more element than it has lines, so at least 2
  // elements means at least one whole journal line.
  ASSERT_GE(lines.size(), 2);
  const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(first.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
  EXPECT_EQ(first.value(QStringLiteral("path")).toString(), QStringLiteral("/plx2/versao.php"));
}

TEST_F(FileServerTest, CannedListIsServedAsItIs)
{
  // A canned list that names a path outside the folder and a missing file, with CRLF line ends; it
  // must come back byte for byte, unchecked.
  const QByteArray canned = "../secret.txt=20240115120005\r\nnot-here.so=20240115120005\r\n";
  writeFile(fixtures + QStringLiteral("plx2/versao.php"), canned, kStamp);
  FakeServicesProcess services;
  ASSERT_TRUE(services.start(fixtures)) << services.error().toStdString();
  EXPECT_EQ(fetch(manager, services.url(QStringLiteral("/plx2/versao.php"))).body, canned);
}

// The program is started directly so that its exit code can be seen: code 2 and no port line on
// stdout.
TEST(FakeServicesProgram, RefusesMissingFixtureFolder)
{
  QProcess p;
  p.start(FakeServicesProcess::programPath(), {QStringLiteral("--port"), QStringLiteral("0"),
                                               QStringLiteral("--fixtures"), QStringLiteral("/nonexistent/x")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}
