// The system-file refresh against the fake file server: the fake-services
// program for the server's list and files, and an in-process fake server for
// broken transfers and the proxy.
#include "update/proxyfromconfig.h"
#include "update/systemfilerefresh.h"

#include "catalogue/tests/catalogue_test.h"

#include "tools/fake-services/fakeservicesprocess.h"
#include "tools/fakehttp/server.h"
#include "tools/fakehttp/testclient.h"

#include "../../storage/tests/sessionfixture.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using fakehttp::Request;
using fakehttp::Response;
using fakeservices::FakeServicesProcess;
using update::SystemFileRefresh;
using namespace catalogue::test;

namespace {

// The time every served file gets; local copies sit seconds or days away from it to fall on either
// side of the stamp tolerance.
const QDateTime kServerTime(QDate(2024, 1, 15), QTime(12, 0, 0), QTimeZone::utc());

// An ASSERT failure inside this void helper returns from writeFile only, so the calling test goes
// on. The modification time, when given, is what decides whether a local copy counts as current.
void writeFile(const QString& path, const QByteArray& content, const QDateTime& modified = {})
{
  writeAll(path, content);
  if (modified.isValid()) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  }
}

// The tail of every per-file failure text; its leading space joins it straight to the download
// message.
QString notUpdated(const QString& name) { return QStringLiteral(" Não foi possível atualizar o arquivo ") + name; }

class RefreshTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  // Each test gets a fresh temporary folder with fixtures/plx2, where the server's files go;
  // server() builds paths there and local() in the installation's program folder.
  void SetUp() override
  {
    ASSERT_TRUE(work.isValid());
    fixtures = work.filePath(QStringLiteral("fixtures")) + u'/';
    QDir().mkpath(fixtures + QStringLiteral("plx2"));
  }

  QString server(const QString& name) const { return fixtures + QStringLiteral("plx2/") + name; }
  QString local(const QString& name) const { return inst.programDir + name; }

  // A refresh from the fake-services program.
  std::unique_ptr<SystemFileRefresh> startServices(const QString& journal = {})
  {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(services.start(fixtures, journal)) << services.error().toStdString();
    return makeRefresh(services.url(QStringLiteral("/plx2/")));
  }

  std::unique_ptr<SystemFileRefresh> makeRefresh(const QUrl& base)
  {
    // Every refresh made here logs into `log` and records each status text and each done/total
    // step, so a test can compare the whole sequence.
    auto r = std::make_unique<SystemFileRefresh>(inst.config(), base, inst.programDir,
                                                 [this](const QString& line) { log.append(line); });
    QObject::connect(r.get(), &SystemFileRefresh::statusChanged, [this](const QString& t) { statuses.append(t); });
    QObject::connect(r.get(), &SystemFileRefresh::progressStepped, [this](int done, int total) {
      steps.append(QStringLiteral("%1/%2").arg(done).arg(total));
    });
    return r;
  }

  // Files left in the program folder besides the settings.
  QStringList programFiles() const
  {
    // Sorted by name and with hidden files included, so any leftover from a failed or partial
    // download would show; the .ini settings files are dropped.
    QStringList names = QDir(inst.programDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".ini")); });
    return names;
  }

  QTemporaryDir work;
  QString fixtures;
  storage::test::Installation inst;
  FakeServicesProcess services;
  QStringList log;
  QStringList statuses;
  QStringList steps;
};

}  // namespace

