// The demo installation, built into a temporary folder and read back by the
// program's own session and by an independent DBF reader.
#include "tools/demo/demoinstallation.h"
#include "tools/demo/demolawsuits.h"

#include "core/serviceaddresses.h"

#include "catalogue/courtcatalogue.h"

#include "storage/docsfolder.h"
#include "storage/fieldnames.h"
#include "storage/linkrecords.h"
#include "storage/folderrecords.h"
#include "storage/integrityreport.h"
#include "storage/tmoddados.h"

#include "core/cnj.h"
#include "core/config.h"
#include "core/scriptedprompt.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using demo::DemoInstallation;

// Each test gets a fresh temporary folder with the demo built into it, using a fixed day so the
// expected dates are the same on every run. The lawsuit count is left out of the options.
class DemoInstallationTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(root.isValid());
    dir = root.filePath("demo");
    QString error;
    ASSERT_TRUE(DemoInstallation::build({dir, QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"), today},
                                        &error))
        << error.toStdString();
  }

  // Points the program at the demo's program folder and keeps the data root, settings file and
  // parked backup inside the temporary root, so the tests touch nothing outside it. Errors are
  // swallowed instead of reported.
  core::TConfig::Environment environment() const
  {
    core::TConfig::Environment env;
    env.programDir = DemoInstallation::programDir(dir);
    env.dataRoot = root.filePath("home");
    env.programDirSettingsFile = root.filePath("registry.ini");
    env.parkedBackupDir = root.filePath("backup.plx");
    env.reportError = [](const QString&) {};
    return env;
  }

  QTemporaryDir root;
  QString dir;
  QDate today = QDate(2026, 3, 10);
};

