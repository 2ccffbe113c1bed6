// The query hosts over the real sample plug-in ("trib26.so" in a temporary
// program folder), which reads the sample court of fake-services through the
// real libKanbrel2.so: answers and failures as the court gives them, the
// plug-in's own faults, the time-out, a plug-in that never answers, the
// court's wait between queries, captchas, and libraries that cannot be used.
#include "update/plugin/pluginlibraries.h"
#include "update/plugin/pluginqueryhost.h"

#include "tools/fake-services/services.h"
#include "tools/fakehttp/server.h"
#include "tools/fakehttp/testclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace update {
namespace {

// Opened once per process and never closed; it is the HTTP library handle that every test gives
// its plug-ins.
void* kanbrel2()
{
  static void* handle = dlopen(KANBREL2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

class PluginHostTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  // Each test has its own program folder: the sample plug-in as court 26 and the variant without
  // getVersao as court 30, each with a .url naming its fake court route.
  void SetUp() override
  {
    ASSERT_NE(kanbrel2(), nullptr) << dlerror();
    ASSERT_TRUE(server.listen());
    fakeservices::registerAll(server, {fixtures.path() + u'/'});
    install(SAMPLE_PLUGIN, 26);
    install(SAMPLE_PLUGIN_NO_VERSION, 30);
    env.programDir = program.path();
    env.kanbrel2 = kanbrel2();
    env.programVersion = QStringLiteral("4.2.0.77");
    // These callbacks read the fixture's fields when called, so a test changes the time-out, the
    // skip flag or the typed code just by assigning them.
    env.timeoutSeconds = [this] { return timeoutSeconds; };
    // A 500 ms grace keeps the never-answers case short.
    env.abortGraceMsecs = 500;
    env.log = [this](const QString& line) { log << line; };
    env.skipCaptchas = [this] { return skip; };
    env.setSkipCaptchas = [this] { skip = true; };
    // Each shown captcha is recorded as "image|html"; returning a null typedCode stands for giving
    // up.
    env.showImage = [this](int, const QString& image, const QString& html) -> std::optional<QString> {
      shownImages << image + u'|' + html;
      return typedCode;
    };
  }

  void install(const char* built, int court)
  {
    // The file name follows the trib<court>.so pattern load() looks for.
    const QString target = program.filePath(QStringLiteral("trib%1.so").arg(court));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), target));
    QFile url(program.filePath(QStringLiteral("trib%1.url").arg(court)));
    ASSERT_TRUE(url.open(QIODevice::WriteOnly));
    url.write(server.url(QStringLiteral("/tribunal/%1/").arg(court)).toEncoded());
  }

  // One query through a fresh host bound to `court`; its answer.
  PluginAnswer run(DlPluginLibraries& libraries, const QString& key, int court = 26)
  {
    // Repeated runs on one court still pass because loading an already loaded court returns true.
    EXPECT_TRUE(libraries.load(court));
    std::optional<PluginAnswer> answer;
    auto host = libraries.createHost([&](const PluginAnswer& a) { answer = a; }, {});
    // A wait of 0 means no pause, and there is no progress handler.
    host->bind(court, 0);
    host->start(1, key);
    EXPECT_TRUE(fakehttp::spinUntil([&] { return answer.has_value(); }, 20000)) << key.toStdString();
    // Status -1 marks a run that never got an answer.
    return answer.value_or(PluginAnswer{-1, {}, {}, {}, {}});
  }

  QTemporaryDir program, fixtures;
  fakehttp::Server server;
  DlPluginLibraries::Environment env;
  QStringList log;
  int timeoutSeconds = 30;
  bool skip = false;
  std::optional<QString> typedCode;
  QStringList shownImages;
};

TEST_F(PluginHostTest, AnswersAndFailuresAsTheCourtGivesThem)
{
  DlPluginLibraries libraries(env);
  const QString key = QStringLiteral("TJ.0001234-71.2024.8.17.0001");
  const PluginAnswer ok = run(libraries, key);
  ASSERT_EQ(ok.status, 1) << ok.message.toStdString();
  EXPECT_EQ(ok.message, QStringLiteral("Processo atualizado"));
  EXPECT_TRUE(ok.main.contains(QStringLiteral("CHAVE=") + key));
  EXPECT_TRUE(ok.main.contains(QStringLiteral("Parte_A_1=Maria das Graças Ferreira")));
  EXPECT_TRUE(ok.history.contains(QStringLiteral("Txt_1=Juntada de petição & documentos")));
  EXPECT_TRUE(ok.others.contains(QStringLiteral("Assunto=Indenização por Dano Moral")));
  // Each list came back without its checagem lines.
  for (const QStringList* list : {&ok.main, &ok.history, &ok.others})
    EXPECT_TRUE(list->filter(QStringLiteral("checagem")).isEmpty());

  // Expected results follow the host's rules: status 7 gets "Retorno não esperado (7)", mismatched
  // checks become status 2, and a result without MsgStatus reads "Retorno indefinido".
  const struct {
    const char* key;
    int status;
    const char* message;
  } cases[] = {
      {"TJ.NAOEXISTE", 2, "Processo não encontrado no tribunal"},
      {"TJ.FALHA500", 4, "Falha interna no tribunal/órgão. Tente mais tarde."},
      {"TJ.ILEGIVEL", 5, "Página do tribunal não reconhecida"},
      {"TJ.STATUS7", 7, "Retorno não esperado (7)"},
      {"TJ.CHECAGEM", 2, "Dados inconsistentes. Tente novamente"},
      {"TJ.SEMLISTAS", 1, "Retorno indefinido"},
      {"TJ.THREAD", 1, "Processo atualizado"},
      {"TJ.GOTEJA", 1, "Processo atualizado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const PluginAnswer a = run(libraries, QString::fromUtf8(c.key));
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.message, QString::fromUtf8(c.message));
  }
  // Without lists the host's own check lines agree and go: empty lists.
  const PluginAnswer none = run(libraries, QStringLiteral("TJ.SEMLISTAS"));
  EXPECT_TRUE(none.main.isEmpty() && none.history.isEmpty() && none.others.isEmpty());
}