TEST_F(RefreshTest, StampsDecideWhatIsDownloaded)
{
  writeFile(server(QStringLiteral("near.so")), "new near", kServerTime);
  writeFile(server(QStringLiteral("far.so")), "new far", kServerTime);
  writeFile(server(QStringLiteral("fresh.so")), "new fresh", kServerTime);
  // near.so is 2 s newer than the server's copy and far.so 4 s newer: only far.so falls outside
  // the tolerance, and fresh.so has no local copy at all.
  writeFile(local(QStringLiteral("near.so")), "old near", kServerTime.addSecs(2));
  writeFile(local(QStringLiteral("far.so")), "old far", kServerTime.addSecs(4));

  auto refresh = startServices();
  ASSERT_TRUE(refresh->atualizaArquivos()) << refresh->errorText().toStdString();
  EXPECT_EQ(refresh->errorText(), QString());

  EXPECT_EQ(readAll(local(QStringLiteral("near.so"))), "old near");  // 2 s off: current
  EXPECT_EQ(readAll(local(QStringLiteral("far.so"))), "new far");    // 4 s off: downloaded
  EXPECT_EQ(readAll(local(QStringLiteral("fresh.so"))), "new fresh");
  // A downloaded file takes the server's time, which is why the second run below finds all three
  // current.
  EXPECT_EQ(QFileInfo(local(QStringLiteral("far.so"))).lastModified().toUTC(), kServerTime);
  EXPECT_EQ(QFileInfo(local(QStringLiteral("fresh.so"))).lastModified().toUTC(), kServerTime);
  // Statuses name only the files actually downloaded, while a step is emitted for each of the
  // three listed files, current or not.
  EXPECT_EQ(statuses, QStringList({QStringLiteral("Atualizando: far.so"), QStringLiteral("Atualizando: fresh.so")}));
  EXPECT_EQ(steps, QStringList({QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("3/3")}));
  EXPECT_EQ(programFiles(), QStringList({QStringLiteral("far.so"), QStringLiteral("fresh.so"), QStringLiteral("near.so")}));
  EXPECT_FALSE(refresh->catalogueReplaced());

  // A second run finds everything current.
  statuses.clear();
  ASSERT_TRUE(refresh->atualizaArquivos());
  EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(RefreshTest, MissingServerFileLeavesTheOldOneAndStops)
{
  // The list is served as written here and names gone.so, which has no file on the server.
  writeFile(server(QStringLiteral("versao.php")), "gone.so=20240115120000\nlater.so=20240115120000\n");
  writeFile(server(QStringLiteral("later.so")), "later", kServerTime);
  writeFile(local(QStringLiteral("gone.so")), "old gone", kServerTime.addDays(-1));

  auto refresh = startServices();
  EXPECT_FALSE(refresh->atualizaArquivos());
  // The download message and the notUpdated tail are joined with nothing between them but the
  // tail's leading space.
  EXPECT_EQ(refresh->errorText(), QStringLiteral("Erro no download de gone.so") + notUpdated(QStringLiteral("gone.so")));
  EXPECT_EQ(readAll(local(QStringLiteral("gone.so"))), "old gone");
  EXPECT_EQ(programFiles(), QStringList({QStringLiteral("gone.so")}));  // later.so not reached, no leftovers
}

TEST_F(RefreshTest, NamesThatAreNotBareFileNamesAreSkipped)
{
  // Three names with path parts, each to be skipped, and one bare name; fixtures/x is where "../x"
  // would land relative to plx2, so a name that escaped would find a real file to fetch.
  writeFile(server(QStringLiteral("versao.php")),
            "../x=20240115120000\n/tmp/y=20240115120000\nsub/z=20240115120000\nok.so=20240115120000\n");
  writeFile(fixtures + QStringLiteral("x"), "outside", kServerTime);
  writeFile(server(QStringLiteral("ok.so")), "fine", kServerTime);

  auto refresh = startServices();
  ASSERT_TRUE(refresh->atualizaArquivos()) << refresh->errorText().toStdString();
  EXPECT_EQ(readAll(local(QStringLiteral("ok.so"))), "fine");
  EXPECT_FALSE(QFileInfo::exists(inst.programDir + QStringLiteral("../x")));
  EXPECT_EQ(programFiles(), QStringList({QStringLiteral("ok.so")}));
  // One log line per skipped name, three in all; the first quotes the name as listed.
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(log[0].contains(QStringLiteral("\"../x\""))) << log[0].toStdString();
}

TEST_F(RefreshTest, TestModeFetchesTheListOnly)
{
  writeFile(server(QStringLiteral("far.so")), "new far", kServerTime);
  writeFile(local(QStringLiteral("far.so")), "old far", kServerTime.addSecs(60));
  // With the config's test flag set, the run succeeds yet only asks for the list: the journal
  // shows one request, and far.so, a minute off, keeps its old content.
  inst.config().flags().test = true;
  const QString journal = work.filePath(QStringLiteral("journal.jsonl"));

  auto refresh = startServices(journal);
  ASSERT_TRUE(refresh->atualizaArquivos());
  EXPECT_EQ(readAll(local(QStringLiteral("far.so"))), "old far");
  services.stop();
  const QList<QByteArray> requests = readAll(journal).trimmed().split('\n');
  ASSERT_EQ(requests.size(), 1);
  EXPECT_TRUE(requests[0].contains("\"/plx2/versao.php\""));
}

TEST_F(RefreshTest, NewCatalogueReplacesTheOldOneWhichIsKept)
{
  writeFile(server(QStringLiteral("orgaos.xml")), readAll(sampleCatalogue()), kServerTime);
  const QByteArray old = courtsXml({{"T1", "Um"}, {"T2", "Dois"}});
  writeFile(local(QStringLiteral("orgaos.xml")), old, kServerTime.addDays(-30));
  // This older backup is overwritten: after the run orgaos.bak holds the catalogue the refresh
  // replaced.
  writeFile(local(QStringLiteral("orgaos.bak")), "an older refresh backup");

  auto refresh = startServices();
  ASSERT_TRUE(refresh->atualizaArquivos()) << refresh->errorText().toStdString();
  EXPECT_EQ(readAll(local(QStringLiteral("orgaos.xml"))), readAll(sampleCatalogue()));
  EXPECT_EQ(readAll(local(QStringLiteral("orgaos.bak"))), old);
  EXPECT_TRUE(refresh->catalogueReplaced());
  // The replacement is reported by the refresh object and also recorded in the config.
  EXPECT_TRUE(inst.config().catalogueReplaced());
}

TEST_F(RefreshTest, UnsoundDownloadsLeaveTheOldFile)
{
  const struct {
    const char* name;
    // Each served body is checked before it replaces anything: a catalogue with one court, cut XML
    // and an empty file are all refused with the same text.
    QByteArray served;
  } cases[] = {
      {"orgaos.xml", courtsXml({{"T1", "Só um"}})},  // a catalogue needs two courts
      {"orgaos.xml", "<orgaos><orgao"},
      {"empty.so", ""},
  };
  // One server process serves every case; only its files change between rounds.
  ASSERT_TRUE(services.start(fixtures)) << services.error().toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.served.toStdString());
    const QString name = QString::fromLatin1(c.name);
    QDir(fixtures + QStringLiteral("plx2")).removeRecursively();  // the server lists what is there now
    writeFile(server(name), c.served, kServerTime);
    writeFile(local(name), "old content", kServerTime.addDays(-1));

    SystemFileRefresh r(inst.config(), services.url(QStringLiteral("/plx2/")), inst.programDir);
    EXPECT_FALSE(r.atualizaArquivos());
    EXPECT_EQ(r.errorText(),
              QStringLiteral("Erro no download de %1 (arquivo recebido inválido)").arg(name) + notUpdated(name));
    EXPECT_EQ(readAll(local(name)), "old content");
    EXPECT_EQ(programFiles(), QStringList({name}));
    // Removing the local copy keeps programFiles() to one name in the next round.
    QFile::remove(local(name));
  }
}

