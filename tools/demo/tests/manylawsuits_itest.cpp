// pleitor-demo --lawsuits N: the demo of generated lawsuits, built by the
// real builder and read back by someone else's reader (python's dbfread,
// which also checks the CNJ numbers with its own arithmetic), checked by the
// admin tool, and updated by the real program through robotplx's generated
// answers.
#include "tools/demo/demolawsuits.h"

#include "catalogue/courtcatalogue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both programs are taken from the build tree, whose path is fixed in at build time.
const QString kDemoBuilder = QStringLiteral(PLEITOR_BINARY_DIR "/tools/demo/pleitor-demo");
const QString kAdmin = QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl");

QString python()
{
  // Debian's interpreter, where the python3-dbfread package installs.
  return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                               : QStandardPaths::findExecutable("python3");
}

// True when python can import dbfread within 20 seconds.
bool haveDbfread()
{
  QProcess probe;
  probe.start(python(), {"-c", "import dbfread"});
  return probe.waitForFinished(20000) && probe.exitCode() == 0;
}

// The data directory as dbfread reads it: the lawsuits in record order
// (each with its history size, newest entry, whether its CNJ check digits
// are right by python's own arithmetic), the folders, the automatic
// appointments. Empty object with the reason on failure.
QJsonObject readData(const QString& dataDir, QString* problem)
{
  // cnj_ok checks the layout NNNNNNN-DD.AAAA.J.TR.OOOO and that DD equals 98 minus the remainder,
  // modulo 97, of the other digits joined with "00" appended. History entries are lines
  // "Dt_<n>=dd/mm/yyyy\r"; numbered is true when n runs 1, 2, 3, … in order, and newest is the
  // first match.
  static const char kScript[] = R"PY(
import dbfread, json, re, sys
d = sys.argv[1]
def cnj_ok(number):
    m = re.fullmatch(r'(\d{7})-(\d{2})\.(\d{4})\.(\d)\.(\d{2})\.(\d{4})', number)
    if not m:
        return False
    n, dd, a, j, tr, o = m.groups()
    return int(dd) == 98 - int(n + a + j + tr + o + '00') % 97
lawsuits = []
for r in dbfread.DBF(d + '/processo.dbf', encoding='cp850'):
    tramita = r['TRAMITA'] or ''
    entries = re.findall(r'^Dt_(\d+)=(\d\d/\d\d/\d{4})\r$', tramita, re.M)
    key = r['CHAVEPROC'].strip()
    lawsuits.append({
        'key': key, 'folder': int(r['CODPASTA']), 'court': int(r['CODTRIB']), 'name': r['NOME'].strip(),
        'entries': len(entries), 'numbered': [int(n) for n, _ in entries] == list(range(1, len(entries) + 1)),
        'newest': entries[0][1] if entries else '',
        'cnj_ok': cnj_ok(key.split('.', 1)[1]) if '.' in key else False,
        'suspended': bool(r['SUSPENSO']), 'last': str(r['DTULTCONS'] or ''), 'hearing': str(r['DTPROXAUD'] or ''),
        'error': '--Processo não encontrado' in (r['OUTROS'] or ''), 'since': str(r['INICIOCOB'] or '')})
folders = {int(p['CODPASTA']): p['NOME'].strip() for p in dbfread.DBF(d + '/pasta.dbf', encoding='cp850')}
appointments = sum(1 for a in dbfread.DBF(d + '/agenda.dbf', encoding='cp850') if a['AUTOMATICO'] == '*')
print(json.dumps({'lawsuits': lawsuits, 'folders': folders, 'appointments': appointments}))
)PY";
  QProcess read;
  read.start(python(), {"-c", kScript, dataDir});
  // Waits up to two minutes; on a timeout or a non-zero exit, the interpreter's standard error
  // goes into problem, which must not be null.
  if (!read.waitForFinished(120000) || read.exitCode() != 0) {
    *problem = QString::fromUtf8(read.readAllStandardError());
    return {};
  }
  return QJsonDocument::fromJson(read.readAllStandardOutput()).object();
}