TEST_F(PluginHostTest, SilentPlugInsAreTimedOut)
{
  // With 1 s, the first silence sends the abort; a plug-in that answers then finishes with status
  // 2 and is not hung.
  timeoutSeconds = 1;
  DlPluginLibraries libraries(env);
  // The court stalls: the plug-in is asked to abort and does.
  const PluginAnswer stalled = run(libraries, QStringLiteral("TJ.PARADO"));
  EXPECT_EQ(stalled.status, 2);
  EXPECT_EQ(stalled.message, QStringLiteral("Tribunal demorou a responder. Consulta cancelada."));
  EXPECT_FALSE(libraries.isHung(26));
  // The plug-in itself never answers: given up after the grace, and its
  // library is never unloaded.
  const PluginAnswer deaf = run(libraries, QStringLiteral("TJ.SURDO"));
  EXPECT_EQ(deaf.status, 2);
  EXPECT_TRUE(libraries.isHung(26));
  // A hung court is refused unloading.
  EXPECT_FALSE(libraries.unload(26));
}

TEST_F(PluginHostTest, TheCourtsWaitSpacesTheQueriesOfOneHost)
{
  DlPluginLibraries libraries(env);
  ASSERT_TRUE(libraries.load(26));
  QList<PluginAnswer> answers;
  QElapsedTimer clock;
  qint64 firstAnswerAt = -1, secondRequestAt = -1;
  // Records when the second query's request reaches the court, the first request after the first
  // answer.
  server.setObserver([&](const fakehttp::Request& r) {
    if (r.path.endsWith(QLatin1String("/processo")) && firstAnswerAt >= 0 && secondRequestAt < 0)
      secondRequestAt = clock.elapsed();
  });
  auto host = libraries.createHost([&](const PluginAnswer& a) { answers << a; }, {});
  // A 2-second wait between this host's queries.
  host->bind(26, 2);
  clock.start();
  host->start(1, QStringLiteral("TJ.A"));
  ASSERT_TRUE(fakehttp::spinUntil([&] { return answers.size() == 1; }));
  firstAnswerAt = clock.elapsed();
  host->start(1, QStringLiteral("TJ.B"));
  ASSERT_TRUE(fakehttp::spinUntil([&] { return answers.size() == 2; }));
  // 1900 allows for timer slack against the 2000 ms pause.
  EXPECT_GE(secondRequestAt - firstAnswerAt, 1900);
  EXPECT_EQ(answers[1].status, 1);
}

TEST_F(PluginHostTest, CaptchasAreShownOneAtATimeAndGivingUpSkipsTheRest)
{
  DlPluginLibraries libraries(env);
  typedCode = QStringLiteral("7KQ4");
  const PluginAnswer read = run(libraries, QStringLiteral("TJ.CAPTCHA.1"));
  EXPECT_EQ(read.status, 1) << read.message.toStdString();
  ASSERT_EQ(shownImages.size(), 1);
  EXPECT_TRUE(shownImages[0].contains(QStringLiteral("pleitor-captcha-")));
  EXPECT_TRUE(shownImages[0].contains(QStringLiteral("TJ.CAPTCHA.1")));

  // "Desistir": this query is cancelled, and the next captcha of the run is
  // answered without showing anything.
  typedCode.reset();
  // Giving up answers the captcha with 3, sets the skip flag, and the query ends with status 3.
  EXPECT_EQ(run(libraries, QStringLiteral("TJ.CAPTCHA.2")).status, 3);
  EXPECT_TRUE(skip);
  // Skip is already set, so this captcha is answered at once without showing; only the first two
  // were shown.
  EXPECT_EQ(run(libraries, QStringLiteral("TJ.CAPTCHA.3")).status, 3);
  EXPECT_EQ(shownImages.size(), 2);
}

TEST_F(PluginHostTest, LibrariesThatCannotBeUsed)
{
  DlPluginLibraries libraries(env);
  // The library opens but lacks getVersao, so one routine-error line is logged.
  EXPECT_FALSE(libraries.load(30));  // no "getVersao"
  EXPECT_TRUE(log.filter(QStringLiteral("[T30] Erro endereçando rotinas de consulta")).size() == 1)
      << log.join(u'\n').toStdString();
  // No trib99.so exists, so load fails before dlopen and logs under [T99].
  EXPECT_FALSE(libraries.load(99));  // no file
  EXPECT_FALSE(log.filter(QStringLiteral("[T99]")).isEmpty());
}

}  // namespace
}  // namespace update