TEST_F(RefreshTest, CancelStopsBeforeTheNextFile)
{
  writeFile(server(QStringLiteral("a.so")), "a", kServerTime);
  writeFile(server(QStringLiteral("b.so")), "b", kServerTime);
  auto refresh = startServices();
  // cancel() runs on the first progress step, after a.so; the run still returns true and b.so is
  // never written.
  QObject::connect(refresh.get(), &SystemFileRefresh::progressStepped, refresh.get(), &SystemFileRefresh::cancel);
  ASSERT_TRUE(refresh->atualizaArquivos());
  EXPECT_TRUE(refresh->cancelled());
  EXPECT_EQ(programFiles(), QStringList({QStringLiteral("a.so")}));
}

// ---- broken transfers, in-process server -----------------------------------------

class BrokenTransferTest : public RefreshTest {
protected:
  void SetUp() override
  {
    RefreshTest::SetUp();
    ASSERT_TRUE(fake.listen());
    // Every test here lists one file, x.so, whose local copy is a day older than the listed stamp,
    // so each run must download it.
    fake.route("GET", QStringLiteral("/plx2/versao.php"), Response::text(200, "x.so=20240115120000\n"));
    writeFile(local(QStringLiteral("x.so")), "old x", kServerTime.addDays(-1));
  }

