// The database session on real data directories: first start, the existing
// installation and its damaged copy, the structure check, abnormal ends,
// recovery, reorganising, index files, the lock file and the logs.
#include "sessionfixture.h"

#include "storage/clippingrecords.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/integritycheck.h"
#include "storage/lawsuitrecords.h"
#include "storage/memoheader.h"

#include "core/version.h"
#include "platform/lockfile.h"
#include "platform/platform.h"

#include "xbase/codepage.h"

#include <QRegularExpression>

using namespace storage;
using storage::test::Installation;

namespace {

// Compared verbatim with the first-start question the session shows, so any change to that wording
// has to be repeated here.
const QString kCreateQuestion = QStringLiteral("Banco de dados não encontrado. Deseja criar um novo?");
// Expected as the message whenever the lock file is held exclusively. The lock-file tests and the
// second shared session test both compare against it.
const QString kExclusiveInUse = QStringLiteral(
    "O banco de dados está em uso por outra máquina no modo exclusivo. Saia do Pleitor e tente novamente.");

// Damaged lawsuits of installation-damaged (INSTALLATION.md, section 5).
const LawsuitId kDamagedTramita{2, 7, QStringLiteral("01.6620183-37.2014.8.26.0554")};
// In the sound installation this lawsuit's Tramita memo still begins with its own header line. In
// the damaged copy its Outros header is the broken one that recovery cuts back to the bare header.
const LawsuitId kDamagedOutros{7, 26, QStringLiteral("NJ.0528527-06.2014.8.17.0990")};
// A record that the damaged copy's lowered record counter hides. memoOf finds it only after the
// counter is put back, which the check reports as 403 -> 406.
const LawsuitId kHiddenByCount{9, 35, QStringLiteral("PJ.6665396-39.2021.5.06.0001")};

// Options for reading tables directly through the engine without writing. memoOf and the index
// check use them so that reading leaves the files as they were.
xbase::TableOptions readOnly()
{
  xbase::TableOptions o;
  o.readOnly = true;
  return o;
}

// Options for the one direct write done outside a session (setMemoOf). They open the table
// exclusively so nothing else holds it during the change.
xbase::TableOptions exclusive()
{
  xbase::TableOptions o;
  o.exclusive = true;
  return o;
}

// Resolves a table's data file through TableDefinitions, so the tests follow the defined file
// names instead of hard-coding them.
QString tableFile(Installation& inst, TableId id) { return TableDefinitions::tablePath(inst.dataDir(), id); }

// The memo of one lawsuit, read through the engine (tables closed).
QString memoOf(Installation& inst, const LawsuitId& id, const char* field)
{
  // The key is converted from UTF-8 to CP850 before the seek because the stored text is CP850. The
  // memo read back is converted the other way before it is compared with QString values.
  xbase::Table t = xbase::Table::open(tableFile(inst, TableId::Processo).toStdString(), readOnly());
  t.selectTag("PRIMARYKEY");
  // The "<missing>" sentinel lets a test tell an absent record apart from an empty memo; the
  // recovery test relies on this for the hidden record.
  if (t.seek(xbase::CodePage::utf8ToCp850(id.indexKey().toStdString())) != xbase::SeekResult::Found)
    return QStringLiteral("<missing>");
  return QString::fromStdString(xbase::CodePage::cp850ToUtf8(t.memo(field)));
}

// Writes a memo of one lawsuit through the engine (tables closed).
void setMemoOf(Installation& inst, const LawsuitId& id, const char* field, const QString& text)
{
  // The table must not be open in a session at this point; the exclusive open would fail and the
  // ASSERT below would end the helper.
  xbase::Table t = xbase::Table::open(tableFile(inst, TableId::Processo).toStdString(), exclusive());
  t.selectTag("PRIMARYKEY");
  // An ASSERT in a void helper only returns from the helper. On a failed seek nothing is written,
  // and the test goes on with the memo unchanged.
  ASSERT_EQ(t.seek(xbase::CodePage::utf8ToCp850(id.indexKey().toStdString())), xbase::SeekResult::Found);
  t.setMemo(field, xbase::CodePage::utf8ToCp850(text.toStdString()));
  // post writes the changed memo, and close releases the file, before the session or another
  // reader opens the table.
  t.post();
  t.close();
}

// "pleitorctl dbf check FILE": the engine's whole-table check, from outside.
int pleitorctlCheck(const QString& path, QString* output)
{
  // No environment is set here because "dbf check" is given a file path. The result is -1 on a 60
  // s timeout or an abnormal exit, so a hang or a signal never reads as success.
  QProcess p;
  p.start(QStringLiteral(PLEITOR_BINARY_DIR "/tools/pleitorctl/pleitorctl"),
          {QStringLiteral("dbf"), QStringLiteral("check"), path});
  if (!p.waitForFinished(60000))
    return -1;
  *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  // An exit code is trusted only from a normal exit; a crash yields -1 even though QProcess may
  // still report a code.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Counts records with an independent reader, dbfread, so the files the session creates are proven
// readable outside the engine. It returns -1 when python or the module fails, or after a 60 s
// timeout.
int dbfreadRecords(const QString& path)
{
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import sys, dbfread\n"
                           "t = dbfread.DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')\n"
                           "print(len(list(t)), len(t.fields))\n"),
            path});
  // A non-zero exit, for example a decode error raised by the strict character decoding, becomes
  // -1 and fails the record-count comparison.
  if (!py.waitForFinished(60000) || py.exitCode() != 0)
    return -1;
  // The script prints the record count and then the field count, for example "1 5". Splitting on
  // the space and taking the first token gives 1; the field count is not used.
  return QString::fromLatin1(py.readAllStandardOutput()).split(u' ').value(0).toInt();
}

