// The home page's questions to the publication server, answered by the
// fake-services program: the newer version and the notice reach the page,
// an update package is announced, failures only reach the program log.
#include "workspacefixture.h"

#include "workspace/page/publicationclient.h"
#include "workspace/widgets/lawsuitworkspace.h"
#include "workspace/page/widgets/pageviewer.h"

#include "tools/fake-services/fakeservicesprocess.h"
#include "tools/fakehttp/testclient.h"

#include "core/tests/offscreentest.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace workspace;
using fakeservices::FakeServicesProcess;

namespace {

// Creates the parent directories first. A failed ASSERT returns only from this helper.
void writeFile(const QString& path, const QByteArray& content)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

class Publication : public core::test::OffscreenTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    // The fake services serve this directory. Files under publicacao/ hold the answers the tests
    // expect for requests under /publicacao/.
    fixtures = dir.filePath(QStringLiteral("fixtures")) + u'/';
    QDir().mkpath(fixtures + QStringLiteral("publicacao"));
  }

  // The journal records each request the fake services receive, one JSON object per line.
  bool start() { return services.start(fixtures, dir.filePath(QStringLiteral("journal.jsonl"))); }

  PublicationClient::Settings settings(bool test = false)
  {
    // Base URL, program version, user and test flag. The version and user reappear in the request
    // query strings checked below.
    return {services.url(QStringLiteral("/publicacao/")), QStringLiteral("4.2.0.77"), QStringLiteral("escritorio@example.org"), test};
  }

  // Reads the journal one JSON object per non-empty line. A journal that cannot be opened gives an
  // empty list.
  QList<QJsonObject> journal()
  {
    QList<QJsonObject> out;
    QFile f(dir.filePath(QStringLiteral("journal.jsonl")));
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
          out << QJsonDocument::fromJson(line).object();
    return out;
  }

  QTemporaryDir dir;
  QString fixtures;
  FakeServicesProcess services;
  QNetworkAccessManager network;
  QStringList log;
};

TEST_F(Publication, VersionAndNoticeArriveWithTheirQuestions)
{
  writeFile(fixtures + QStringLiteral("publicacao/versao.txt"), "versao=https://www.example.org/baixar/Pleitor.upd\n");
  writeFile(fixtures + QStringLiteral("publicacao/aviso.html"), "Manutenção no <b>domingo</b>");
  writeFile(fixtures + QStringLiteral("publicacao/aviso-teste.html"), "aviso de teste");
  ASSERT_TRUE(start()) << services.error().toStdString();

  PublicationClient client(network, settings(), [this](const QString& l) { log << l; });
  QSignalSpy version(&client, &PublicationClient::versionChecked);
  QSignalSpy notice(&client, &PublicationClient::noticeReceived);
  QSignalSpy update(&client, &PublicationClient::updateOffered);
  // refresh sends the version and notice requests together. The answers arrive through signals
  // after the event loop runs.
  client.refresh();
  // wait() returns false if the signal was already emitted before it started, so the count check
  // covers an early answer.
  ASSERT_TRUE(version.wait(10000) || version.count() == 1);
  ASSERT_TRUE(notice.count() == 1 || notice.wait(10000));
  EXPECT_EQ(client.newVersion(), QStringLiteral("https://www.example.org/baixar/Pleitor.upd"));
  EXPECT_EQ(client.notice(), QStringLiteral("Manutenção no <b>domingo</b>"));
  EXPECT_EQ(update.count(), 1);
  // A successful exchange writes nothing to the program log.
  EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();

  QStringList targets;
  for (const QJsonObject& r : journal())
    targets << r.value(QStringLiteral("target")).toString();
  // Both requests carry origem and versao. Only the notice request adds usu with the user from the
  // settings.
  EXPECT_TRUE(targets.contains(QStringLiteral("/publicacao/checaversao.php?origem=PLX&versao=4.2.0.77")))
      << targets.join(u' ').toStdString();
  EXPECT_TRUE(targets.contains(QStringLiteral("/publicacao/aviso.php?origem=PLX&versao=4.2.0.77&usu=escritorio@example.org")))
      << targets.join(u' ').toStdString();

  // In test mode the notice is the test one.
  PublicationClient testing(network, settings(true), [this](const QString& l) { log << l; });
  // With the test flag the client gets aviso-teste.html instead of aviso.html.
  QSignalSpy testNotice(&testing, &PublicationClient::noticeReceived);
  testing.refresh();
  ASSERT_TRUE(testNotice.wait(10000));
  EXPECT_EQ(testing.notice(), QStringLiteral("aviso de teste"));
}

