// The main window's behaviour on a real installation in a temporary folder:
// start-up order, the update button's states and the robot watch, the
// automatic update's queue, a later copy's messages, the window's own
// commands and the shutdown order.
#include "appfixture.h"
#include "scriptedservices.h"

#include "app/principal.h"
#include "app/proxysettings.h"

#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/sessionlock.h"

#include "core/error.h"
#include "core/secretstore.h"

#include <QDirIterator>
#include <QSignalSpy>

#include <type_traits>

namespace {

using app::Principal;
using app::test::FakeUpdateManager;

// Fixture for the main window's start-up, robot watch and shutdown tests. Each test starts from a
// fresh database, and the three display callbacks only record a word in `calls`, so a test can
// check which screens were filled and in what order without a real window.
class PrincipalTest : public app::test::InstallationTest {
protected:
  // Runs before every test. Loops that start the program several times must rebuild or reset their
  // own state between rounds, as the automatic update test does with the data directory.
  void SetUp() override
  {
    inst.createDatabase();
    // The start-up test expects these words as "clients", then "tree", then "home", after the
    // sign-in and file steps.
    services.buildLawsuitTree = [this] { calls << QStringLiteral("tree"); };
    services.fillClientTree = [this] { calls << QStringLiteral("clients"); };
    services.showHomePage = [this] { calls << QStringLiteral("home"); };
  }

  // The window's creation and start-up with these arguments and `services`.
  Principal::StartOutcome start(const QStringList& arguments = {})
  {
    // A new TConfig each time, so every start in a loop reads the installation's settings afresh.
    // Principal keeps a reference to `*config`, so `config` must outlive `principal`.
    config = std::make_unique<core::TConfig>(inst.environment());
    principal = std::make_unique<Principal>(*config, inst.prompt, services.links(), arguments);
    principal->create();
    // The outcome is also kept in the member for tests that call start() without looking at its
    // result, such as the one whose session does not open.
    outcome = principal->start();
    return outcome;
  }

  // Principal first, then the config it was built on, because Principal refers to it.
  void endProgram()
  {
    principal.reset();
    config.reset();
  }

  // Lawsuit records through the data module of the running program.
  void setLawsuit(int folder, int court, const QString& key, std::optional<bool> suspended, const QDate& lastQuery)
  {
    // Finds the record through the PRIMARYKEY tag with the composite key of folder, court and
    // lawsuit key, then writes the suspended flag and the last query date that the update queue
    // rules read.
    storage::DataSet& p = principal->dados()->processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    ASSERT_TRUE(p.seek(core::lawsuitIndexKey(folder, court, key)));
    p.edit();
    p.setLogical(storage::processo::Suspenso, suspended);
    p.setDate(storage::processo::DtUltCons, lastQuery);
    ASSERT_TRUE(p.post());
  }

  // A lawsuit whose history memo carries another lawsuit's header: the
  // integrity check at shutdown fails.
  void damageAHistory()
  {
    // Files a lawsuit under court 26 in a new folder. Its Tramita memo starts with a header whose
    // key names lawsuit "OUTRO" in the same folder and court, so the header does not match the
    // record that holds it.
    storage::TmodDados& d = *principal->dados();
    const int folder = d.folders().insertFolder("Família");
    ASSERT_TRUE(d.lawsuits().insertLawsuit(folder, 26, "PJ.0000020-55.2022.8.17.0001"));
    storage::DataSet& p = d.processo();
    ASSERT_TRUE(p.seek(core::lawsuitIndexKey(folder, 26, "PJ.0000020-55.2022.8.17.0001")));
    p.edit();
    p.setMemo(storage::processo::Tramita, "chave= " + core::lawsuitIndexKey(folder, 26, "OUTRO") + "&Tramita\r\n");
    ASSERT_TRUE(p.post());
  }