// Keeps every call it receives, so tests can check the texts shown, the maximum, the last value
// and whether finish was reached.
class RecordingProgress : public ProgressReporter {
public:
  void setText(const QString& t) override { texts.append(t); }
  void setMaximum(int m) override { maximum = m; }
  void setValue(int v) override { values.append(v); }
  void finish() override { finished = true; }
  QStringList texts;
  int maximum = 0;
  QList<int> values;
  bool finished = false;
};

// ---- first start ----------------------------------------------------------------

TEST(Session, FirstStartAsksAndYesCreatesEveryTable)
{
  Installation inst;
  // The answer is queued before dados() exists, so the scripted prompt hands it to the create
  // question when openSession asks.
  inst.prompt.answer(core::Prompt::Answer::Yes);
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(d.opened());
  // Exactly one message, the question itself; a fresh install must raise no other warning.
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).text, kCreateQuestion);
  EXPECT_EQ(inst.prompt.messages().at(0).caption, QStringLiteral("Atenção"));
  EXPECT_TRUE(QFileInfo::exists(inst.programDir + QStringLiteral("Stru.db")));
  // A completed open counts itself up from 0 to 1. The abnormal-end tests start from a non-zero
  // counter to stand for a run that never closed.
  EXPECT_EQ(inst.config().runCounter(), 1);
  for (const TableSpec& spec : TableDefinitions::all()) {
    DataSet& ds = d.table(spec.id);
    ASSERT_TRUE(ds.isOpen()) << spec.name;
    // Compared in upper case because the selected tag and the spec's working tag are allowed to
    // differ in letter case.
    EXPECT_EQ(ds.selectedTag().toUpper(), QString::fromLatin1(spec.workingTag).toUpper());
  }
  // Write one folder so the files hold a record, then let others read them.
  EXPECT_EQ(d.folders().insertFolder(QStringLiteral("Cível - Cobrança")), 1);
  // All tables are closed so their files are flushed and free before pleitorctl and dbfread read
  // them.
  d.closeAll();
  for (const TableSpec& spec : TableDefinitions::all()) {
    const QString path = tableFile(inst, spec.id);
    QString output;
    EXPECT_EQ(pleitorctlCheck(path, &output), 0) << spec.name << ": " << output.toStdString();
    // Only the folder table holds a record, the one insertFolder added with code 1; every other
    // created table must read as empty.
    EXPECT_EQ(dbfreadRecords(path), spec.id == TableId::Pasta ? 1 : 0) << spec.name;
  }
}

TEST(Session, FirstStartAnsweredNoCreatesNothing)
{
  Installation inst;
  inst.prompt.answer(core::Prompt::Answer::No);
  // Answering No leaves no data file behind and does not keep the lock file held.
  EXPECT_EQ(inst.dados().openSession(), TmodDados::OpenOutcome::NotOpened);
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("pasta.dbf"))));
  EXPECT_FALSE(inst.dados().sessionLock().held());
}

TEST(Session, SecondStartCompletesTheShortTablesFromTheStructureFile)
{
  Installation inst;
  // createFullDatabase makes a second start over the short tables of the first. That start logs
  // the structure update, and every table then matches its spec in both fields and tags.
  inst.createFullDatabase();
  EXPECT_TRUE(inst.logHas(QStringLiteral("atualizando estruturas do banco de dados.")));
  for (const TableSpec& spec : TableDefinitions::all()) {
    // Each table is closed before compareStructure reads its file directly.
    inst.dados().table(spec.id).close();
    const auto diff = xbase::Table::compareStructure(tableFile(inst, spec.id).toStdString(), spec.structure);
    EXPECT_FALSE(diff.fields || diff.tags) << spec.name;
  }
}

// ---- the existing installation --------------------------------------------------