TEST_F(Publication, FailuresAreLoggedOnly)
{
  // With these status files the server answers 500 and 503, and the log lines below quote those
  // codes.
  writeFile(fixtures + QStringLiteral("publicacao/versao.status"), "500");
  writeFile(fixtures + QStringLiteral("publicacao/aviso.status"), "503");
  ASSERT_TRUE(start()) << services.error().toStdString();
  PublicationClient client(network, settings(), [this](const QString& l) { log << l; });
  QSignalSpy version(&client, &PublicationClient::versionChecked);
  client.refresh();
  // Both failures reach only the log, as two lines. The version signal is never emitted.
  ASSERT_TRUE(fakehttp::spinUntil([this] { return log.size() == 2; }));
  EXPECT_EQ(version.count(), 0);
  EXPECT_TRUE(log.filter(QStringLiteral("Erro ao procurar por nova versão: 500")).size() == 1) << log.join(u'\n').toStdString();
  EXPECT_TRUE(log.filter(QStringLiteral("Erro ao procurar por aviso: 503")).size() == 1) << log.join(u'\n').toStdString();

  // Nobody listening: the error text is logged.
  const QUrl gone = settings().base;
  // The service is stopped and its URL reused, so the request finds nobody listening. The log line
  // then ends with the network error text after ": ".
  services.stop();
  log.clear();
  PublicationClient offline(network, {gone, QStringLiteral("4.2"), {}, false}, [this](const QString& l) { log << l; });
  offline.refresh();
  ASSERT_TRUE(fakehttp::spinUntil([this] { return log.size() == 2; }));
  EXPECT_EQ(log.filter(QStringLiteral("Erro ao procurar por nova versão: ")).size(), 1);
}

TEST_F(Publication, HomePageShowsTheAnswers)
{
  writeFile(fixtures + QStringLiteral("publicacao/versao.txt"), "versao=https://www.example.org/baixar/Pleitor-4.3.exe");
  writeFile(fixtures + QStringLiteral("publicacao/aviso.html"), "Novidades <script>x()</script>na versão 4.3");
  ASSERT_TRUE(start()) << services.error().toStdString();
  workspace::test::FixtureSession fx;
  ASSERT_TRUE(fx.opened);
  QWidget panes;
  LawsuitWorkspace::Options options;
  options.network = &network;
  options.publication = settings();
  LawsuitWorkspace ws(fx.dados(), fx.courts, fx.inst.prompt, &panes, &panes, options);
  ws.reloadTree();
  // Polls the viewer until both answers show on the home page. The newer version line and the
  // notice may arrive in either order.
  ASSERT_TRUE(fakehttp::spinUntil([&] {
    const QString text = ws.viewer()->toPlainText();
    return text.contains(QStringLiteral("Existe uma versão mais nova")) && text.contains(QStringLiteral("Novidades"));
  }));
  // The notice's script tag is removed before display, while the download address becomes a link.
  EXPECT_FALSE(ws.viewer()->builtHtml().contains(QStringLiteral("<script")));
  EXPECT_TRUE(ws.viewer()->builtHtml().contains(QStringLiteral("href=\"https://www.example.org/baixar/Pleitor-4.3.exe\"")));
}

}  // namespace