  fakehttp::Server fake;
};

TEST_F(BrokenTransferTest, CutOrStalledDownloadLeavesTheOldFile)
{
  const struct {
    const char* what;
    Response answer;
    const char* reason;
  } cases[] = {
      {"cut", Response::text(200, QByteArray(4096, 'x')).withLastModified(kServerTime).cut(100), ""},
      {"stalled", Response::stalled(), "Servidor não respondeu em 300 ms"},
      {"redirect", Response::text(302, "").withHeader("Location", "https://elsewhere/x.so"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.route("GET", QStringLiteral("/plx2/x.so"), c.answer);
    auto refresh = makeRefresh(fake.url(QStringLiteral("/plx2/")));
    // Two limits in milliseconds; the stalled case's reason quotes the second one, 300.
    refresh->setTimeouts(3000, 300);
    EXPECT_FALSE(refresh->atualizaArquivos());
    const QString error = refresh->errorText();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Erro no download de x.so"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(notUpdated(QStringLiteral("x.so")))) << error.toStdString();
    // A null reason demands the bare text, so the redirect is neither followed nor given a reason
    // of its own.
    if (!c.reason)
      EXPECT_EQ(error, QStringLiteral("Erro no download de x.so") + notUpdated(QStringLiteral("x.so")));
    else
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    EXPECT_EQ(readAll(local(QStringLiteral("x.so"))), "old x");
    EXPECT_EQ(programFiles(), QStringList({QStringLiteral("x.so")}));
  }
}

TEST_F(BrokenTransferTest, ListFetchFailures)
{
  fake.route("GET", QStringLiteral("/plx2/versao.php"), Response::text(404, "no"));
  auto refresh = makeRefresh(fake.url(QStringLiteral("/plx2/")));
  EXPECT_FALSE(refresh->atualizaArquivos());
  // A failed list fetch gives its own text, without the per-file message or tail.
  EXPECT_EQ(refresh->errorText(), QStringLiteral("HTTP 404 Not Found"));

  // Nobody listening.
  fakehttp::Server gone;
  ASSERT_TRUE(gone.listen());
  const QUrl closed = gone.url(QStringLiteral("/plx2/"));
  // Listening and then closing leaves a port that refuses connections.
  gone.close();
  auto refused = makeRefresh(closed);
  EXPECT_FALSE(refused->atualizaArquivos());
  EXPECT_EQ(refused->errorText(), QStringLiteral("Connection refused"));
  EXPECT_EQ(readAll(local(QStringLiteral("x.so"))), "old x");
}

TEST_F(BrokenTransferTest, ManualProxyCarriesTheRequestsAndPlainHttpFilesAreRefused)
{
  fakehttp::Server proxy;
  ASSERT_TRUE(proxy.listen());
  // The proxy answers 407 with a Basic challenge until Proxy-Authorization is present, then serves
  // a one-file list.
  proxy.route("GET", QStringLiteral("/plx2/versao.php"), [](const Request& r) {
    if (r.header("Proxy-Authorization").isEmpty())
      return Response::text(407, "auth").withHeader("Proxy-Authenticate", "Basic realm=\"proxy\"");
    return Response::text(200, "trib9.so=20240115120000\n");
  });
  core::TConfig& config = inst.config();
  // Mode 2 is the manual proxy; every request then goes to the proxy, and the file server's host
  // itself is never contacted.
  config.setProxyMode(2);
  config.setProxyHost(QStringLiteral("127.0.0.1"));
  config.setProxyPort(QString::number(proxy.port()));
  config.setProxyUser(QStringLiteral("escritorio"));
  config.setProxyPassword(QStringLiteral("s3nha"));

  auto refresh = makeRefresh(QUrl(QStringLiteral("http://arquivos.example/plx2/")));
  // The list comes over plain http through the proxy, but the listed file is refused because the
  // base is not https: no request for trib9.so reaches the proxy.
  EXPECT_FALSE(refresh->atualizaArquivos());
  EXPECT_EQ(refresh->errorText(),
            QStringLiteral("Erro no download de trib9.so (o servidor de arquivos precisa de conexão segura https)") +
                notUpdated(QStringLiteral("trib9.so")));
  ASSERT_FALSE(proxy.journal().isEmpty());
  const Request& last = proxy.journal().last();
  EXPECT_EQ(last.target, "http://arquivos.example/plx2/versao.php");
  EXPECT_EQ(last.header("Proxy-Authorization"), "Basic " + QByteArray("escritorio:s3nha").toBase64());
  // One request when the first already carried credentials, two when it drew the 407 first.
  EXPECT_EQ(proxy.journal().size(), proxy.journal().first().hasHeader("Proxy-Authorization") ? 1 : 2);
  // The in-process file server gets no request either.
  EXPECT_TRUE(fake.journal().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("trib9.so"))));
}