TEST(Session, ExistingInstallationOpensAndPassesTheCheck)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  // Snapshot of processo.cdx taken before the open; the byte comparison at the end proves the open
  // did not rebuild this index.
  const QByteArray cdxBefore = [&] {
    QFile f(inst.dataFile(QStringLiteral("processo.cdx")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
  EXPECT_EQ(d.folders().folderName(2), QStringLiteral("Cível - Ações de Cobrança"));
  EXPECT_EQ(d.folders().folderCode(QStringLiteral("família")), 3);
  EXPECT_EQ(d.clippings().countUnlinked(), 61);  // 69 unlinked, 8 of them in the trash
  d.processo().selectTag(QStringLiteral("PRIMARYKEY"));
  // Seek on PRIMARYKEY by the lawsuit's index key; a missing index entry fails here before the
  // memo is read.
  ASSERT_TRUE(d.processo().seek(kDamagedOutros.indexKey()));
  // A memo is sound when it begins with its own lawsuit's header line. The abnormal-end test shows
  // that a foreign header is reported as an error.
  EXPECT_TRUE(
      d.processo().memo(processo::Tramita).startsWith(MemoHeader::line(MemoKind::Tramita, kDamagedOutros.indexKey())));

  RecordingProgress progress;
  const IntegrityReport report = d.integrityCheck(&progress);
  EXPECT_TRUE(report.checked);
  EXPECT_TRUE(report.passed) << report.problems.join(u'\n').toStdString();
  EXPECT_TRUE(report.repairs.isEmpty());
  // The maximum of 406 is the processo record count seen in the other tests. The last value of 400
  // equals the count left after the reorganise test packs the same data, so the progress ends on
  // the live records.
  EXPECT_EQ(progress.maximum, 406);
  EXPECT_EQ(progress.values.last(), 400);
  EXPECT_FALSE(inst.logHas(QStringLiteral("***ATENÇÃO***")));
  // The structure was current: the reference engine's index stayed as it was.
  QFile f(inst.dataFile(QStringLiteral("processo.cdx")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), cdxBefore);
}

// After an update run every open table is opened again: a pending change
// is posted first, the working tags are selected, the data reads as before.
TEST(Session, TablesOpenedAgain)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  // A non-working tag is selected so the test can show that reopenTables puts PRIMARYKEY back.
  d.processo().selectTag(QStringLiteral("CHAVEPROC"));
  DataSet& folders = d.pasta();
  bool more = folders.top();
  // Walks the folders from the top until code 2. more turns false at the end, and the ASSERT below
  // catches a missing folder.
  while (more && folders.integer(pasta::CodPasta) != 2)
    more = folders.skip();
  ASSERT_TRUE(more);
  folders.edit();
  // The edit is left pending, not posted; reopenTables has to post it before closing, or the new
  // name would be lost.
  folders.setText(pasta::Nome, QStringLiteral("Cível - Cobranças"));
  ASSERT_TRUE(d.reopenTables());
  EXPECT_EQ(d.processo().selectedTag(), QStringLiteral("PRIMARYKEY"));
  EXPECT_EQ(d.folders().folderName(2), QStringLiteral("Cível - Cobranças"));
  ASSERT_TRUE(d.processo().seek(kDamagedOutros.indexKey()));
  EXPECT_TRUE(d.processo().isOpen());
}

TEST(Session, OlderStructureFileIsRewrittenAfterABackupAndIndexesRebuilt)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  {
    QFile f(inst.programDir + QStringLiteral("Stru.db"));
    // A Stru.db holding only its heading line is what makes needsRewrite true. This sends the open
    // through the backup, index deletion and rewrite path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("** This is the structure file for the database\r\n");
  }
  QList<BackupKind> backups;
  SessionServices services;
  // The stub records which kind of backup was asked for and returns true so the update goes ahead.
  // Exactly one PreUpdate backup is expected.
  services.backup = [&](BackupKind k) {
    backups.append(k);
    return true;
  };
  QStringList splash;
  services.splash = [&](const QString& t) { splash.append(t); };
  TmodDados& d = inst.dados(services);
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_EQ(backups, QList<BackupKind>{BackupKind::PreUpdate});
  EXPECT_TRUE(splash.contains(QStringLiteral("fazendo backup dos dados")));
  EXPECT_TRUE(splash.contains(QStringLiteral("Verificando estrutras do banco de dados.")));
  // The splash ends on an empty text, which clears it once the update is over.
  EXPECT_EQ(splash.last(), QString());
  EXPECT_FALSE(StructureFile::needsRewrite(inst.programDir + QStringLiteral("Stru.db")));
  for (const char* line : {"Banco possivelmente antigo. Verificando a necessidade de conversão",
                           "Deletando Indices .cdx", "Preparando atualização do banco de dados",
                           "backup - atualização do banco", "atualizando índices do banco de dados."})
    EXPECT_TRUE(inst.logHas(QString::fromUtf8(line))) << line;
  // This path logs the index update but not the structure update line that the second-start test
  // expects.
  EXPECT_FALSE(inst.logHas(QStringLiteral("atualizando estruturas do banco de dados.")));
  d.processo().selectTag(QStringLiteral("CHAVEPROC"));
  // A seek on CHAVEPROC right after the update shows the rebuilt index finds a known lawsuit.
  EXPECT_TRUE(d.processo().seek(QStringLiteral("NJ.4374252-05.2019.5.02.0382")));
  EXPECT_TRUE(d.integrityCheck().passed);
}

TEST(Session, StructureUpgradeRefusedWhileAnotherSessionHoldsTheData)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  // Shared mode lets this session stand beside the other handle. Because of that handle, the
  // structure upgrade has to be refused.
  inst.config().setSharedMode(true);
  platform::LockFile other;
  // A handle opened with Write sharing stands for another running session on the same data.
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  EXPECT_EQ(inst.dados().openSession(), TmodDados::OpenOutcome::NotOpened);
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral(
      "Não foi possível atualizar o Banco de Dados. Há mais de um usuário utilizando o Pleitor.\r\n\r\n"
      "Encerre todas as instâncias do Pleitor em execução na rede e tente novamente.")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Não foi possivel atualizar banco de dados")));
  // The refused upgrade must not have deleted the existing index files.
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("processo.cdx"))));
}