// Runs a program to its end; its exit code, -1 when it did not end.
int run(const QString& program, const QStringList& args, QString* output, int ms = 120000,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(ms)) {
    p.kill();
    p.waitForFinished(5000);
    *output = QString::fromUtf8(p.readAll());
    return -1;
  }
  *output = QString::fromUtf8(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// dbfread dates are printed as yyyy-mm-dd, and an empty field gives an invalid QDate, which
// compares equal to a lawsuit's absent hearing.
QDate dbfDate(const QJsonValue& v) { return QDate::fromString(v.toString(), Qt::ISODate); }

class ManyLawsuitsDemo : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(root.isValid()); }

  // Builds a demo of `count` lawsuits into root/name.
  QString build(const QString& name, int count)
  {
    // Uses EXPECT rather than ASSERT, so the folder is returned even when the build failed and the
    // later reads report it. The build is given five minutes.
    const QString dir = root.filePath(name);
    QString out;
    EXPECT_EQ(run(kDemoBuilder, {"--lawsuits", QString::number(count), dir}, &out, 300000), 0) << out.toStdString();
    return dir;
  }

  QTemporaryDir root;
};

TEST_F(ManyLawsuitsDemo, WrongCountsAreRefused)
{
  // "0" and "-5" are below 1, "dez" is not a number and "10000000" is above kMaxCount: each exits
  // with 2 and leaves no data folder.
  for (const char* count : {"0", "-5", "dez", "10000000"}) {
    SCOPED_TRACE(count);
    QString out;
    EXPECT_EQ(run(kDemoBuilder, {QStringLiteral("--lawsuits=") + count, root.filePath("x")}, &out), 2)
        << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.filePath("x/Pleitor/dados")));
  }
}