TEST_F(DemoInstallationTest, SampleLawsuitsOnSeveralCourtsWithHistoryHearingsAndNotes)
{
  core::TConfig config(environment());
  core::ScriptedPrompt prompt;
  storage::TmodDados d(config, prompt);
  // On failure, the prompt's collected texts say why the session did not open.
  ASSERT_EQ(d.openSession(), storage::TmodDados::OpenOutcome::Opened) << prompt.texts().join(' ').toStdString();
  catalogue::CourtCatalogue catalogue(config.programDir());
  catalogue.reload();

  int lawsuits = 0, withHistory = 0, withHearing = 0, withNotes = 0, unseen = 0, suspended = 0, errors = 0;
  QSet<int> courts;
  QSet<int> folders;
  storage::DataSet& p = d.processo();
  // Walks the lawsuits in primary-key order; the loop ends when skip() fails or eof() is reached.
  p.selectTag("PRIMARYKEY");
  for (bool more = p.top(); more && !p.eof(); more = p.skip()) {
    ++lawsuits;
    const storage::LawsuitId id = p.lawsuit();
    courts << id.court;
    folders << id.folder;
    // The unified number is whatever follows the first dot of the key; a key without a dot yields
    // the whole key.
    const QString number = id.key.mid(id.key.indexOf('.') + 1);
    EXPECT_TRUE(core::isValidCnj(number)) << id.key.toStdString();
    EXPECT_FALSE(catalogue.nomeOrgao(id.court).isEmpty()) << "court " << id.court;
    EXPECT_FALSE(p.text(storage::processo::ParteA).isEmpty());
    const QString history = p.memo(storage::processo::Tramita);
    // "\r\nDt_1=" marks a history with at least one entry. The 10 characters after the first
    // "Dt_1=" are its dd/MM/yyyy date, which must equal the last-history-date field.
    if (history.contains("\r\nDt_1=")) {
      ++withHistory;
      EXPECT_EQ(p.date(storage::processo::DtUltTram).toString("dd/MM/yyyy"), history.section("Dt_1=", 1).left(10));
    }
    if (p.date(storage::processo::DtProxAud).isValid()) {
      ++withHearing;
      EXPECT_GT(p.date(storage::processo::DtProxAud), today);
    }
    // An annotation counts as a note only when it has more than one line break, i.e. more than a
    // header.
    withNotes += p.memo(storage::processo::Anotacao).count("\r\n") > 1;
    // A missing Visto counts as seen and a missing Suspenso as not suspended, so only explicit
    // values are counted.
    unseen += !p.logical(storage::processo::Visto).value_or(true);
    suspended += p.logical(storage::processo::Suspenso).value_or(false);
    errors += p.memo(storage::processo::Outros).contains("--Processo não encontrado");
  }
  // Loose bounds around the sample's "about fifty", while the suspended and failed counts below
  // are exact.
  EXPECT_GE(lawsuits, 45);
  EXPECT_LE(lawsuits, 60);
  EXPECT_GE(courts.size(), 5);
  EXPECT_EQ(folders.size(), demo::DemoLawsuits::folders().size());
  EXPECT_GE(withHistory, lawsuits / 2);
  EXPECT_GE(withHearing, 5);
  EXPECT_GE(withNotes, 5);
  EXPECT_GE(unseen, 1);
  EXPECT_EQ(suspended, 2);
  EXPECT_EQ(errors, 2);

  // Each hearing has its automatic appointment.
  int appointments = 0;
  storage::DataSet& a = d.agenda();
  for (bool more = a.top(); more && !a.eof(); more = a.skip()) {
    ++appointments;
    // Each appointment must be automatic ("*") and have a creation stamp of 29 characters.
    EXPECT_EQ(a.text(storage::agenda::Automatico), "*");
    EXPECT_EQ(a.text(storage::agenda::DtCriacao).size(), 29);
  }
  // One appointment per lawsuit with a next hearing, no more.
  EXPECT_EQ(appointments, withHearing);

  // The first lawsuit's documents: links to the office's files.
  const QDir docs(storage::DocsFolder::path(config.programDir(), demo::DemoLawsuits::make(today).front().key));
  const QFileInfoList documents = docs.entryInfoList(QDir::Files);
  ASSERT_EQ(documents.size(), 2) << docs.path().toStdString();
  for (const QFileInfo& f : documents) {
    EXPECT_TRUE(f.isSymLink()) << f.fileName().toStdString();
    EXPECT_TRUE(QFileInfo(f.symLinkTarget()).isFile()) << f.fileName().toStdString();
  }

  // The links: a chain of three and a pair, each written both ways.
  const std::vector<demo::DemoLawsuit> sample = demo::DemoLawsuits::make(today);
  const QStringList names = demo::DemoLawsuits::folders();
  // Rebuilds a lawsuit's identity from its folder name's code, its court and its key, the same way
  // the stored link records name it.
  const auto idOf = [&](int i) {
    const demo::DemoLawsuit& l = sample[size_t(i)];
    return storage::LawsuitId{storage::FolderRecords(d).folderCode(l.folder), l.court, l.key};
  };
  // Each pair is checked both ways: the originating lawsuit names the derived one, and the derived
  // names the originating.
  for (const auto& [from, to] : demo::DemoLawsuits::links()) {
    EXPECT_EQ(d.linkRecords().derivedOf(idOf(from)), idOf(to));
    EXPECT_EQ(d.linkRecords().originatingOf(idOf(to)), idOf(from));
  }

  // The data passes the program's own check.
  const storage::IntegrityReport report = d.integrityCheck();
  EXPECT_TRUE(report.passed) << report.problems.join('\n').toStdString();
}