// ---- damaged installation: check and recovery -----------------------------------

TEST(Session, DamagedInstallationFailsTheCheckNamingTheLawsuitsAndRecoveryMendsIt)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-damaged/dados"));
  inst.writeStructureFile();
  TmodDados& d = inst.dados();
  // The check runs without openSession, directly on the closed tables of the damaged copy.
  IntegrityReport report = d.integrityCheck();
  EXPECT_TRUE(report.checked);
  EXPECT_FALSE(report.passed);
  EXPECT_EQ(report.problems,
            (QStringList{QStringLiteral("Erro detectado no processo 01.6620183-37.2014.8.26.0554  pasta 2"),
                         QStringLiteral("Erro detectado no processo NJ.0528527-06.2014.8.17.0990  pasta 7")}));
  // The record counter is repaired during the check itself and reported under repairs, not as a
  // problem.
  EXPECT_EQ(report.repairs, QStringList{QStringLiteral("Contador de registros corrigido em processo.dbf: 403 -> 406")});
  EXPECT_TRUE(inst.logHas(QStringLiteral("***ATENÇÃO*** Erro detectado nas tabelas do banco!!!")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Erro detectado no processo 01.6620183-37.2014.8.26.0554  pasta 2")));
  // agenda.cdx is expected to exist after the check, which means the check builds missing indexes
  // as it goes.
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("agenda.cdx"))));  // rebuilt on the way
  // The check gives up the lock file when it ends, so recovery or an open can take it afterwards.
  EXPECT_FALSE(d.sessionLock().held());

  RecordingProgress progress;
  ASSERT_TRUE(d.recover(&progress));
  EXPECT_TRUE(progress.finished);
  EXPECT_TRUE(inst.logHas(QStringLiteral("[RestauraDb] Tenta Corrigir Banco")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Tramitações corrompidas foram removidas em 01.6620183-37.2014.8.26.0554")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Cabeçalho (Outros) corrompidos foram removidos em NJ.0528527-06.2014.8.17.0990")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("[RestauraDb] Banco corrigido com sucesso")));
  // Recovery cuts a damaged memo down to its lawsuit's bare header line; the broken history behind
  // it is gone.
  EXPECT_EQ(memoOf(inst, kDamagedTramita, processo::Tramita),
            MemoHeader::line(MemoKind::Tramita, kDamagedTramita.indexKey()));
  EXPECT_EQ(memoOf(inst, kDamagedOutros, processo::Outros),
            MemoHeader::line(MemoKind::Outros, kDamagedOutros.indexKey()));
  // The other memos of the mended lawsuits are untouched.
  EXPECT_GT(memoOf(inst, kDamagedTramita, processo::Outros).size(),
            MemoHeader::line(MemoKind::Outros, kDamagedTramita.indexKey()).size());

  // A second check must pass with no repairs, which proves the counter repair was written to the
  // file.
  report = d.integrityCheck();
  EXPECT_TRUE(report.passed) << report.problems.join(u'\n').toStdString();
  EXPECT_TRUE(report.repairs.isEmpty());
  // The records hidden by the lowered count are back.
  EXPECT_NE(memoOf(inst, kHiddenByCount, processo::Tramita), QStringLiteral("<missing>"));
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  // An open after recovery sees all 406 records, including those the lowered counter hid.
  EXPECT_EQ(d.processo().table().recordCount(), 406u);
}

TEST(Session, CheckPassesWithoutCheckingWhileOthersWork)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-damaged/dados"));
  platform::LockFile other;
  // With another session holding the lock, the check is skipped. Callers must read checked,
  // because passed is true here even though this copy is damaged.
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  const IntegrityReport report = inst.dados().integrityCheck();
  EXPECT_FALSE(report.checked);
  EXPECT_TRUE(report.passed);
  EXPECT_EQ(report.notCheckedReason, QStringLiteral("O banco de dados está em uso por outro usuário."));
}

// ---- abnormal end ---------------------------------------------------------------