TEST_F(ManyLawsuitsDemo, TablesHoldTheGeneratedLawsuitsAndPassTheChecks)
{
  if (!haveDbfread())
    GTEST_SKIP() << "python3-dbfread not installed (scripts/setup installs it)";
  // With 600 lawsuits the folder count is min(500, 600 / 20) = 30, above the floor of min(600, 6)
  // = 6.
  constexpr int kCount = 600;
  const QString dir = build("demo", kCount);
  QString problem;
  const QJsonObject data = readData(dir + "/Pleitor/dados", &problem);
  ASSERT_FALSE(data.isEmpty()) << problem.toStdString();
  const QJsonArray lawsuits = data["lawsuits"].toArray();
  ASSERT_EQ(lawsuits.size(), kCount);

  // The day the demo was made: the registration date of its lawsuits.
  const QDate madeOn = dbfDate(lawsuits[0].toObject()["since"]);
  ASSERT_TRUE(madeOn.isValid());
  // The same generator the builder uses, run here in the test, gives the expected lawsuit for each
  // record index.
  const demo::ManyLawsuits many(kCount, madeOn);
  const QJsonObject folders = data["folders"].toObject();
  EXPECT_EQ(folders.size(), kCount / 20);
  QSet<QString> folderNames;
  for (const QJsonValue& name : folders)
    folderNames.insert(name.toString());
  EXPECT_EQ(folderNames.size(), folders.size());
  EXPECT_EQ(folderNames, QSet<QString>(many.folders().cbegin(), many.folders().cend()));

  catalogue::CourtCatalogue catalogue(dir + "/Pleitor/");
  ASSERT_TRUE(catalogue.reload().readable);
  const QStringList robotCourts = catalogue.orgaosRobot(false);
  ASSERT_FALSE(robotCourts.isEmpty());

  QSet<QString> keys;
  QSet<int> courts, foldersUsed;
  int withHearing = 0, longest = 0, over80 = 0, due = 0, suspended = 0, errors = 0;
  for (int i = 0; i < kCount; ++i) {
    const QJsonObject r = lawsuits[i].toObject();
    const demo::DemoLawsuit l = many.lawsuit(i);
    SCOPED_TRACE(l.key.toStdString());
    // What the builder meant to write is what is there, record i being
    // lawsuit i.
    EXPECT_EQ(r["key"].toString(), l.key);
    EXPECT_EQ(r["court"].toInt(), l.court);
    EXPECT_EQ(folders[QString::number(r["folder"].toInt())].toString(), l.folder);
    EXPECT_EQ(r["name"].toString(), l.name);
    EXPECT_EQ(r["entries"].toInt(), int(l.history.size()));
    EXPECT_EQ(r["newest"].toString(), l.history.front().date.toString("dd/MM/yyyy"));
    EXPECT_EQ(dbfDate(r["last"]), l.lastQuery);
    EXPECT_EQ(dbfDate(r["hearing"]), l.hearing);
    EXPECT_EQ(r["suspended"].toBool(), l.suspended);
    EXPECT_EQ(r["error"].toBool(), !l.queryError.isEmpty());
    // And what the demo promises, checked on the data alone.
    EXPECT_TRUE(r["cnj_ok"].toBool());
    EXPECT_TRUE(r["numbered"].toBool());
    EXPECT_GE(r["entries"].toInt(), 20);
    EXPECT_LE(r["entries"].toInt(), 1000);
    // No history entry is newer than the last query.
    EXPECT_LE(QDate::fromString(r["newest"].toString(), "dd/MM/yyyy"), dbfDate(r["last"]));
    // Due lawsuits, i mod 10 = 0, were last queried before the day the demo was made, lie on a
    // court the robot serves and are not suspended; all others were queried that day.
    const bool isDue = dbfDate(r["last"]) < madeOn;
    EXPECT_EQ(isDue, i % 10 == 0);
    if (isDue) {
      EXPECT_TRUE(robotCourts.contains(QString::number(r["court"].toInt())));
      EXPECT_FALSE(r["suspended"].toBool());
    } else {
      EXPECT_EQ(dbfDate(r["last"]), madeOn);
    }
    keys.insert(r["key"].toString());
    courts.insert(r["court"].toInt());
    foldersUsed.insert(r["folder"].toInt());
    withHearing += dbfDate(r["hearing"]).isValid();
    longest = std::max(longest, r["entries"].toInt());
    over80 += r["entries"].toInt() > 80;
    due += isDue;
    suspended += r["suspended"].toBool();
    errors += r["error"].toBool();
  }
  // For 600 lawsuits: 60 due, 12 suspended (17, 67, …, 567), 15 failed (9, 49, …, 569) and 100
  // with a hearing (1, 7, …, 595).
  EXPECT_EQ(keys.size(), kCount);
  EXPECT_EQ(courts.size(), qsizetype(demo::DemoLawsuits::courts().size()));
  EXPECT_EQ(foldersUsed.size(), folders.size());
  // 600 lawsuits reach index 500, whose history has exactly 1 000 entries, the maximum.
  EXPECT_EQ(longest, 1000);  // lawsuit 500
  EXPECT_GT(over80, kCount / 20);
  EXPECT_EQ(due, kCount / 10);
  EXPECT_EQ(suspended, kCount / 50);
  EXPECT_EQ(errors, kCount / 40);
  EXPECT_EQ(withHearing, kCount / 6);
  EXPECT_EQ(data["appointments"].toInt(), withHearing);

  // The robot makes up its answers.
  QFile script(dir + "/RobotPlx/robotPleitor.sh");
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  EXPECT_TRUE(script.readAll().contains("--generate 50"));

  // The admin tool's check of the installation.
  QString out;
  EXPECT_EQ(run(kAdmin, {"--dir", dir + "/Pleitor", "check"}, &out), 0) << out.toStdString();

  // The same N gives the same data.
  const QString again = build("again", kCount);
  const QJsonObject second = readData(again + "/Pleitor/dados", &problem);
  ASSERT_FALSE(second.isEmpty()) << problem.toStdString();
  EXPECT_EQ(second, data);
}

TEST_F(ManyLawsuitsDemo, LargeCountsGetFiveHundredFolders)
{
  if (!haveDbfread())
    GTEST_SKIP() << "python3-dbfread not installed (scripts/setup installs it)";
  // 12 000 / 20 = 600 folders, capped at kMaxFolders (500).
  constexpr int kCount = 12000;
  const QString dir = build("demo", kCount);
  QProcess read;
  read.start(python(), {"-c",
                        "import dbfread,sys\n"
                        "print(len(dbfread.DBF(sys.argv[1]+'/processo.dbf')))\n"
                        "print(len({p['NOME'] for p in dbfread.DBF(sys.argv[1]+'/pasta.dbf',encoding='cp850')}))",
                        dir + "/Pleitor/dados"});
  ASSERT_TRUE(read.waitForFinished(60000));
  const QStringList out = QString::fromUtf8(read.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 2) << read.readAllStandardError().toStdString();
  EXPECT_EQ(out[0].toInt(), kCount);
  EXPECT_EQ(out[1].toInt(), demo::ManyLawsuits::kMaxFolders);
  QString check;
  EXPECT_EQ(run(kAdmin, {"--dir", dir + "/Pleitor", "check"}, &check), 0) << check.toStdString();
}

