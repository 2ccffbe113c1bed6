// An update run through the real robot (robotplx, on 127.0.0.1) over a copy
// of an existing installation, with the data module given to the update
// manager: every answer is written into its lawsuit. The tables are then
// read back by someone else's reader (dbfread) and the data directory passes
// the admin check.
#include "update/results/resultwriter.h"
#include "update/run/tests/runinstallation.h"

#include "answerfixture.h"

#include "storage/admincommands.h"
#include "storage/fieldnames.h"
#include "storage/lawsuiteditscope.h"
#include "storage/tabledefinitions.h"

#include <QProcess>

using namespace update;
using namespace update::test;

namespace {

// Runs the update manager end to end against a scripted robot over a temporary copy of a fixture
// installation, then checks the tables it wrote by reading them with the Python dbfread package
// and by running the session "check" command. Each run opens a TmodDados session, starts the robot
// and waits for robotReady, queues lawsuits, calls executaConsulta and polls until the result
// display shows and the manager has stopped. The robot is then shut down and the session closed
// with closeAll before another session opens the installation or the files are read back.
// QCoreApplication keeps references to argc and argv, so both live at namespace scope for the
// program's whole run, shared by every test here.
int argc = 1;
char arg0[] = "test";
char* argv[] = {arg0, nullptr};
QCoreApplication app(argc, argv);

// Court 7, four entries from 10/01/2024 16:49 "Mero expediente" down to
// 17/12/2023.
const LawsuitRef kCourt7{7, 7, QStringLiteral("TJ.3760389-65.2014.8.26.0001")};
// Court 26, never queried, no recorded answer: the robot says "not found".
const LawsuitRef kUnknown{2, 26, QStringLiteral("TJ.2882308-69.2010.8.17.0990")};

// dbfread is a Debian package: the system interpreter when there is one.
QString python()
{
  // Prefers the absolute path when it exists; otherwise "python3" is looked up on PATH by
  // QProcess.
  return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                          : QStringLiteral("python3");
}

// Fields of lawsuits as dbfread reads them: CHAVEPROC -> {field: text}.
QJsonObject readBack(const QString& dbf, const QStringList& keys)
{
  // The inline script takes the table path as its first argument and the wanted keys after it;
  // records with other keys are skipped, and strict decoding makes a decode error fail the script
  // instead of replacing characters. A key with no record is simply absent, so
  // value(key).toObject() then gives an empty object.
  QProcess py;
  py.start(python(),
           QStringList{QStringLiteral("-c"),
                       QStringLiteral("import sys, json, dbfread\n"
                                      "out = {}\n"
                                      "for r in dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict'):\n"
                                      "    if r['CHAVEPROC'] in sys.argv[2:]:\n"
                                      "        out[r['CHAVEPROC']] = {k: str(r[k]) for k in ('TRAMITA', 'OUTROS', 'ERRO', "
                                      "'VISTO', 'DTULTCONS', 'DTULTTRAM', 'DTPROXAUD')}\n"
                                      "print(json.dumps(out))\n"),
                       dbf} +
               keys);
  // A timeout or nonzero exit becomes a one-member object {"error": stderr}, which callers test
  // with contains("error"); output that is not a JSON object parses to an empty object.
  if (!py.waitForFinished(60000) || py.exitCode() != 0)
    return {{QStringLiteral("error"), QString::fromUtf8(py.readAllStandardError())}};
  return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// Splits a memo field into its lines; the tests treat the first line as the header and compare
// from index 1 on.
QStringList memoLines(const QJsonObject& lawsuit, const char* field)
{
  return TramitaLines::split(lawsuit.value(QLatin1String(field)).toString());
}

// A default-constructed value (not ended, zero counts, no green mark) is what run returns when the
// session or the robot does not start, so such failures show up as r.ended being false.
struct RunResult {
  bool ended = false;
  int successes = 0;
  int failures = 0;
  bool greenMark = false;  // "Atualização concluída." with the check picture
};

// One run of the update manager, as one start of the program: a session on
// the installation, the robot, `lawsuits` queued and answered. The session
// is closed again before it returns.
RunResult run(const RunInstallation& inst, const QList<LawsuitRef>& lawsuits)
{
  // Same setup as the first test, repeated so the later tests can run the program several times,
  // each with a fresh session.
  core::TConfig config(inst.environment());
  config.setAccountUser(QStringLiteral("escritorio"));
  config.setAccountPassword(kPassword);
  config.setAutoCaptcha(1);
  core::ScriptedPrompt prompt;
  storage::TmodDados dados(config, prompt);
  // A session that does not open yields the default RunResult.
  if (dados.openSession() != storage::TmodDados::OpenOutcome::Opened)
    return {};
  TestCourts courts;
  // Court 7 is kCourt7's court and 26 is the court of kUnknown and of the third test's extra
  // lawsuits.
  courts.robot = {QStringLiteral("26"), QStringLiteral("7")};
  UpdateManager::Environment env;
  env.config = &config;
  env.prompt = &prompt;
  env.courts = &courts;
  // manager is declared after dados, so it is destroyed first and the reference captured here is
  // never used after dados is gone.
  env.log = [&dados](const QString& line) { dados.log(line); };
  env.machineName = QStringLiteral("estacao-1");
  env.resultSink = resultWriterFactory(dados, {});
  env.quitGraceMsecs = 1500;
  env.terminateGraceMsecs = 500;
  UpdateManager manager(env);
  bool ready = false;
  // ready is only set through this signal; if waitFor gives up first, run returns the not-ended
  // result.
  QObject::connect(&manager, &UpdateManager::robotReady, [&ready](bool r) { ready = r; });
  manager.iniciaRobot();
  if (!waitFor([&] { return ready; }))
    return {};
  for (const LawsuitRef& l : lawsuits)
    manager.queue().incluiConsulta(l.folder, l.court, {}, QDateTime(), l.key);
  manager.executaConsulta();
  RunResult result;
  // The outcome is recorded, not asserted, so the robot is still shut down and the session closed
  // even after a timeout of 120000 ms.
  result.ended = waitFor([&] { return manager.display().resultVisible && !manager.running(); }, 120000);
  manager.encerraRobot();
  dados.closeAll();
  const ManagerDisplay& d = manager.display();
  result.successes = manager.counters().successes();
  result.failures = manager.counters().failures();
  // All three conditions are needed: the check picture shown, the warning hidden and this exact
  // message.
  result.greenMark = d.checkVisible && !d.warningVisible && d.msgResult == QStringLiteral("Atualização concluída.");
  return result;
}

// A run in which every lawsuit was updated: the green mark, never the
// warning picture.
bool runOnce(const RunInstallation& inst, const QList<LawsuitRef>& lawsuits)
{
  // For example, two queued lawsuits pass only with successes == 2, the run ended, and the green
  // mark.
  const RunResult r = run(inst, lawsuits);
  return r.ended && r.successes == lawsuits.size() && r.greenMark;
}

// Marks the lawsuits seen, as the user does by opening them.
void markSeen(const RunInstallation& inst, const QList<LawsuitRef>& lawsuits)
{
  // No account is configured: only the data session is needed for editing. An ASSERT in this void
  // helper returns from the helper, not from the calling test.
  core::TConfig config(inst.environment());
  core::ScriptedPrompt prompt;
  storage::TmodDados dados(config, prompt);
  ASSERT_EQ(dados.openSession(), storage::TmodDados::OpenOutcome::Opened);
  for (const LawsuitRef& l : lawsuits) {
    // The edit scope lives for one loop iteration, so each lawsuit's edit ends before the next one
    // begins and all of them before closeAll.
    storage::LawsuitEditScope edit(dados, l.folder, l.court, l.key, QStringLiteral("sem processo"));
    edit.record().setLogical(storage::processo::Visto, true);
    edit.post(QStringLiteral("Visto"));
  }
  dados.closeAll();
}

// Suspends a lawsuit, as the user does in its registration.
void setSuspended(const RunInstallation& inst, const LawsuitRef& l)
{
  core::TConfig config(inst.environment());
  core::ScriptedPrompt prompt;
  storage::TmodDados dados(config, prompt);
  ASSERT_EQ(dados.openSession(), storage::TmodDados::OpenOutcome::Opened);
  {
    storage::LawsuitEditScope edit(dados, l.folder, l.court, l.key, QStringLiteral("sem processo"));
    edit.record().setLogical(storage::processo::Suspenso, true);
    edit.post(QStringLiteral("Suspenso"));
  }
  dados.closeAll();
}

TEST(RobotRun, AnswersAreWrittenIntoTheirLawsuits)
{
  QTemporaryDir tmp;
  RunInstallation inst(tmp.path());
  ASSERT_TRUE(storage::test::copyFolder(storage::test::sharedFixture(QStringLiteral("installation-v1/dados")),
                                        inst.programDir + QStringLiteral("dados")));
  storage::StructureFile::write(inst.programDir + QStringLiteral("Stru.db"));
  inst.writeRobotScript();
  // Two entries, one with a time and a line break and one with a date only, a future hearing and a
  // meta object, each checked below in its own field.
  inst.writeAnswer(kPlain.court, kPlain.key, json(R"({
    "tipoResposta": "COMPLETA", "data": "2024-05-02T10:11:12",
    "meta": {"x": 4},
    "processo": {
      "andamentos": [{"data": "2024-05-01T09:00:00", "texto": "Sentença publicada\nPrazo: 15 dias"},
                     {"data": "2024-04-20", "texto": "Conclusos para sentença"}],
      "audiencia": {"data": "2030-06-10T13:00:00", "local": "Sala 2", "descricao": "Instrução"}}})"));
  // The fixture history already holds the 10/01 and 07/01 entries; only the 12/01 one is new.
  inst.writeAnswer(kCourt7.court, kCourt7.key, json(R"({
    "tipoResposta": "PARCIAL", "data": "2024-05-02T10:11:13",
    "processo": {"andamentos": [
      {"data": "2024-01-12T09:00:00", "texto": "Despacho: cite-se"},
      {"data": "2024-01-10T16:49:00", "texto": "Mero expediente"},
      {"data": "2024-01-07T16:48:00", "texto": "Certidão de decurso de prazo"}]}})"));

  core::TConfig config(inst.environment());
  config.setAccountUser(QStringLiteral("escritorio"));
  config.setAccountPassword(kPassword);
  config.setAutoCaptcha(1);
  core::ScriptedPrompt prompt;
  storage::TmodDados dados(config, prompt);
  ASSERT_EQ(dados.openSession(), storage::TmodDados::OpenOutcome::Opened);

  TestCourts courts;
  courts.robot = {QStringLiteral("26"), QStringLiteral("7")};
  UpdateManager::Environment env;
  env.config = &config;
  env.prompt = &prompt;
  env.courts = &courts;
  env.log = [&dados](const QString& line) { dados.log(line); };
  env.machineName = QStringLiteral("estacao-1");
  env.resultSink = resultWriterFactory(dados, {});
  env.quitGraceMsecs = 1500;
  env.terminateGraceMsecs = 500;
  UpdateManager manager(env);
  bool ready = false;
  QObject::connect(&manager, &UpdateManager::robotReady, [&ready](bool r) { ready = r; });
  manager.iniciaRobot();
  ASSERT_TRUE(waitFor([&] { return ready; }));

  // kUnknown has no recorded answer, so the robot reports it as not found.
  for (const LawsuitRef& l : {kPlain, kCourt7, kUnknown})
    ASSERT_TRUE(manager.queue().incluiConsulta(l.folder, l.court, {}, QDateTime(), l.key));
  manager.executaConsulta();
  ASSERT_TRUE(waitFor([&] { return manager.display().resultVisible && !manager.running(); }, 120000));
  // Two answered lawsuits count as successes and as changed; the not-found one counts as a
  // failure.
  EXPECT_EQ(manager.counters().successes(), 2);
  EXPECT_EQ(manager.counters().failures(), 1);
  EXPECT_EQ(manager.counters().changed(), 2);
  // The answered lawsuits left the queue; the one the court did not find
  // stays there and is in the occurrence list.
  ASSERT_EQ(manager.queue().contaConsulta(), 1);
  EXPECT_EQ(manager.queue().leConsulta(0)->key, kUnknown.key);
  ASSERT_EQ(manager.occurrences().size(), 1);
  EXPECT_EQ(manager.occurrences().entry(0).key, kUnknown.key);
  manager.encerraRobot();
  dados.closeAll();

  // Read after closeAll, so the reader sees the files as the session left them.
  const QString dbf = storage::TableDefinitions::tablePath(dados.dataDir(), storage::TableId::Processo);
  const QJsonObject back = readBack(dbf, {kPlain.key, kCourt7.key, kUnknown.key});
  ASSERT_FALSE(back.contains(QStringLiteral("error"))) << back.value(QStringLiteral("error")).toString().toStdString();

  const QJsonObject plain = back.value(kPlain.key).toObject();
  // Entries are numbered from 1, newest first, with dates as dd/MM/yyyy; Hr_ appears only when the
  // answer gave a time (none for 2024-04-20), a line break becomes <br>, and the last line carries
  // the answer's "data".
  EXPECT_EQ(memoLines(plain, storage::processo::Tramita).mid(1),
            (QStringList{QStringLiteral("Dt_1=01/05/2024"), QStringLiteral("Hr_1=09:00"),
                         QStringLiteral("Txt_1=Sentença publicada<br>Prazo: 15 dias"), QStringLiteral("Dt_2=20/04/2024"),
                         QStringLiteral("Txt_2=Conclusos para sentença"),
                         QStringLiteral("dtAlteracao=2024-05-02 10:11:12")}));
  // Changed lawsuits become unseen; DtUltCons is the date of the answer's "data" (2024-05-02),
  // DtUltTram the newest entry (2024-05-01) and DtProxAud the hearing (2030-06-10), shown by
  // dbfread as ISO dates.
  EXPECT_EQ(plain.value(QLatin1String(storage::processo::Visto)).toString(), QStringLiteral("False"));
  EXPECT_EQ(plain.value(QLatin1String(storage::processo::DtUltCons)).toString(), QStringLiteral("2024-05-02"));
  EXPECT_EQ(plain.value(QLatin1String(storage::processo::DtUltTram)).toString(), QStringLiteral("2024-05-01"));
  EXPECT_EQ(plain.value(QLatin1String(storage::processo::DtProxAud)).toString(), QStringLiteral("2030-06-10"));
  // The meta object is kept in OUTROS as one line of compact JSON.
  EXPECT_TRUE(memoLines(plain, storage::processo::Outros).contains(QStringLiteral(R"(meta={"x":4})")));

  const QJsonObject merged = back.value(kCourt7.key).toObject();
  // Five entries: the fixture's four plus the answer's new 12/01 entry; the two entries already
  // present appear once.
  EXPECT_EQ(memoLines(merged, storage::processo::Tramita).mid(1),
            (QStringList{QStringLiteral("Dt_1=12/01/2024"), QStringLiteral("Hr_1=09:00"),
                         QStringLiteral("Txt_1=Despacho: cite-se"), QStringLiteral("Dt_2=10/01/2024"),
                         QStringLiteral("Hr_2=16:49"), QStringLiteral("Txt_2=Mero expediente"),
                         QStringLiteral("Dt_3=07/01/2024"), QStringLiteral("Hr_3=16:48"),
                         QStringLiteral("Txt_3=Certidão de decurso de prazo"), QStringLiteral("Dt_4=27/12/2023"),
                         QStringLiteral("Hr_4=16:47"), QStringLiteral("Txt_4=Juntada de Petição de Manifestação"),
                         QStringLiteral("Dt_5=17/12/2023"), QStringLiteral("Hr_5=15:20"),
                         QStringLiteral("Txt_5=Expedição de Certidão de Publicação"),
                         QStringLiteral("dtAlteracao=2024-05-02 10:11:13")}));

  const QJsonObject unknown = back.value(kUnknown.key).toObject();
  // The not-found lawsuit gets the error code in ERRO while its history keeps only its header.
  EXPECT_EQ(unknown.value(QLatin1String(storage::processo::Erro)).toString(),
            QStringLiteral("PROCESSO_NAO_ENCONTRADO"));
  EXPECT_EQ(memoLines(unknown, storage::processo::Tramita).size(), 1);  // the header only, as before

  // The hearing's automatic appointment is in the agenda.
  QProcess py;
  // Prints DATA, HORA and COMPROMISS of kPlain's agenda records flagged '*' in AUTOMATICO; one
  // line is expected, built from the hearing's date, time, place and description.
  py.start(python(),
           {QStringLiteral("-c"),
            QStringLiteral("import sys, dbfread\n"
                           "for r in dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict'):\n"
                           "    if r['CHAVEPROC'] == sys.argv[2] and r['AUTOMATICO'] == '*':\n"
                           "        print(r['DATA'], r['HORA'], r['COMPROMISS'])\n"),
            storage::TableDefinitions::tablePath(dados.dataDir(), storage::TableId::Agenda), kPlain.key});
  // The exit code is not checked; a failing script leaves no matching output, so the next
  // expectation fails.
  ASSERT_TRUE(py.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
            QStringLiteral("2030-06-10 13:00 Audiência: Sala 2 Instrução"));

  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  // The output and errors of the check command are printed only when it does not return 0.
  EXPECT_EQ(storage::runSessionCommand({QStringLiteral("--dir"), inst.programDir, QStringLiteral("check")}, outStream,
                                       errStream, inst.environment()),
            0)
      << out.toStdString() << err.toStdString();
}

}  // namespace

namespace {

// The same court answers in two runs of the program: one with characters
// code page 850 lacks, one partial with a single entry and the partial-result
// note. The second run changes nothing but the moment of the query: the
// histories and OUTROS are byte-identical and the lawsuits stay seen.
TEST(RobotRun, TheSameAnswerTwiceChangesNothing)
{
  // Same fresh installation and robot script as in the first test.
  QTemporaryDir tmp;
  RunInstallation inst(tmp.path());
  ASSERT_TRUE(storage::test::copyFolder(storage::test::sharedFixture(QStringLiteral("installation-v1/dados")),
                                        inst.programDir + QStringLiteral("dados")));
  storage::StructureFile::write(inst.programDir + QStringLiteral("Stru.db"));
  inst.writeRobotScript();
  // Characters outside code page 850 go into different fields: the history and the OUTROS memo are
  // checked below to store them differently.
  inst.writeAnswer(kPlain.court, kPlain.key, json(R"({
    "tipoResposta": "COMPLETA", "data": "2024-05-02T10:11:12",
    "processo": {
      "partes": [{"nomes": ["Empresa “Ômega” – Ltda"], "titulo": "Autor"}],
      "andamentos": [{"data": "2024-05-01T09:00:00", "texto": "Decisão “liminar” – € 500 ✓"},
                     {"data": "2024-04-20", "texto": "Conclusos"}],
      "outros": [{"chave": "Assunto", "valor": "Dano moral — “negativação”"}]}})"));
  inst.writeAnswer(kCourt7.court, kCourt7.key, json(R"({
    "tipoResposta": "PARCIAL", "data": "2024-05-02T10:11:13",
    "meta": {"RESULTADO_PARCIAL": "Exibidos apenas os andamentos mais recentes"},
    "processo": {"andamentos": [{"data": "2024-01-12T09:00:00", "texto": "Despacho: cite-se"}]}})"));
  const QList<LawsuitRef> both{kPlain, kCourt7};
  const QStringList keys{kPlain.key, kCourt7.key};
  // No session is open here, so the table path is built from the program directory directly.
  const QString dbf = storage::TableDefinitions::tablePath(inst.programDir + QStringLiteral("dados/"),
                                                           storage::TableId::Processo);

  ASSERT_TRUE(runOnce(inst, both));
  const QJsonObject first = readBack(dbf, keys);
  ASSERT_FALSE(first.contains(QStringLiteral("error"))) << first.value(QStringLiteral("error")).toString().toStdString();
  const QJsonObject plain = first.value(kPlain.key).toObject();
  EXPECT_TRUE(memoLines(plain, storage::processo::Tramita)
                  .contains(QStringLiteral("Txt_1=Decisão &#8220;liminar&#8221; &#8211; &#8364; 500 &#10003;")));
  // In OUTROS, the dash and the typographic quotes become a plain hyphen and plain double quotes
  // instead.
  EXPECT_TRUE(memoLines(plain, storage::processo::Outros).contains(QStringLiteral("D_1=Dano moral - \"negativação\"")));
  const QStringList partial = memoLines(first.value(kCourt7.key).toObject(), storage::processo::Tramita);
  // The partial-result note from meta follows the single entry as an entry with the date "-" and
  // no time.
  EXPECT_EQ(partial.mid(1, 5),
            (QStringList{QStringLiteral("Dt_1=12/01/2024"), QStringLiteral("Hr_1=09:00"),
                         QStringLiteral("Txt_1=Despacho: cite-se"), QStringLiteral("Dt_2=-"),
                         QStringLiteral("Txt_2=Exibidos apenas os andamentos mais recentes")}));
  for (const QString& key : keys)
    EXPECT_EQ(first.value(key).toObject().value(QLatin1String(storage::processo::Visto)).toString(),
              QStringLiteral("False"));

  // Marking both lawsuits seen lets the second run show whether an unchanged answer would mark
  // them unseen again.
  markSeen(inst, both);
  ASSERT_TRUE(runOnce(inst, both));
  const QJsonObject second = readBack(dbf, keys);
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    const QJsonObject before = first.value(key).toObject(), after = second.value(key).toObject();
    // DtUltCons also compares equal because both runs get the same answer "data".
    for (const char* field : {storage::processo::Tramita, storage::processo::Outros, storage::processo::DtUltTram,
                              storage::processo::DtUltCons})
      EXPECT_EQ(after.value(QLatin1String(field)), before.value(QLatin1String(field))) << field;
    EXPECT_EQ(after.value(QLatin1String(storage::processo::Visto)).toString(), QStringLiteral("True"));
  }
}

}  // namespace