TEST(Session, AbnormalEndWithAForeignTramitaHeaderRunsTheCheckAndEnds)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  // Lawsuit A's history now begins with lawsuit B's header line.
  const LawsuitId a{1, 12, QStringLiteral("NJ.9833389-69.2013.5.02.0382")};
  const LawsuitId b{5, 101, QStringLiteral("01.9831097-54.2015.4.05.8300")};
  const QString history = memoOf(inst, a, processo::Tramita);
  ASSERT_TRUE(history.startsWith(MemoHeader::line(MemoKind::Tramita, a.indexKey())));
  // Replaces the key in A's Tramita header with B's key, so A's memo now claims to belong to B.
  setMemoOf(inst, a, processo::Tramita,
            MemoHeader::rewrite(history, MemoKind::Tramita, b.indexKey()));
  inst.config().setRunCounter(1);  // the last run never closed

  int recoveryShown = 0;
  SessionServices services;
  // Counts how often the recovery window is asked for; an open that finds errors must ask exactly
  // once.
  services.showRecoveryWindow = [&] { ++recoveryShown; };
  TmodDados& d = inst.dados(services);
  // When the check finds an error the open ends the application instead of opening, handing over
  // to the recovery window.
  EXPECT_EQ(d.openSession(), TmodDados::OpenOutcome::TerminateApplication);
  EXPECT_EQ(recoveryShown, 1);
  // The counter is reset to 0 even though this open ends the program.
  EXPECT_EQ(inst.config().runCounter(), 0);
  for (const char* line : {"A última execução do Pleitor não terminou de forma correta. Será iniciada uma verificação "
                           "para checar a integridade dos processos",
                           "Erro detectado no processo NJ.9833389-69.2013.5.02.0382  pasta 1",
                           "Foi encontrado erro nas tabelas do banco. Iniciando recurperação."})
    EXPECT_TRUE(inst.logHas(QString::fromUtf8(line))) << line;

  ASSERT_TRUE(d.recover());
  // After recovery A's Tramita holds only its own header; the history that followed the foreign
  // header is dropped.
  EXPECT_EQ(memoOf(inst, a, processo::Tramita), MemoHeader::line(MemoKind::Tramita, a.indexKey()));
  // B's own memo is left as it was; only the lawsuit whose header was wrong is changed.
  EXPECT_TRUE(memoOf(inst, b, processo::Tramita).startsWith(MemoHeader::line(MemoKind::Tramita, b.indexKey())));
  EXPECT_TRUE(d.integrityCheck().passed);
  // Sound data now: the next start opens normally and counts itself.
  EXPECT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  // A normal open counts itself again, so the counter goes from 0 to 1.
  EXPECT_EQ(inst.config().runCounter(), 1);
}

TEST(Session, AbnormalEndWithSoundDataOpensAfterTheCheck)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  inst.config().setRunCounter(1);
  TmodDados& d = inst.dados();
  EXPECT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.logHas(QStringLiteral("A última execução do Pleitor não terminou de forma correta.")));
  // After the abnormal-end check on sound data the counter reads 0, unlike a plain open, where it
  // reads 1.
  EXPECT_EQ(inst.config().runCounter(), 0);
}

TEST(Session, CrashWhileAnotherSessionRunsLeavesTheCounterAlone)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  inst.config().setSharedMode(true);
  // A counter of 2 beside a live holder cannot be read as a crash, because the other session may
  // be the one still counted.
  inst.config().setRunCounter(2);
  platform::LockFile other;
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  EXPECT_EQ(inst.dados().openSession(), TmodDados::OpenOutcome::Opened);
  // The counter is left at 2 and no abnormal-end check runs while another session holds the lock.
  EXPECT_EQ(inst.config().runCounter(), 2);
  EXPECT_FALSE(inst.logHas(QStringLiteral("A última execução")));
  EXPECT_TRUE(inst.dados().sessionLock().held());
  // In shared mode the session's own lock is held, but not exclusively.
  EXPECT_FALSE(inst.dados().sessionLock().heldExclusively());
}

// Returns a fixed verdict and counts its calls, so the test controls whether the catalogue check
// lets the open finish.
class FakeCatalogue : public CourtCatalogueCheck {
public:
  explicit FakeCatalogue(bool sound) : sound_(sound) {}
  bool checkCatalogue() override
  {
    ++calls;
    return sound_;
  }
  int calls = 0;

private:
  bool sound_;
};

TEST(Session, CourtCatalogueCheckEndsTheOpen)
{
  // Both verdicts run on a fresh installation; a failed catalogue check must give NotOpened and
  // leave the session closed.
  for (bool sound : {true, false}) {
    Installation inst;
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    FakeCatalogue catalogue(sound);
    SessionServices services;
    services.catalogue = &catalogue;
    TmodDados& d = inst.dados(services);
    EXPECT_EQ(d.openSession(), sound ? TmodDados::OpenOutcome::Opened : TmodDados::OpenOutcome::NotOpened);
    EXPECT_EQ(d.opened(), sound);
    // The catalogue is checked exactly once per open, whichever the verdict.
    EXPECT_EQ(catalogue.calls, 1);
  }
}

// ---- opening tables -------------------------------------------------------------

TEST(Session, DamagedIndexIsRebuiltAtOpen)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  {
    QFile f(inst.dataFile(QStringLiteral("clientes.cdx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A hundred bytes of 'x' replace the index, so the engine cannot read it as a valid index
    // file.
    f.write(QByteArray(100, 'x'));
  }
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  // The damaged index is rebuilt silently, with no message to the user.
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
  d.clientes().selectTag(QStringLiteral("PRIMARYKEY"));
  // A seek through the rebuilt PRIMARYKEY tag finds client 66, which proves the index was rebuilt
  // with its entries.
  EXPECT_TRUE(d.clientes().seekNumber(66));
  d.closeAll();
  xbase::Table t = xbase::Table::open(tableFile(inst, TableId::Clientes).toStdString(), readOnly());
  // The engine's whole-table check on the closed file reports nothing once the index has been
  // rebuilt.
  EXPECT_TRUE(t.check().empty());
}

TEST(Session, MissingLawsuitTagStopsTheOpenAndDeletesTheIndexes)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  // A structure file that leaves PROCESSO without its PRIMARYKEY tag: the
  // structure check builds that index, and the open cannot select the tag.
  QByteArray script = StructureFile::compose();
  const QByteArray tagLine = "   DefineTag('PRIMARYKEY', 'Str(CodPasta,4,0)+Str(CodTrib,4,0)+Upper(ChaveProc)', "
                             "'.not. Deleted()', true, false);\r\n";
  // The ASSERT makes sure the line is present, so a change to compose() fails loudly instead of
  // leaving the tag in place and testing nothing.
  ASSERT_TRUE(script.contains(tagLine));
  script.replace(script.indexOf(tagLine), tagLine.size(), QByteArray());
  {
    QFile f(inst.programDir + QStringLiteral("Stru.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
  }
  TmodDados& d = inst.dados();
  EXPECT_EQ(d.openSession(), TmodDados::OpenOutcome::NotOpened);
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).caption, QStringLiteral("Falha na atualização do banco de dados"));
  EXPECT_EQ(inst.prompt.messages().at(0).text,
            QStringLiteral("Pode ser necessário fechar todas as instâncias do Pleitor na rede e reiniciar o programa"));
  // After this failure defaultExclusive is on, and the open has deleted the index files of
  // processo and pasta.
  EXPECT_TRUE(d.defaultExclusive());
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("processo.cdx"))));
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("pasta.cdx"))));
  // A failed open gives the lock back and leaves the tables closed.
  EXPECT_FALSE(d.sessionLock().held());
  EXPECT_FALSE(d.pasta().isOpen());
}