  // Stands in for the update manager: tests set its exit code, running state and occurrence lines,
  // and read its counters (robotStarts, runs, releases) and its queue.
  FakeUpdateManager manager;
  // Built from the installation and the fake manager; each test replaces the callbacks it wants to
  // watch before calling start().
  app::test::ScriptedServices services{inst, manager};
  QStringList calls;
  std::unique_ptr<core::TConfig> config;
  std::unique_ptr<Principal> principal;
  // Stays Terminate until start() has run.
  Principal::StartOutcome outcome = Principal::StartOutcome::Terminate;
};

// ---- start-up -----------------------------------------------------------------------

TEST_F(PrincipalTest, StartUpRunsItsStepsInOrderAndLeavesTheProgramReady)
{
  QStringList splash;
  services.offerAccountSignIn = [this] { calls << QStringLiteral("offer sign-in"); };
  services.controlSignIn = [this] {
    calls << QStringLiteral("sign-in");
    return app::ControlSignInResult{};
  };
  // Fails with a reason. The expected splash and log line is "Erro atualizando arquivos dll! "
  // followed by that reason.
  services.refreshSystemFiles = [this](const QString& dir, QString* reason) {
    calls << QStringLiteral("files ") + dir;
    *reason = QStringLiteral("servidor fora do ar");
    return false;
  };
  config = std::make_unique<core::TConfig>(inst.environment());
  config->setShowLog(true);
  // Proxy mode 2 with a host, user and password, so the test can search the shared installation
  // for the password after start-up.
  config->setProxyMode(2);
  config->setProxyHost(QStringLiteral("proxy.escritorio"));
  config->setProxyUser(QStringLiteral("ana"));
  config->setProxyPassword(QStringLiteral("senha-do-proxy"));
  // The "-TESTE" and "-HOMOLOG" switches show up in the title as "[TESTE] [HOMOLOGAÇÃO]", before
  // the user's name.
  principal = std::make_unique<Principal>(*config, inst.prompt, services.links(), QStringList{"-TESTE", "-HOMOLOG"});
  QObject::connect(principal.get(), &Principal::splashText, [&](const QString& t) { splash << t; });
  QSignalSpy finished(principal.get(), &Principal::splashFinished);
  principal->create();

  ASSERT_EQ(principal->start(), Principal::StartOutcome::Running);
  EXPECT_TRUE(principal->started());
  // The order of the start-up steps: sign-in offer, sign-in, refresh of the program folder's
  // files, then clients, tree and home page.
  EXPECT_EQ(calls, (QStringList{"offer sign-in", "sign-in", "files " + inst.programDir, "clients", "tree", "home"}));
  EXPECT_TRUE(splash.contains("Atualizando arquivos do sistema..."));
  EXPECT_TRUE(splash.contains("Erro atualizando arquivos dll! servidor fora do ar"));
  // The clients are loaded before the lawsuits, as the splash texts show.
  EXPECT_LT(splash.indexOf("Carregando clientes"), splash.indexOf("Carregando processos"));
  EXPECT_TRUE(inst.logHasMessage("Erro atualizando arquivos dll! servidor fora do ar"));
  EXPECT_EQ(finished.count(), 1);

  // Title: switches, then the user of this machine, who is recorded.
  const QString user = principal->dados()->userName();
  EXPECT_EQ(principal->title(), "Pleitor [TESTE] [HOMOLOGAÇÃO] [" + user + "]");
  EXPECT_EQ(config->lastUserOnMachine(principal->dados()->machineName()), user);
  EXPECT_FALSE(config->fullVersion().isEmpty());
  // "Ocorrências" follows "Mostra Log".
  EXPECT_TRUE(principal->occurrencesShown());
  // The robot was started and the update button animates until it is ready.
  EXPECT_EQ(manager.robotStarts, 1);
  // Right after start-up the robot is still starting: the update button shows the starting image
  // and the animation timer runs.
  EXPECT_EQ(principal->consultaImage(), Principal::RobotStarting);
  EXPECT_EQ(principal->consultaHint(), "Aguarde. Inicializando atualizador de processos...");
  EXPECT_TRUE(principal->timerActive());
  // The robot's proxy file and the desktop shortcut are there.
  EXPECT_TRUE(QFileInfo::exists(app::ProxySettings::robotSettingsPath(config->localDir())));
  EXPECT_TRUE(QFileInfo::exists(app::ProxySettings::sharedRobotSettingsPath(inst.parentDir())));
  // The environment variable points the robot at the local settings file, not the shared one.
  EXPECT_EQ(qgetenv(app::ProxySettings::kSettingsVariable),
            QFile::encodeName(app::ProxySettings::robotSettingsPath(config->localDir())));
  // No file of the shared installation holds the proxy's password.
  QDirIterator files(inst.parentDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  // Every file under the shared parent folder, hidden ones and subfolders included, is read in
  // full and checked for the proxy password.
  while (files.hasNext()) {
    QFile f(files.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    EXPECT_FALSE(f.readAll().contains("senha-do-proxy")) << f.fileName().toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(inst.desktopDir() + "/Pleitor.desktop"));
  // The session is open: the run counter counts this run.
  EXPECT_TRUE(principal->dados()->opened());
  // The counter is 1 while the session is open; the shutdown test expects it back at 0.
  EXPECT_EQ(config->runCounter(), 1);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
}

// Runs once with "Yes" and once with "No". The title's " (modo inseguro)" suffix and the single
// call to allowInsecureControlService appear only when the user says yes.
TEST_F(PrincipalTest, CertificateFailureAsksWhetherToGoOnInsecurely)
{
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    int insecure = 0;
    services.controlSignIn = [] {
      return app::ControlSignInResult{QNetworkReply::SslHandshakeFailedError,
                                      {QSslError(QSslError::CertificateExpired)},
                                      QStringLiteral("Falha: Certificado SSL Inválido (expirado)")};
    };
    services.allowInsecureControlService = [&] { ++insecure; };
    inst.prompt.answer(yes ? core::Prompt::Answer::Yes : core::Prompt::Answer::No);
    ASSERT_EQ(start(), Principal::StartOutcome::Running);
    EXPECT_TRUE(inst.prompt.saw("Certificado SSL inválido!\r\nSeu computador pode estar desatualizado e em risco."
                                "\r\nDeseja continuar em modo não seguro?"));
    EXPECT_EQ(principal->title().contains(" (modo inseguro)"), yes);
    EXPECT_EQ(insecure, yes ? 1 : 0);
    // Each round shuts down and drops the program before the next start, so the next round's
    // session can open the data again.
    principal->shutdown(280, nullptr);
    endProgram();
    inst.prompt.clear();
  }
}

// Only an SslHandshakeFailedError or a non-empty list of SSL errors leads to the question. An
// error text that mentions the certificate, with no SSL error behind it, does not.
TEST_F(PrincipalTest, OnlyARefusedCertificateAsksWhetherToGoOnInsecurely)
{
  // The question follows the TLS failure itself, not the words of the
  // client's text.
  struct Case {
    const char* name;
    app::ControlSignInResult result;
    bool asks;
  };
  const Case cases[] = {
      {"signed in", {}, false},
      {"connection refused", {QNetworkReply::ConnectionRefusedError, {}, QStringLiteral("Certificado SSL Inválido")},
       false},
      {"server error", {QNetworkReply::InternalServerError, {}, QStringLiteral("Falha")}, false},
      {"handshake failed", {QNetworkReply::SslHandshakeFailedError, {}, QString()}, true},
      {"self-signed certificate",
       {QNetworkReply::UnknownNetworkError, {QSslError(QSslError::SelfSignedCertificate)}, QString()},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int insecure = 0;
    // Capturing `c` by reference is enough: the callback is only used within this round, and `c`
    // lives in `cases` for the whole test.
    services.controlSignIn = [&c] { return c.result; };
    services.allowInsecureControlService = [&] { ++insecure; };
    // An answer is scripted only when the question is expected. scriptExhausted() then confirms
    // that a scripted answer was used, and that the prompt needed none when none was given.
    if (c.asks)
      inst.prompt.answer(core::Prompt::Answer::Yes);
    ASSERT_EQ(start(), Principal::StartOutcome::Running);
    // The script may hold no unused answer after start-up.
    EXPECT_TRUE(inst.prompt.scriptExhausted());
    EXPECT_EQ(inst.prompt.saw("Certificado SSL inválido!\r\nSeu computador pode estar desatualizado e em risco."
                              "\r\nDeseja continuar em modo não seguro?"),
              c.asks);
    EXPECT_EQ(insecure, c.asks ? 1 : 0);
    principal->shutdown(280, nullptr);
    endProgram();
    inst.prompt.clear();
  }
}

// The lock is taken beforehand with take(true). The start-up then ends with CloseWindow: no robot
// start, no tree or home page, and the program is not marked as started.
TEST_F(PrincipalTest, SessionThatDoesNotOpenClosesTheWindow)
{
  // Another session holds the data directory for itself.
  storage::SessionLock other(inst.dataDir() + "lock");
  ASSERT_TRUE(other.take(true));
  start();
  EXPECT_EQ(outcome, Principal::StartOutcome::CloseWindow);
  EXPECT_TRUE(inst.prompt.saw("Falha na inicialização do banco de dados."));
  EXPECT_FALSE(principal->started());
  EXPECT_EQ(manager.robotStarts, 0);
  EXPECT_TRUE(calls.isEmpty());
}

// Every part of the main window is given: one left out does not compile
// (there is no program without an update manager, whose robot goes unwatched).
static_assert(!std::is_default_constructible_v<app::PrincipalServices>);

// ---- robot watch ----------------------------------------------------------------------

TEST_F(PrincipalTest, TimerAnimatesTheUpdateButtonUntilTheCheckPoint)
{
  // Seven ticks from the starting image: ticks one to five give 18 to 22, the sixth is the check
  // point, which sends a still-running robot back to 17, and the seventh gives 18 again.
  start();
  std::vector<int> images;
  for (int i = 0; i < 7; ++i) {
    principal->timerTick();
    images.push_back(principal->consultaImage());
  }
  // 17 -> 18 .. 21, then the check point, where a running robot sends the
  // animation round again.
  EXPECT_EQ(images, (std::vector<int>{18, 19, 20, 21, 22, 17, 18}));
  EXPECT_TRUE(principal->timerActive());

  // Once the robot is ready, the timer stops and the hint holds the short caption and the long
  // status text, separated by '|'.
  principal->robotReady(true);
  EXPECT_EQ(principal->consultaImage(), Principal::RobotReady);
  EXPECT_EQ(principal->consultaHint(), "Atualiza processos|Abre a janela de atualização nos tribunais");
  EXPECT_FALSE(principal->timerActive());
}

// Each case shows what the check point does after the robot has ended: whether it is started
// again, and after how long a wait.
TEST_F(PrincipalTest, RobotThatEndsDuringStartUp)
{
  struct Case {
    const char* name;
    int exitCode;
    bool pending;
    bool restartPending;
    // One start happens at start-up, so 2 means exactly one retry.
    int robotStarts;      // after the check point (one at start-up)
    QList<int> waits;
    const char* logLine;
  };
  const Case cases[] = {
      {"exit 0, unattended: no retry", 0, true, false, 1, {}, "RobotPlx Encerrado. [0]"},
      {"exit 3, interactive: no retry", 3, false, false, 1, {}, "RobotPlx Encerrado com exitcode=3"},
      {"exit 3, unattended: retry after 10 s", 3, true, false, 2, {10000},
       "Inicialização do Robot. Falhou. Espera 10 seg. e tenta de novo."},
      {"exit 0, the manager wants it again", 0, false, true, 2, {}, "RobotPlx Encerrado. [0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh counters and an empty wait list for each case. "-CONSULTA" marks the run as unattended
    // ("pending").
    manager = FakeUpdateManager();
    inst.waits.clear();
    start(c.pending ? QStringList{"-CONSULTA"} : QStringList{});
    // Set after start(), so the start-up's own robot start is not affected; only the check point
    // sees the ended robot.
    manager.exitCode = c.exitCode;
    manager.restartPending = c.restartPending;
    for (int i = 0; i < 5; ++i)
      principal->timerTick();  // 18 .. 22
    principal->timerTick();    // check point
    EXPECT_EQ(principal->consultaImage(), Principal::RobotFailed);
    EXPECT_EQ(principal->consultaHint(), "Erro na inicialização do RobotPlx");
    EXPECT_FALSE(principal->timerActive());
    EXPECT_EQ(manager.robotStarts, c.robotStarts);
    // The unattended exit 3 records a single 10000 ms wait before its retry. A restart asked for
    // by the manager starts the robot again with no wait.
    EXPECT_EQ(inst.waits, c.waits);
    EXPECT_TRUE(inst.logHasMessage(c.logLine));
    principal->shutdown(280, nullptr);
    endProgram();
  }
}

// In an unattended run, the first failed robot start is retried (the timer tag becomes 2). The
// second failure logs its message and emits terminateRequested once.
TEST_F(PrincipalTest, SecondFailedRobotStartEndsAnUnattendedRun)
{
  start({"-CONSULTA"});
  QSignalSpy terminate(principal.get(), &Principal::terminateRequested);
  manager.exitCode = 1;
  // robotReady(false) puts the watch back in the starting state; six ticks then reach the check
  // point.
  const auto reachCheckPoint = [&] {
    principal->robotReady(false);
    for (int i = 0; i < 6; ++i)
      principal->timerTick();
  };
  reachCheckPoint();
  EXPECT_EQ(principal->timerTag(), 2);
  EXPECT_EQ(terminate.count(), 0);
  reachCheckPoint();
  EXPECT_EQ(terminate.count(), 1);
  EXPECT_TRUE(inst.logHasMessage("Inicialização do Robot falhou de novo. Encerrando Pleitor"));
  // A failed robot is started again by the timer's next tick.
  const int starts = manager.robotStarts;
  // Even after asking to terminate, the next tick starts the failed robot again and shows the
  // starting image.
  principal->timerTick();
  EXPECT_EQ(manager.robotStarts, starts + 1);
  EXPECT_EQ(principal->consultaImage(), Principal::RobotStarting);
  EXPECT_TRUE(inst.logHasMessage("Reiniciando robot..."));
}

// ---- automatic update ---------------------------------------------------------------------

TEST_F(PrincipalTest, AutomaticUpdateQueuesWhatTheSwitchAsksFor)
{
  // Five lawsuits with the same folder and court. They differ only in suspended flag and last
  // query date: never, yesterday, today, suspended a month ago, and a day ahead.
  const QDate today = inst.clock.now().date();
  struct Lawsuit {
    const char* key;
    std::optional<bool> suspended;
    QDate lastQuery;
  };
  const Lawsuit lawsuits[] = {
      {"TJ.0000001-91.2020.8.26.0100", false, {}},                   // never queried
      {"TJ.0000002-76.2020.8.26.0100", false, today.addDays(-1)},    // yesterday
      {"TJ.0000003-61.2020.8.26.0100", false, today},                // today
      {"TJ.0000004-46.2020.8.26.0100", true, today.addDays(-30)},    // suspended
      {"TJ.0000005-31.2020.8.26.0100", std::nullopt, today.addDays(1)},  // ahead (clock skew)
  };
  struct Case {
    QStringList arguments;
    QStringList queued;
    int autoCaptcha;
  };
  // "-CONSULTA" queues only lawsuits last queried before today: the never-queried and yesterday
  // ones. "-CONSULTATODOS" also takes today's and the future one, whose suspended value is empty.
  // The suspended lawsuit is left out in both. "-AUTOCAPTCHA" sets autoCaptcha to 1; without it,
  // the value read back is -1.
  const Case cases[] = {
      {{"-CONSULTA"}, {"TJ.0000001-91.2020.8.26.0100", "TJ.0000002-76.2020.8.26.0100"}, -1},
      {{"-CONSULTATODOS", "-AUTOCAPTCHA"},
       {"TJ.0000001-91.2020.8.26.0100", "TJ.0000002-76.2020.8.26.0100", "TJ.0000003-61.2020.8.26.0100",
        "TJ.0000005-31.2020.8.26.0100"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    manager = FakeUpdateManager();
    start(c.arguments);
    const int folder = principal->dados()->folders().insertFolder("Cível");
    for (const Lawsuit& l : lawsuits) {
      ASSERT_TRUE(principal->dados()->lawsuits().insertLawsuit(folder, 7, l.key));
      setLawsuit(folder, 7, l.key, l.suspended, l.lastQuery);
    }
    // The first robotReady(true) serves the pending request: it fills the queue in the order shown
    // and starts one run.
    principal->robotReady(true);
    QStringList queued;
    for (const app::QueuedLawsuit& q : manager.queue) {
      queued << q.key;
      EXPECT_EQ(q.folder, folder);
      EXPECT_EQ(q.court, 7);
    }
    EXPECT_EQ(queued, c.queued);
    // Queued entries carry their last query date: an empty date for the never-queried lawsuit,
    // yesterday for the second.
    EXPECT_EQ(manager.queue.front().lastQuery, QDate());
    EXPECT_EQ(manager.queue[1].lastQuery, today.addDays(-1));
    EXPECT_EQ(manager.runs, 1);
    EXPECT_EQ(config->autoCaptcha(), c.autoCaptcha);
    EXPECT_FALSE(config->flags().autoUpdatePending);
    EXPECT_TRUE(inst.logHasMessage("Inicializando AUTO-START"));
    // The pending request is served once.
    principal->robotReady(true);
    EXPECT_EQ(manager.runs, 1);
    principal->shutdown(280, nullptr);
    endProgram();
    // The data is dropped and rebuilt, so the next case inserts its folder and lawsuits into an
    // empty database.
    QDir(inst.dataDir()).removeRecursively();
    inst.createDatabase();
  }
}

// An unattended request with no lawsuits at all leaves the queue empty and starts no run.
TEST_F(PrincipalTest, NothingToQueueStartsNoRun)
{
  start({"-CONSULTA"});
  principal->robotReady(true);
  EXPECT_TRUE(manager.queue.empty());
  EXPECT_EQ(manager.runs, 0);
}

// With the robot failed, the end of a run rebuilds the tree, shows the workspace and waits 200 ms.
// With "-FECHANOFIM" it also asks the window to close and leaves the robot stopped; otherwise it
// starts the robot again.
TEST_F(PrincipalTest, EndOfARunRebuildsTheTreeAndClosesWhenAsked)
{
  for (const bool closeAtEnd : {false, true}) {
    SCOPED_TRACE(closeAtEnd ? "-FECHANOFIM" : "interactive");
    manager = FakeUpdateManager();
    calls.clear();
    start(closeAtEnd ? QStringList{"-FECHANOFIM"} : QStringList{});
    QSignalSpy close(principal.get(), &Principal::closeRequested);
    QSignalSpy workspace(principal.get(), &Principal::workspaceShown);
    manager.occurrenceLines = {"   1   7TJ.1=Processo não encontrado"};
    // Exit code 2 makes the robot count as failed at the sixth tick's check point.
    manager.exitCode = 2;
    for (int i = 0; i < 6; ++i)
      principal->timerTick();  // the robot failed meanwhile
    ASSERT_EQ(principal->consultaImage(), Principal::RobotFailed);
    const int starts = manager.robotStarts;
    calls.clear();
    manager.runEnded();
    EXPECT_EQ(calls, QStringList{"tree"});
    ASSERT_EQ(workspace.count(), 1);
    EXPECT_TRUE(workspace.at(0).at(0).toBool());
    EXPECT_EQ(inst.waits.last(), 200);
    EXPECT_EQ(close.count(), closeAtEnd ? 1 : 0);
    EXPECT_EQ(inst.logHasMessage("Fechando Pleitor após fim da consulta (-FechaNoFim)"), closeAtEnd);
    // Interactively a failed robot is started again.
    EXPECT_EQ(manager.robotStarts, closeAtEnd ? starts : starts + 1);
    principal->shutdown(280, nullptr);
    endProgram();
  }
}

// ---- messages from a later copy -------------------------------------------------------------

TEST_F(PrincipalTest, ConsultaMessageStartsAnUpdateOrSaysOneIsRunning)
{
  // The one lawsuit is there before the robot is ready, but without "-CONSULTA" nothing is queued
  // and no run starts.
  start();
  QSignalSpy restore(principal.get(), &Principal::restoreRequested);
  const int folder = principal->dados()->folders().insertFolder("Trabalhista");
  ASSERT_TRUE(principal->dados()->lawsuits().insertLawsuit(folder, 12, "NJ.0000010-12.2021.5.02.0001"));
  principal->robotReady(true);
  ASSERT_EQ(manager.runs, 0);

  // While a run is in progress the message is only logged. Even so, each "msgPleitorConsulta"
  // emits restoreRequested, so two messages give a count of 2.
  manager.isRunning = true;
  principal->handleMessage("msgPleitorConsulta");
  EXPECT_TRUE(inst.logHasMessage("Tentativa de Disparar consulta automática. Mas já estava consultando."));
  EXPECT_EQ(manager.runs, 0);

  manager.isRunning = false;
  // Accepted: the message is logged, a 100 ms wait is recorded, and the single lawsuit is queued
  // and run.
  principal->handleMessage("msgPleitorConsulta");
  EXPECT_TRUE(inst.logHasMessage("Dispara consulta automática (por linha de parametro)"));
  EXPECT_EQ(inst.waits.last(), 100);
  ASSERT_EQ(manager.queue.size(), 1u);
  EXPECT_EQ(manager.runs, 1);
  EXPECT_EQ(restore.count(), 2);

  // While the robot is still starting the request waits for it.
  principal->robotReady(false);
  principal->handleMessage("msgPleitorConsulta");
  EXPECT_TRUE(config->flags().autoUpdatePending);
  EXPECT_EQ(manager.runs, 1);
  principal->robotReady(true);
  EXPECT_EQ(manager.runs, 2);

  principal->handleMessage("msgPleitorRestore");
  EXPECT_EQ(restore.count(), 4);
}

// The close message arrives from inside the client-tree step of start-up. It is only acted on once
// control is back in the event loop, so closeRequested stays at 0 until processEvents() runs.
TEST_F(PrincipalTest, MessagesDuringTheStartUpWaitForItsEnd)
{
  // The start-up lets events through (splash, session); a close request
  // read meanwhile must not close a window that is still starting.
  services.fillClientTree = [&] { principal->handleMessage("msgPleitorFechar"); };
  config = std::make_unique<core::TConfig>(inst.environment());
  principal = std::make_unique<Principal>(*config, inst.prompt, services.links(), QStringList{});
  QSignalSpy close(principal.get(), &Principal::closeRequested);
  principal->create();
  ASSERT_EQ(principal->start(), Principal::StartOutcome::Running);
  EXPECT_EQ(close.count(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(close.count(), 1);
}

// ---- commands -------------------------------------------------------------------------------

TEST_F(PrincipalTest, OccurrencesToggleIsRememberedAndRefillsTheList)
{
  // Starting hidden, the toggle flips the shown state, the saved "Mostra Log" setting and the
  // hint's second part. Showing emits occurrencesChanged once with the manager's lines.
  start();
  QSignalSpy lines(principal.get(), &Principal::occurrencesChanged);
  manager.occurrenceLines = {"a=1", "b=2"};
  ASSERT_FALSE(principal->occurrencesShown());
  EXPECT_EQ(principal->occurrencesHint(), "Histórico últ.consulta|Mostra histórico da última consulta");
  principal->toggleOccurrences();
  EXPECT_TRUE(principal->occurrencesShown());
  EXPECT_TRUE(config->showLog());
  EXPECT_EQ(principal->occurrencesHint(), "Histórico últ.consulta|Oculta histórico da última consulta");
  ASSERT_EQ(lines.count(), 1);
  EXPECT_EQ(lines.at(0).at(0).toStringList(), manager.occurrenceLines);
  principal->toggleOccurrences();
  EXPECT_FALSE(config->showLog());
}

// Shared mode is written through a separate TConfig whose scope ends before start() builds its
// own, so the exclusive menu item is visible.
TEST_F(PrincipalTest, ExclusiveModeTakesTheDataOnlyWhenNobodyElseUsesIt)
{
  {
    core::TConfig shared(inst.environment());
    shared.setSharedMode(true);
  }
  start();
  ASSERT_EQ(outcome, Principal::StartOutcome::Running);
  EXPECT_TRUE(principal->exclusiveItemVisible());
  storage::TmodDados& d = *principal->dados();
  ASSERT_FALSE(d.defaultExclusive());

  // Switching on takes the lock exclusively, and the About line gains " modo exclusivo". Another
  // lock's take(false) then fails.
  principal->toggleExclusiveMode();
  EXPECT_TRUE(principal->exclusiveChecked());
  EXPECT_TRUE(d.defaultExclusive());
  EXPECT_TRUE(d.sessionLock().heldExclusively());
  EXPECT_EQ(principal->aboutVersionLine(), principal->versionLine() + " modo exclusivo");
  // Nobody else gets in now.
  storage::SessionLock other(inst.dataDir() + "lock");
  EXPECT_FALSE(other.take(false));

  // Switching off gives up exclusivity, so the other lock can share the data.
  principal->toggleExclusiveMode();
  EXPECT_FALSE(principal->exclusiveChecked());
  EXPECT_FALSE(d.sessionLock().heldExclusively());
  ASSERT_TRUE(other.take(false));

  // Another session shares the data: the switch is refused, the lock kept.
  principal->toggleExclusiveMode();
  EXPECT_FALSE(principal->exclusiveChecked());
  EXPECT_TRUE(inst.prompt.saw("Não foi possível colocar o Banco de Dados em modo exclusivo. Há mais de um usuário "
                              "utilizando o Pleitor."));
  EXPECT_TRUE(d.sessionLock().held());
}

// Two tests of the connection, one succeeding and one failing, give four log lines in a row. The
// failure's text is logged as is but HTML-escaped on the message page, so "<401>" becomes
// "&lt;401&gt;".
TEST_F(PrincipalTest, ConnectionTestLogsAndShowsTheOutcome)
{
  QStringList pages;
  bool succeed = true;
  services.ensureControlLogin = [&](QString* error) {
    if (!succeed)
      *error = QStringLiteral("Usuário ou senha inválidos <401>");
    return succeed;
  };
  services.showMessagePage = [&](const QString& html) { pages << html; };
  ASSERT_EQ(start(), Principal::StartOutcome::Running);
  principal->testConnection();
  succeed = false;
  principal->testConnection();
  const QStringList log = inst.logMessages();
  const qsizetype first = log.indexOf("Iniciando Teste de Conexão com a VEXMAR");
  ASSERT_GE(first, 0);
  EXPECT_EQ(log.at(first + 1), "Teste de conexão realizado com sucesso.");
  EXPECT_EQ(log.at(first + 2), "Iniciando Teste de Conexão com a VEXMAR");
  EXPECT_EQ(log.at(first + 3), "Erro Teste Conexão: Usuário ou senha inválidos <401>");
  EXPECT_EQ(pages, (QStringList{"Teste de conexão realizado com sucesso.", "Usuário ou senha inválidos &lt;401&gt;"}));
}

// The manual opens its URL. With no support tool at remoteSupportPath(), its download page opens
// instead. Once an executable script is there, the tool is started and no page opens, so `opened`
// stays at 2. A browser that fails to open raises a prompt.
TEST_F(PrincipalTest, ManualAndRemoteSupportOpenTheRightThing)
{
  start();
  principal->openManual();
  ASSERT_EQ(inst.opened.size(), 1);
  EXPECT_EQ(inst.opened.last(), Principal::manualUrl());

  // No support tool beside the installation: its download page.
  principal->remoteSupport();
  EXPECT_EQ(inst.opened.last(), Principal::remoteSupportDownloadUrl());
  EXPECT_TRUE(inst.started.isEmpty());

  const QString tool = config->remoteSupportPath();
  QDir().mkpath(QFileInfo(tool).absolutePath());
  QFile f(tool);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  principal->remoteSupport();
  EXPECT_EQ(inst.started, QStringList{tool});
  EXPECT_EQ(inst.opened.size(), 2);

  inst.browserWorks = false;
  principal->openManual();
  EXPECT_TRUE(inst.prompt.saw("Não foi possível abrir o programa de navegação padrão do seu computador"));
}

// ---- shutdown -------------------------------------------------------------------------------

class RecordingProgress : public storage::ProgressReporter {
public:
  // Keeps every text and maximum it is given, and counts finish() calls; values are ignored.
  void setText(const QString& text) override { texts << text; }
  void setMaximum(int maximum) override { maxima << maximum; }
  void setValue(int) override {}
  void finish() override { ++finished; }
  QStringList texts;
  QList<int> maxima;
  int finished = 0;
};

// The shutdown with data changed since the last backup, checked step by step.
TEST_F(PrincipalTest, ShutdownRunsInOrderAndMakesTheExitBackupWhenDataChanged)
{
  int backups = 0;
  services.exitBackup = [&] {
    ++backups;
    return true;
  };
  ASSERT_EQ(start(), Principal::StartOutcome::Running);
  config->setChangedSinceBackup(true);
  RecordingProgress progress;

  // The first progress maximum equals the 100 passed here, and the integrity check is the only
  // text shown.
  principal->shutdown(100, &progress);
  EXPECT_TRUE(principal->dados()->closing());
  EXPECT_EQ(progress.texts, QStringList{"Verificando Integridade"});
  EXPECT_EQ(progress.maxima.first(), 100);
  EXPECT_GE(progress.finished, 1);
  EXPECT_EQ(backups, 1);
  EXPECT_FALSE(config->changedSinceBackup());
  // At shutdown the backup flag is cleared, the run counter drops back to 0, the manager is
  // released once and the session lock is let go.
  EXPECT_EQ(config->runCounter(), 0);
  EXPECT_EQ(config->treeWidth(), 180);
  EXPECT_EQ(manager.releases, 1);
  EXPECT_FALSE(principal->dados()->sessionLock().held());
  endProgram();

  const QStringList log = inst.logMessages();
  const qsizetype fim = log.lastIndexOf("Fim Ok - Fecha Pleitor");
  ASSERT_GE(fim, 0);
  // "<<< Encerrando Pleitor" comes right after "Fim Ok - Fecha Pleitor", and no error line is
  // written.
  EXPECT_EQ(log.at(fim + 1), "<<< Encerrando Pleitor");
  EXPECT_FALSE(log.contains("*** Erro Fechando Pleitor"));
}

// The exit backup is asked for only when data changed and backup on exit is on. The changed flag
// is cleared only when the backup is made. A thrown core::Error shows a prompt and logs an error
// line, yet the log still ends with "Fim Ok".
TEST_F(PrincipalTest, ShutdownBackupRules)
{
  struct Case {
    const char* name;
    bool changed;
    bool backupOnExit;
    int outcome;  // 1 made, 0 not made, -1 error
    int backups;
    bool changedAfter;
  };
  const Case cases[] = {
      {"nothing changed", false, true, 1, 0, false},
      {"backup on exit off", true, false, 1, 0, true},
      {"backup not made", true, true, 0, 1, true},
      {"backup failed", true, true, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int backups = 0;
    // Captures the current case by reference; `c.outcome` picks made (1), not made (0) or a thrown
    // error (-1).
    services.exitBackup = [&] {
      ++backups;
      if (c.outcome < 0)
        throw core::Error(QStringLiteral("Disco cheio"));
      return c.outcome == 1;
    };
    ASSERT_EQ(start(), Principal::StartOutcome::Running);
    config->setChangedSinceBackup(c.changed);
    config->setBackupOnExit(c.backupOnExit);
    principal->shutdown(300, nullptr);
    EXPECT_EQ(backups, c.backups);
    EXPECT_EQ(config->changedSinceBackup(), c.changedAfter);
    EXPECT_EQ(inst.prompt.saw("Não foi possível efetuar a cópia de segurança"), c.outcome < 0);
    EXPECT_EQ(inst.logHasMessage("*** Erro Fechando Pleitor"), c.outcome < 0);
    EXPECT_TRUE(inst.logHasMessage("Fim Ok - Fecha Pleitor"));
    endProgram();
    inst.prompt.clear();
    // Removing the log folder keeps each round's checks to its own lines.
    QDir(inst.logFolder()).removeRecursively();
  }
}

// A history whose header names another lawsuit fails the integrity check: the recovery window is
// shown once, and the exit backup is skipped even though data changed.
TEST_F(PrincipalTest, FailedIntegrityCheckShowsTheRecoveryWindowInsteadOfTheBackup)
{
  int recoveries = 0;
  int backups = 0;
  services.showRecoveryWindow = [&] { ++recoveries; };
  services.exitBackup = [&] {
    ++backups;
    return true;
  };
  ASSERT_EQ(start(), Principal::StartOutcome::Running);
  damageAHistory();
  config->setChangedSinceBackup(true);

  principal->shutdown(300, nullptr);
  EXPECT_EQ(recoveries, 1);
  EXPECT_EQ(backups, 0);
  EXPECT_TRUE(inst.logHasMessage("Fim Ok - Fecha Pleitor"));
}

// Unattended ("-FECHANOFIM"), nobody would answer the recovery window: the
// program logs what it found and ends with a failure status instead.
TEST_F(PrincipalTest, UnattendedRunLogsDataProblemsInsteadOfWaitingOnTheRecoveryWindow)
{
  // With "-FECHANOFIM" the same damaged history is only logged: no recovery window, and exit code
  // 1.
  int recoveries = 0;
  services.showRecoveryWindow = [&] { ++recoveries; };
  ASSERT_EQ(start({"-CONSULTATODOS", "-FECHANOFIM"}), Principal::StartOutcome::Running);
  damageAHistory();

  principal->shutdown(300, nullptr);
  EXPECT_EQ(recoveries, 0);
  EXPECT_EQ(principal->exitCode(), 1);
  EXPECT_TRUE(inst.logHasMessage(
      "Foram encontrados problemas nos dados; a janela de recuperação não foi exibida (execução sem usuário). "
      "Execute a recuperação ao abrir o Pleitor."));
  EXPECT_TRUE(inst.logHasMessage("Fim Ok - Fecha Pleitor"));
}

}  // namespace