TEST(ProxyFromConfig, ModesAndPort)
{
  storage::test::Installation inst;
  core::TConfig& config = inst.config();
  config.setProxyHost(QStringLiteral("proxy.escritorio"));
  config.setProxyPort(QStringLiteral("oitenta"));
  // Modes 0 and 1 give no proxy; the comma expression sets the mode and then passes the config.
  for (int mode : {0, 1})
    EXPECT_EQ(update::proxyFromConfig((config.setProxyMode(mode), config)).type(), QNetworkProxy::NoProxy);
  config.setProxyMode(2);
  const QNetworkProxy p = update::proxyFromConfig(config);
  EXPECT_EQ(p.type(), QNetworkProxy::HttpProxy);
  EXPECT_EQ(p.hostName(), QStringLiteral("proxy.escritorio"));
  // A port that is not a number becomes 80.
  EXPECT_EQ(p.port(), 80);
  config.setProxyPort(QStringLiteral("3128"));
  EXPECT_EQ(update::proxyFromConfig(config).port(), 3128);

  // The system mode is stored back: "none" where the user has a data
  // folder, "manual" where not; the other modes stay.
  const struct {
    int mode;
    bool localDir;
    int stored;
  } cases[] = {{1, true, 0}, {1, false, 2}, {0, true, 0}, {2, true, 2}, {2, false, 2}};
  for (const auto& c : cases) {
    // The trace joins mode and folder presence into one number: 11 is mode 1 with a data folder.
    SCOPED_TRACE(c.mode * 10 + c.localDir);
    if (c.localDir)
      QDir().mkpath(config.localDir());
    else
      QDir(config.localDir()).removeRecursively();
    config.setProxyMode(c.mode);
    update::settleProxyMode(config);
    EXPECT_EQ(config.proxyMode(), c.stored);
  }
}

TEST(SystemFileRefresh, TrustedSources)
{
  // Trusted: https to any host, or plain http only to loopback (localhost, ::1, any 127.x
  // address); plain http elsewhere, ftp and file URLs are refused.
  for (const char* ok : {"https://arquivos.vexmar.com.br/plx2/x", "http://127.0.0.1:8080/x", "http://localhost/x",
                         "http://[::1]/x", "http://127.1.2.3/x"})
    EXPECT_TRUE(SystemFileRefresh::isTrustedSource(QUrl(QString::fromLatin1(ok)))) << ok;
  for (const char* bad : {"http://arquivos.vexmar.com.br/x", "http://10.0.0.1/x", "ftp://127.0.0.1/x", "file:///x"})
    EXPECT_FALSE(SystemFileRefresh::isTrustedSource(QUrl(QString::fromLatin1(bad)))) << bad;
  // failureLogLine puts a fixed prefix before the given text.
  EXPECT_EQ(SystemFileRefresh::failureLogLine(QStringLiteral("x")), QStringLiteral("Erro atualizando arquivos dll! x"));
}