TEST(Session, TableThatCannotBeOpenedStopsTheOpenWithItsName)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  // Without its memo file the recorte table cannot be opened. The message has to name the table,
  // and the data file must not be replaced by a new empty one.
  QFile::remove(inst.dataFile(QStringLiteral("recorte.fpt")));
  TmodDados& d = inst.dados();
  EXPECT_EQ(d.openSession(), TmodDados::OpenOutcome::NotOpened);
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).caption, QStringLiteral("Atenção"));
  EXPECT_TRUE(inst.prompt.messages().at(0).text.startsWith(QStringLiteral("Falha abrindo a tabela de Recortes - ")));
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("recorte.dbf"))));  // not replaced
  EXPECT_FALSE(d.sessionLock().held());
  EXPECT_FALSE(d.pasta().isOpen());
}

TEST(Session, MissingTablesBesideExistingOnesAreCreatedSilently)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  // Removing whole tables beside existing ones must not bring up the create question; they are
  // created empty without any message.
  for (const char* name : {"links.dbf", "links.cdx", "intimacao.dbf", "intimacao.cdx", "intimacao.fpt"})
    QFile::remove(inst.dataFile(QString::fromLatin1(name)));
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
  EXPECT_EQ(d.links().table().recordCount(), 0u);
  EXPECT_EQ(d.intimacao().table().recordCount(), 0u);
}

// ---- lock file ------------------------------------------------------------------