TEST_F(DemoInstallationTest, ServicesPointAtTheGivenAddressAndTheirDataIsThere)
{
  core::TConfig config(environment());
  // Built: nowhere that answers; after pointServices: fake-services.
  EXPECT_EQ(core::ServiceAddresses::read(config).fileServer.host(), "127.0.0.1");
  QString error;
  ASSERT_TRUE(DemoInstallation::pointServices(dir, "http://127.0.0.1:45678", &error)) << error.toStdString();
  EXPECT_EQ(core::ServiceAddresses::read(config).fileServer, QUrl("http://127.0.0.1:45678/plx2/"));
  EXPECT_EQ(config.controlServiceUrl(), "http://127.0.0.1:45678/controle-plx/v3");

  const QFileInfo installed(DemoInstallation::programDir(dir) + "orgaos.xml");
  const QFileInfo served(DemoInstallation::servicesDir(dir) + "plx2/orgaos.xml");
  ASSERT_TRUE(installed.exists());
  ASSERT_TRUE(served.exists());
  // The served catalogue must be the installed one, judged by equal modification times.
  EXPECT_EQ(installed.lastModified(), served.lastModified());
  EXPECT_TRUE(QFileInfo::exists(DemoInstallation::servicesDir(dir) + "publicacao/versao.txt"));
  EXPECT_EQ(core::ServiceAddresses::read(config).suggestion, QUrl("http://127.0.0.1:45678/orgaos/v1"));

  // The suggestion service's answers: valid unified numbers the demo has not
  // registered (named on the home page), on courts of the installed
  // catalogue; and, for the demo's lawsuits never queried whose query
  // failed, their other query types in their own court.
  QFile file(DemoInstallation::servicesDir(dir) + "orgaos/sugestoes.json");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject answers = QJsonDocument::fromJson(file.readAll()).object();
  ASSERT_FALSE(answers.isEmpty());
  catalogue::CourtCatalogue catalogue(DemoInstallation::programDir(dir));
  ASSERT_TRUE(catalogue.reload().readable);
  QFile noticeFile(DemoInstallation::servicesDir(dir) + "publicacao/aviso.html");
  ASSERT_TRUE(noticeFile.open(QIODevice::ReadOnly));
  const QString notice = QString::fromUtf8(noticeFile.readAll());
  QSet<QString> registered, typeChanges;
  // typeChanges holds the numbers of lawsuits that failed and were never queried; each must get at
  // least two suggestions.
  for (const demo::DemoLawsuit& l : demo::DemoLawsuits::make(today)) {
    registered.insert(l.cnj);
    if (!l.queryError.isEmpty() && !l.lastQuery.isValid())
      typeChanges.insert(l.cnj);
  }
  EXPECT_FALSE(typeChanges.isEmpty());
  for (const QString& number : typeChanges)
    EXPECT_GE(answers.value(number).toArray().size(), 2) << number.toStdString();
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_TRUE(core::isValidCnj(it.key()));
    // The other suggested numbers must be new to the demo and named on the home page notice.
    if (!typeChanges.contains(it.key())) {
      EXPECT_FALSE(registered.contains(it.key()));
      EXPECT_TRUE(notice.contains(it.key()));  // the home page names it
    }
    ASSERT_FALSE(it.value().toArray().isEmpty());
    for (const QJsonValue& a : it.value().toArray()) {
      EXPECT_EQ(a[QStringLiteral("numero")].toString(), it.key());
      EXPECT_GT(catalogue.codigoOrgao(a[QStringLiteral("orgao")].toString()), 0);
      // Each suggestion names its own number, a court the catalogue knows (code above zero) and a
      // two-character query type.
      EXPECT_EQ(a[QStringLiteral("tipoConsulta")].toString().size(), 2);
    }
  }
  EXPECT_TRUE(QFileInfo::exists(DemoInstallation::programDir(dir) + "Stru.db"));

  // A second build never overwrites an installation.
  EXPECT_FALSE(DemoInstallation::build({dir, QStringLiteral(PLEITOR_SOURCE_DIR "/resources/orgaos.xml"), today},
                                       &error));
}

TEST_F(DemoInstallationTest, AnotherReaderSeesTheSameLawsuits)
{
  // Debian's interpreter, where the python3-dbfread package installs.
  const QString python = QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                               : QStandardPaths::findExecutable("python3");
  QProcess probe;
  probe.start(python, {"-c", "import dbfread"});
  if (python.isEmpty() || !probe.waitForFinished(20000) || probe.exitCode() != 0)
    GTEST_SKIP() << "python3-dbfread not installed (scripts/setup installs it)";
  QProcess read;
  // Reads processo.dbf as cp850 and prints two lines: the number of records and the number of
  // distinct CODTRIB values.
  read.start(python, {"-c",
                      "import dbfread,sys\n"
                      "rows=[r for r in dbfread.DBF(sys.argv[1],encoding='cp850')]\n"
                      "print(len(rows)); print(len({r['CODTRIB'] for r in rows}))",
                      DemoInstallation::programDir(dir) + "dados/processo.dbf"});
  ASSERT_TRUE(read.waitForFinished(30000));
  const QStringList out = QString::fromUtf8(read.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 2) << read.readAllStandardError().toStdString();
  // The record count must equal the size of make()'s list, and at least five courts must be
  // present.
  EXPECT_EQ(out[0].toInt(), int(demo::DemoLawsuits::make(today).size()));
  EXPECT_GE(out[1].toInt(), 5);
}

}  // namespace