// The headless demo run (scripts/run-demo: fake-services, the program with
// "-CONSULTATODOS -FECHANOFIM") on a demo of generated lawsuits: every
// lawsuit the robot serves gets its made-up answer of 50 entries, dated the
// day of the run, in place of its history; the others keep theirs.
TEST_F(ManyLawsuitsDemo, UpdateRunWritesTheRobotsGeneratedAnswers)
{
  if (!haveDbfread())
    GTEST_SKIP() << "python3-dbfread not installed (scripts/setup installs it)";
  constexpr int kCount = 600;
  const QString dir = build("demo", kCount);
  // Without DISPLAY or WAYLAND_DISPLAY the program has no screen to use; PLEITOR_DEMO_DIR tells
  // the run script which demo to use.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PLEITOR_DEMO_DIR", dir);
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  QString out;
  const int status = run(QStringLiteral(PLEITOR_SOURCE_DIR "/scripts/run-demo"), {"--headless", PLEITOR_BINARY_DIR},
                         &out, 300000, env);
  ASSERT_EQ(status, 0) << out.toStdString();
  const QDate ranOn = QDate::currentDate();
  // Captures the updated and total counts from the run's summary line; the first must equal the
  // number of lawsuits found answered below.
  const QRegularExpressionMatch summary =
      QRegularExpression(" - (\\d+) de (\\d+) processo\\(s\\) atualizado\\(s\\) com sucesso\\.").match(out);
  ASSERT_TRUE(summary.hasMatch()) << out.toStdString();

  QString problem;
  const QJsonObject data = readData(dir + "/Pleitor/dados", &problem);
  ASSERT_FALSE(data.isEmpty()) << problem.toStdString();
  const QJsonArray lawsuits = data["lawsuits"].toArray();
  ASSERT_EQ(lawsuits.size(), kCount);
  const QDate madeOn = dbfDate(lawsuits[0].toObject()["since"]);
  const demo::ManyLawsuits many(kCount, madeOn);
  const QStringList robotCourts = catalogue::CourtCatalogue(dir + "/Pleitor/").orgaosRobot(false);
  int answered = 0, kept = 0;
  for (int i = 0; i < kCount; ++i) {
    const QJsonObject r = lawsuits[i].toObject();
    const demo::DemoLawsuit l = many.lawsuit(i);
    SCOPED_TRACE(l.key.toStdString());
    // Suspended lawsuits and those on courts the robot does not serve keep their generated
    // history; the rest must carry the robot's 50 numbered entries.
    if (l.suspended || !robotCourts.contains(QString::number(l.court))) {
      ++kept;
      EXPECT_EQ(r["entries"].toInt(), int(l.history.size()));
      EXPECT_EQ(r["newest"].toString(), l.history.front().date.toString("dd/MM/yyyy"));
      continue;
    }
    ++answered;
    EXPECT_EQ(r["entries"].toInt(), 50);
    EXPECT_TRUE(r["numbered"].toBool());
    const QDate newest = QDate::fromString(r["newest"].toString(), "dd/MM/yyyy");
    // The day of the run or the one before is accepted, so a run that began before midnight still
    // passes.
    EXPECT_TRUE(newest == ranOn || newest == ranOn.addDays(-1)) << r["newest"].toString().toStdString();
    EXPECT_TRUE(dbfDate(r["last"]) == ranOn || dbfDate(r["last"]) == ranOn.addDays(-1));
  }
  // More than a quarter of the 600 lawsuits must have been answered, and at least one kept.
  EXPECT_GT(answered, kCount / 4);
  EXPECT_GT(kept, 0);
  EXPECT_EQ(summary.captured(1), QString::number(answered)) << out.toStdString();

  QString check;
  EXPECT_EQ(run(kAdmin, {"--dir", dir + "/Pleitor", "check"}, &check), 0) << check.toStdString();
}

}  // namespace