TEST(SessionLock, ProbeReasonsAndFailureMessages)
{
  Installation inst;
  QDir().mkpath(inst.dataDir());
  const QString path = inst.dataFile(QStringLiteral("lock"));
  using platform::LockFile;
  struct Case {
    LockFile::Sharing held;
    const char* reason;
    bool exclusiveUse;
  };
  // With a Write-sharing holder, the probe fails but take(false) succeeds. With a None-sharing
  // holder both fail, the probe marks exclusive use, and take returns the exclusive-use caption
  // and message.
  for (const Case& c : {Case{LockFile::Sharing::Write, "O banco de dados está em uso por outro usuário.", false},
                        Case{LockFile::Sharing::None, "Outro usuário está utilizando o banco de dados exclusivamente", true}}) {
    LockFile other;
    ASSERT_TRUE(other.open(path, c.held));
    SessionLock lock(path);
    QString reason;
    EXPECT_FALSE(lock.probe(&reason));
    EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    EXPECT_EQ(lock.lastProbeFoundExclusiveUse(), c.exclusiveUse);
    SessionLock::Failure failure;
    // take succeeds only when the other handle allows writing, that is the Write case.
    EXPECT_EQ(lock.take(false, &failure), c.held == LockFile::Sharing::Write);
    if (c.held == LockFile::Sharing::None) {
      EXPECT_EQ(failure.caption, QStringLiteral("Banco de Dados em uso exclusivo"));
      EXPECT_EQ(failure.message, kExclusiveInUse);
    }
  }
  SessionLock lock(path);
  // With no other holder, the probe succeeds and leaves this lock held exclusively.
  EXPECT_TRUE(lock.probe());
  EXPECT_TRUE(lock.heldExclusively());
  EXPECT_TRUE(lock.probe());  // the session's own handle does not stand in the way
  lock.release();
  QFile::remove(path);
  // After the file is removed, a probe creates the lock file again rather than failing.
  EXPECT_TRUE(lock.probe());  // a missing lock file is created
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(SessionLock, SystemErrorsMapToTheirMessages)
{
  QTemporaryDir dir;
  SessionLock::Failure f;
  // The data directory is gone (a network share that went away).
  SessionLock gone(dir.filePath(QStringLiteral("missing/dados/lock")));
  ASSERT_FALSE(gone.take(false, &f));
  EXPECT_EQ(f.caption, QStringLiteral("Os dados não foram encontrados"));
  EXPECT_TRUE(f.message.startsWith(
      QStringLiteral("O diretório da rede onde os dados estão armazenados não está disponível.\r\n")));
  EXPECT_TRUE(f.errorIcon);
  // Anything else: the system's code.
  QDir().mkpath(dir.filePath(QStringLiteral("lockdir")));
  // The lock path is a directory, so the open fails with an error that has no message of its own.
  // The failure shows the system's error code in parentheses, which the regex checks.
  SessionLock odd(dir.filePath(QStringLiteral("lockdir")));
  ASSERT_FALSE(odd.take(false, &f));
  EXPECT_EQ(f.caption, QStringLiteral("Pleitor"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Não foi possível criar o arquivo de controle \\(\\d+\\)$"))
                  .match(f.message)
                  .hasMatch())
      << f.message.toStdString();
}

TEST(SessionLock, NoWritePermissionMapsToTheAccessMessage)
{
  // Skipped for root, where the missing write permission would not stop the lock file from being
  // created.
  if (platform::userName() == QLatin1String("root"))
    GTEST_SKIP() << "root writes everywhere";
  QTemporaryDir dir;
  SessionLock::Failure f;
  QDir().mkpath(dir.filePath(QStringLiteral("ro")));
  // Only read and execute for the owner, so creating the lock file inside fails with a permission
  // error.
  QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
  SessionLock denied(dir.filePath(QStringLiteral("ro/lock")));
  ASSERT_FALSE(denied.take(false, &f));
  EXPECT_EQ(f.message, QStringLiteral("Você não tem direito de gravação no servidor. Consulte o administrador da rede."));
}

TEST(Session, ExclusiveSessionRefusesASharedOneAtTheLockFile)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  ASSERT_EQ(inst.dados().openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.dados().sessionLock().heldExclusively());

  // A second installation object on the same folders, in shared mode.
  core::ScriptedPrompt prompt2;
  // A second config and prompt on the same environment act as another program on the same folders,
  // so its messages stay apart from the first session's.
  core::TConfig config2(inst.environment());
  config2.setSharedMode(true);
  TmodDados second(config2, prompt2);
  EXPECT_EQ(second.openSession(), TmodDados::OpenOutcome::NotOpened);
  ASSERT_FALSE(prompt2.messages().isEmpty());
  // The refusal comes from the lock file held exclusively by the first session, and it is the last
  // message the second one shows.
  EXPECT_EQ(prompt2.messages().last().text, kExclusiveInUse);
  EXPECT_EQ(prompt2.messages().last().caption, QStringLiteral("Banco de Dados em uso exclusivo"));
}

// ---- maintenance ----------------------------------------------------------------

TEST(Session, DeletingIndexFilesInSharedModeDeletesOnlyTheLocalOnes)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  TmodDados& d = inst.dados();
  const QString local = inst.config().localDir();
  for (const QString& name : {local + QStringLiteral("log.cdx"), local + QStringLiteral("consultas.cdx"),
                              inst.dataFile(QStringLiteral("TAREFAS.CDX")), inst.dataFile(QStringLiteral("temp.dbf"))}) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // In shared mode only the index files in the local folder are deleted; those in the data folder,
  // including TAREFAS.CDX, stay.
  d.setDefaultExclusive(false);
  d.deleteIndexFiles();
  EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("log.cdx")));
  EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral("consultas.cdx")));
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("processo.cdx"))));
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("TAREFAS.CDX"))));

  d.setDefaultExclusive(true);
  // In exclusive mode every table's index is deleted, along with TAREFAS.CDX, while the data files
  // remain.
  d.deleteIndexFiles();
  for (const TableSpec& spec : TableDefinitions::all())
    EXPECT_FALSE(QFileInfo::exists(TableDefinitions::indexPath(inst.dataDir(), spec.id))) << spec.name;
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("TAREFAS.CDX"))));
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("processo.dbf"))));
  d.deleteWorkingTable();
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("temp.dbf"))));
  // The next open builds them again.
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(d.integrityCheck().passed);
}

TEST(Session, ReorganiseRemovesDeletedRecordsAndOpensAgain)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  QList<BackupKind> backups;
  SessionServices services;
  services.backup = [&](BackupKind k) {
    backups.append(k);
    return true;
  };
  TmodDados& d = inst.dados(services);
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  RecordingProgress progress;
  // reorganise reopens the session when it is done and reports Opened. One backup of kind
  // Reorganise is expected before the pack.
  ASSERT_EQ(d.reorganise(&progress), TmodDados::OpenOutcome::Opened);
  EXPECT_EQ(backups, QList<BackupKind>{BackupKind::Reorganise});
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Verificando Integridade")));
  EXPECT_TRUE(progress.texts.contains(QStringLiteral("Reorganizando Banco de Dados")));
  EXPECT_EQ(progress.values.last(), 100);
  EXPECT_TRUE(inst.logHas(QStringLiteral("Reorganização Completa.")));
  EXPECT_FALSE(d.reorganising());
  // The pack leaves 400 live records of processo's 406; the agenda and pasta counts are fixed by
  // the same test data.
  EXPECT_EQ(d.processo().table().recordCount(), 400u);
  EXPECT_EQ(d.agenda().table().recordCount(), 300u);
  EXPECT_EQ(d.pasta().table().recordCount(), 8u);
  EXPECT_TRUE(d.integrityCheck().passed);
}