namespace {

// A hostile robot: an answer whose number has blanks and more text after
// it, an answer that claims a lawsuit this run never asked for, one that
// claims a suspended lawsuit, and court texts with NUL bytes. Only requested
// lawsuits are written, exactly; every memo header stays sound; each request
// is counted once, those left without their own answer as failures.
TEST(RobotRun, HostileAnswersWriteOnlyWhatWasRequested)
{
  // Same fresh installation and robot script as in the other tests.
  QTemporaryDir tmp;
  RunInstallation inst(tmp.path());
  ASSERT_TRUE(storage::test::copyFolder(storage::test::sharedFixture(QStringLiteral("installation-v1/dados")),
                                        inst.programDir + QStringLiteral("dados")));
  storage::StructureFile::write(inst.programDir + QStringLiteral("Stru.db"));
  inst.writeRobotScript();
  // Builds a pedidoRespondido object: the type is the key up to its first dot and the number is
  // passed in; for a key "TJ.…" the type is "TJ".
  const auto pedido = [](const LawsuitRef& l, const QString& number) {
    const QString type = l.key.left(l.key.indexOf(u'.'));
    return QJsonObject{{QStringLiteral("idOrgao"), l.court},
                       {QStringLiteral("codPasta"), l.folder},
                       {QStringLiteral("tipoProcesso"), type},
                       {QStringLiteral("numeroProcesso"), number}};
  };
  const QJsonObject history = json(R"({"andamentos": [{"data": "2024-05-01T09:00:00", "texto": "Forjado"}]})");
  // Served for kPlain, but the claimed number is kPlain's followed by 120 blanks and "XYZ"; it has
  // no "data" field.
  QJsonObject longKey{{QStringLiteral("tipoResposta"), QStringLiteral("COMPLETA")},
                      {QStringLiteral("processo"), history},
                      {QStringLiteral("pedidoRespondido"),
                       pedido(kPlain, kPlain.key.mid(kPlain.key.indexOf(u'.') + 1) + QString(120, u' ') +
                                          QStringLiteral("XYZ"))}};
  inst.writeAnswer(kPlain.court, kPlain.key, longKey);
  // Served for kCourt7 but claims kUnknown, which this run does not queue.
  QJsonObject notRequested = longKey;
  notRequested.insert(QStringLiteral("pedidoRespondido"),
                      pedido(kUnknown, kUnknown.key.mid(kUnknown.key.indexOf(u'.') + 1)));
  inst.writeAnswer(kCourt7.court, kCourt7.key, notRequested);
  // fourth is queued, but its answer claims the suspended lawsuit, which is not.
  const LawsuitRef fourth{7, 26, QStringLiteral("TJ.1980333-23.2013.8.17.1090")};
  const LawsuitRef suspended{2, 26, QStringLiteral("NJ.8750855-38.2013.8.17.0990")};
  setSuspended(inst, suspended);
  QJsonObject forSuspended = longKey;
  forSuspended.insert(QStringLiteral("pedidoRespondido"),
                      pedido(suspended, suspended.key.mid(suspended.key.indexOf(u'.') + 1)));
  inst.writeAnswer(fourth.court, fourth.key, forSuspended);
  // The only well-formed answer, for kHearing; its text carries a NUL and a BEL control character.
  inst.writeAnswer(kHearing.court, kHearing.key, json(R"({
    "tipoResposta": "COMPLETA", "data": "2024-05-02T10:11:13",
    "processo": {"andamentos": [{"data": "2024-05-01T09:00:00", "texto": "Despacho\u0000 com\u0007 controle"}]}})"));

  const QString dbf = storage::TableDefinitions::tablePath(inst.programDir + QStringLiteral("dados/"),
                                                           storage::TableId::Processo);
  const QStringList keys{kPlain.key, kUnknown.key, kCourt7.key, kHearing.key, fourth.key, suspended.key};
  // A snapshot of all six records, compared field by field after the run.
  const QJsonObject before = readBack(dbf, keys);
  ASSERT_FALSE(before.contains(QStringLiteral("error")));

  // Only kHearing has an answer that claims its own request, so one success and three failures,
  // and no green mark.
  const RunResult r = run(inst, {kPlain, kCourt7, kHearing, fourth});
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.successes, 1);
  EXPECT_EQ(r.failures, 3);
  EXPECT_FALSE(r.greenMark);

  const QJsonObject after = readBack(dbf, keys);
  // The requested lawsuits with forged answers and the claimed but unrequested ones are unchanged.
  for (const LawsuitRef& l : {kPlain, kUnknown, kCourt7, fourth, suspended})
    EXPECT_EQ(after.value(l.key), before.value(l.key)) << l.key.toStdString();
  const QStringList written = memoLines(after.value(kHearing.key).toObject(), storage::processo::Tramita);
  // The control characters are dropped from the written text.
  EXPECT_TRUE(written.contains(QStringLiteral("Txt_1=Despacho com controle"))) << written.join(u'|').toStdString();

  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  // The data directory still passes the check after the hostile answers.
  EXPECT_EQ(storage::runSessionCommand({QStringLiteral("--dir"), inst.programDir, QStringLiteral("check")}, outStream,
                                       errStream, inst.environment()),
            0)
      << out.toStdString() << err.toStdString();
}

}  // namespace