TEST(Session, ReorganiseOfDamagedDataRunsTheRecovery)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-damaged/dados"));
  inst.writeStructureFile();
  TmodDados& d = inst.dados();
  // On damaged data, reorganise runs the recovery first and still ends with the session open.
  EXPECT_EQ(d.reorganise(), TmodDados::OpenOutcome::Opened);
  // The prompt and log texts are compared exactly as the session writes them, spelling included.
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Foram ecnontrados Erros no banco de dados.")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Foram encontrados erros no banco de dados. Iniciando Recuperação.")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("[RestauraDb] Banco corrigido com sucesso")));
  EXPECT_TRUE(d.integrityCheck().passed);
}

TEST(Session, ReorganiseRefusedWhileOthersWork)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  inst.config().setSharedMode(true);
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  platform::LockFile other;
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  // A refused reorganise still reports Opened, so the session stays usable. The unchanged 406
  // records show that nothing was packed.
  EXPECT_EQ(d.reorganise(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.prompt.saw(
      QStringLiteral("Não foi possível reorganizar o Banco de Dados. Há mais de um usuário utilizando o Pleitor.")));
  EXPECT_EQ(d.processo().table().recordCount(), 406u);
}

// ---- logs -----------------------------------------------------------------------

TEST(Session, ProgramLogStartLinesAndQueryLog)
{
  Installation inst;
  // The query log is a file in the local folder. It is read into memory when the session starts
  // and written back, with any new lines, when it ends.
  const QString queryLog = inst.config().localDir() + QStringLiteral("logConsulta.txt");
  {
    QFile f(queryLog);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("linha 1\r\nlinha 2\r\n");
  }
  inst.config().recordUserStart(QStringLiteral("maria"), platform::machineName(),
                                QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
  SessionServices services;
  // A fixed clock makes the log file name and every line prefix predictable, for example
  // 2024-05-06 07:08:09.010.
  services.clock = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)); };
  TmodDados& d = inst.dados(services);
  EXPECT_EQ(d.userName(), QStringLiteral("maria"));
  EXPECT_EQ(d.queryLog().lines(), (QStringList{QStringLiteral("linha 1"), QStringLiteral("linha 2")}));
  // Once read at start, the query log file is removed from disk until the session ends.
  EXPECT_FALSE(QFileInfo::exists(queryLog));
  EXPECT_EQ(inst.config().robotInputFile(), QStringLiteral("entrada_") + platform::machineName() + QStringLiteral(".txt"));
  EXPECT_EQ(d.programLog().filePath(), inst.logFolder() + QStringLiteral("pleitor_2024-05-06.log"));
  d.queryLog().append(QStringLiteral("linha 3"));
  // Ending the session writes the closing log line and saves the query log, now with "linha 3"
  // added.
  inst.endDados();

  const QStringList lines = inst.logLines();
  ASSERT_GE(lines.size(), 3);
  // Every log line starts with the time, the user from recordUserStart, a colon and the machine
  // name.
  const QString prefix = QStringLiteral("2024-05-06 07:08:09.010 maria:") + platform::machineName() + QStringLiteral(" - ");
  EXPECT_EQ(lines.at(0), prefix + QStringLiteral(">> [") + platform::machineName() + QStringLiteral("]   Pleitor ") +
                             core::fullVersionString() + QStringLiteral("  Linux ") + platform::systemVersion());
  EXPECT_EQ(lines.at(1), prefix + QStringLiteral(">>> Iniciando Pleitor"));
  EXPECT_EQ(lines.last(), prefix + QStringLiteral("<<< Encerrando Pleitor"));
  QFile saved(queryLog);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("linha 1\r\nlinha 2\r\nlinha 3\r\n"));
}

TEST(Session, MissingDataDirectoryIsReportedAndTheOpenFails)
{
  Installation inst;
  // config() creates the data directory; removing it afterwards reproduces an incomplete
  // installation.
  inst.config();  // creates the data directory
  ASSERT_TRUE(QDir(inst.dataDir()).removeRecursively());
  TmodDados& d = inst.dados();
  // The missing directory is reported when dados() is built, before any open is attempted.
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).caption, QStringLiteral("Arquivos não encontrados"));
  EXPECT_EQ(inst.prompt.messages().at(0).text,
            QStringLiteral("Não será possível iniciar o Pleitor. A instalação não está completa."));
  EXPECT_EQ(d.openSession(), TmodDados::OpenOutcome::NotOpened);
  // The failed open does not create the data directory again.
  EXPECT_FALSE(QFileInfo::exists(inst.dataDir()));
}

TEST(Session, LogThatCannotBeCreatedEndsTheProgram)
{
  Installation inst;
  // A file where the log folder should be.
  QDir().mkpath(inst.root.filePath(QStringLiteral("inst/logs")));
  // A plain file sits where the program's log folder would be created, so creating the log fails.
  QFile blocker(inst.root.filePath(QStringLiteral("inst/logs/pleitor")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A log that cannot be created makes dados() throw StartFailure after exactly one message.
  EXPECT_THROW(inst.dados(), TmodDados::StartFailure);
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_TRUE(inst.prompt.messages().at(0).text.startsWith(QStringLiteral("Erro criando o arquivo de Log. [")));
}

}  // namespace
