// Backup, test and restore of a real data directory, damaged archives, the
// automatic backups and the restore command that keeps a restore only once
// the tables open.
#include "backup/archiveformat.h"
#include "backup/archivetest.h"
#include "backup/automaticbackup.h"
#include "backup/backupcommand.h"
#include "backup/backupservice.h"
#include "backup/diskmedium.h"
#include "backup/dostime.h"
#include "backup/restoreservice.h"
#include "backup/tcomprime.h"

#include "lzwtestencoder.h"
#include "quotamedium.h"
#include "testfiles.h"

#include "storage/tests/sessionfixture.h"

#include "platform/lockfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace backup {
namespace {

using storage::test::Installation;
using test::readAll;
using test::writeAll;

const QString kOk = QStringLiteral("Sua cópia de segurança está OK !");

// What a folder holds: name -> content hash and modification time.
using Snapshot = QMap<QString, QPair<QByteArray, QDateTime>>;

// Lists the top-level entries of dir, hidden ones included, with no recursion. Each file maps to
// the MD5 of its contents and each folder to the marker "dir", both with the entry's modification
// time. A file that cannot be opened gets an empty hash, so it still shows up in comparisons. Keys
// are plain file names, so lookups are case-sensitive.
Snapshot snapshot(const QString& dir)
{
  Snapshot s;
  for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    QFile f(fi.absoluteFilePath());
    QByteArray hash = fi.isDir() ? QByteArray("dir") : QByteArray();
    if (!fi.isDir() && f.open(QIODevice::ReadOnly))
      hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
    s.insert(fi.fileName(), {hash, fi.lastModified()});
  }
  return s;
}

// The saved files of the fixture's data directory (lower-case names).
const QStringList kSaved{"pasta.dbf",    "processo.dbf", "links.dbf",   "processo.fpt", "agenda.dbf",
                         "clientes.dbf", "procscliente.dbf", "ccorrente.dbf", "pushaux.dbf", "recorte.dbf",
                         "recorte.fpt",  "intimacao.dbf", "intimacao.fpt"};

// Each test gets a fresh installation with a copied data directory and structure file, a real disk
// medium, and a settable clock that sessions read.
class BackupServiceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    // Odd seconds, so the two-second step shows.
    QDateTime when(QDate(2023, 5, 17), QTime(10, 21, 37));
    // Each file gets a time one minute after the previous one, starting at 37 seconds, so every
    // time has odd seconds. The round-trip test relies on this to see the two-second DOS rounding,
    // where 37 s is stored as 36 s.
    for (const QString& name : QDir(inst.dataDir()).entryList(QDir::Files)) {
      disk.setModified(inst.dataFile(name), when);
      when = when.addSecs(60);
    }
    // The untouched data. Restores are compared against it by hash, and by time after DOS
    // rounding.
    original = snapshot(inst.dataDir());
  }

  // Builds a new storage session on each call. Its clock lambda reads the clock field when called,
  // so advancing clock changes later backup names. Its backup hook calls context(disk), which
  // calls dados() again, so each session backup runs on its own session object.
  storage::TmodDados& dados()
  {
    storage::SessionServices services;
    services.clock = [this] { return clock; };
    services.backup = [this](storage::BackupKind kind) { return AutomaticBackup(context(disk)).forSession(kind); };
    return inst.dados(std::move(services));
  }
  // The first overload uses the installation's recording prompt; the second lets a test pass its
  // own prompt, such as the disk-swap one.
  BackupContext context(ArchiveMedium& medium) { return BackupContext{dados(), inst.prompt, medium}; }
  BackupContext context(ArchiveMedium& medium, core::Prompt& prompt) { return BackupContext{dados(), prompt, medium}; }
  // Built by plain concatenation, so programDir must already end with a separator.
  QString backupFile(const QString& name) const { return inst.programDir + QStringLiteral("backup/") + name; }

  bool makeBackup(const QString& archive)
  {
    // Creates the backup folder in advance; the first test instead checks that make creates it
    // itself.
    QDir().mkpath(QFileInfo(archive).absolutePath());
    return BackupService(context(disk)).make(archive, BackupService::Mode::Interactive);
  }
  // The integrity test reports its result through inst.prompt. It returns true only when the
  // archive passes.
  bool testArchive(const QString& archive) { return ArchiveTest(inst.prompt, disk).run(archive); }

  // Overwrites every saved file, restores `archive` and keeps it.
  Snapshot overwriteAndRestore(const QString& archive)
  {
    // Overwriting every saved file first means matching hashes afterwards prove the restore wrote
    // the content, rather than leaving the old files in place.
    for (const QString& name : kSaved)
      writeAll(inst.dataFile(name), "overwritten");
    // Nothing is kept until commit. If restore returns null, EXPECT_TRUE records the failure and
    // the unrestored data is returned.
    std::unique_ptr<RestoreSwap> swap = RestoreService(context(disk)).restore(archive);
    EXPECT_TRUE(swap);
    if (swap)
      swap->commit();
    return dataNow();
  }

  // Data directory entries other than the session's lock file.
  Snapshot dataNow() const
  {
    Snapshot s = snapshot(inst.dataDir());
    // The session's lock file is dropped, so snapshots taken with and without an open session
    // compare equal.
    s.remove(QStringLiteral("lock"));
    return s;
  }

  Installation inst;
  DiskMedium disk;
  Snapshot original;
  // Starting time for the session clock. Advancing it one minute per exit backup gives each
  // archive a distinct name.
  QDateTime clock{QDate(2024, 3, 1), QTime(18, 5)};
};

// The first backup goes to the backup directory, which a new installation
// does not have yet: it is created. A folder that cannot be made, or an
// archive that cannot be created, is told as what it is, with the system's
// reason, and never as a full disk.
TEST_F(BackupServiceTest, ArchiveFolderIsCreatedAndEachFailureToldAsWhatItIs)
{
  const QString archive = inst.programDir + QStringLiteral("backup/Salva.dvs");
  // The folder must not exist yet, so the successful make below proves that make creates it.
  ASSERT_FALSE(QFileInfo::exists(QFileInfo(archive).path()));
  ASSERT_TRUE(BackupService(context(disk)).make(archive, BackupService::Mode::Interactive))
      << inst.prompt.texts().join(u'|').toStdString();
  EXPECT_TRUE(QFileInfo(archive).isFile());
  EXPECT_TRUE(testArchive(archive));
  // Good news comes as information, not under "Atenção".
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().front().kind, QStringLiteral("information"));
  EXPECT_EQ(inst.prompt.messages().front().caption, QStringLiteral("Testar cópia de segurança"));

  const QString noSpace = QStringLiteral("Não há espaço no disco informado");
  // A plain file where a folder is expected, so creating "arquivo/sub" fails with ENOTDIR.
  writeAll(inst.programDir + QStringLiteral("arquivo"), "not a folder");
  // A folder occupies the archive's temporary path, so opening the archive for writing fails with
  // EISDIR.
  ASSERT_TRUE(QDir().mkpath(inst.programDir + QStringLiteral("dvs/Salva.dvs.tmp")));  // where the archive goes
  struct Case {
    QString archive;
    QString message;  // what the user is told starts with it
    QString reason;   // ... and names it
  };
  // Each case pairs the expected opening text with the system's wording for the matching errno.
  // The wording is matched case-insensitively.
  const Case cases[] = {
      {inst.programDir + QStringLiteral("arquivo/sub/Salva.dvs"), QStringLiteral("Não foi possível criar a pasta "),
       QString::fromLocal8Bit(std::strerror(ENOTDIR))},
      {inst.programDir + QStringLiteral("dvs/Salva.dvs"), QStringLiteral("Erro na criação do arq comprimido: "),
       QString::fromLocal8Bit(std::strerror(EISDIR))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive.toStdString());
    inst.prompt.clear();
    // A new service for each case, so statusText reflects only this attempt.
    BackupService service(context(disk));
    EXPECT_FALSE(service.make(c.archive, BackupService::Mode::Interactive));
    ASSERT_EQ(inst.prompt.texts().size(), 1);
    const QString told = inst.prompt.texts().front();
    EXPECT_TRUE(told.startsWith(c.message)) << told.toStdString();
    EXPECT_TRUE(told.contains(c.reason, Qt::CaseInsensitive)) << told.toStdString();
    // Neither failure may be reported with the full-disk wording.
    EXPECT_FALSE(told.contains(noSpace)) << told.toStdString();
    EXPECT_EQ(service.statusText(), told);
    // No partial archive may be left at the target path.
    EXPECT_FALSE(QFileInfo::exists(c.archive));
  }
}

// An archive that holds files a backup of this program never holds gets
// only its own files restored; the others are skipped with a log line.
TEST_F(BackupServiceTest, RestoreWritesOnlyTheProgramsOwnFiles)
{
  const QString path = backupFile(QStringLiteral("foreign.dvs"));
  QDir().mkpath(QFileInfo(path).path());
  // A script outside the data directory; its bytes become the content of the two foreign entries.
  const QString evil = inst.root.filePath(QStringLiteral("evil.sh"));
  writeAll(evil, "#!/bin/sh\necho owned\n");
  {
    // Writes the archive directly with TComprime: the eight program tables under their mixed-case
    // archive names, then two names a backup never holds. The scope ends before restoring, so the
    // writer is gone by then.
    TComprime w(disk);
    w.create(path);
    for (const char* name : {"Pasta.dbf", "Processo.dbf", "Links.dbf", "Processo.fpt", "Agenda.dbf", "Clientes.dbf",
                             "ProcsCliente.dbf", "CCorrente.dbf"}) {
      // Archive names are mixed case, but the files on disk are lower case.
      const QString file = inst.dataFile(QString::fromLatin1(name).toLower());
      auto f = disk.openRead(file);
      w.addFile(QString::fromLatin1(name), uint32_t(f->size()), 0x582F6012);
      w.addFileData(*f, file);
    }
    for (const char* name : {"evil.sh", "LEIAME.txt"}) {
      auto f = disk.openRead(evil);
      w.addFile(QString::fromLatin1(name), uint32_t(f->size()), 0x582F6012);
      w.addFileData(*f, evil);
    }
    w.close();
  }
  // The restore still succeeds with foreign entries present. Restored files reach the data
  // directory only after commit.
  std::unique_ptr<RestoreSwap> swap = RestoreService(context(disk)).restore(path);
  ASSERT_TRUE(swap) << inst.prompt.texts().join(u'|').toStdString();
  swap->commit();
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("evil.sh"))));
  EXPECT_FALSE(QFileInfo::exists(inst.dataFile(QStringLiteral("LEIAME.txt"))));
  // The foreign entries are absent, yet processo.dbf is present, so the rest of the archive was
  // restored.
  EXPECT_TRUE(QFileInfo::exists(inst.dataFile(QStringLiteral("processo.dbf"))));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Restauração: evil.sh ignorado (não pertence à cópia de segurança)")));
}

// An archive whose files would not fit the data folder's disk is refused
// before anything is extracted: the data stays, no staging folder is left.
TEST_F(BackupServiceTest, RestoreThatWouldNotFitIsRefusedBeforeExtracting)
{
  const QString archive = backupFile(QStringLiteral("Salva.dvs"));
  ASSERT_TRUE(makeBackup(archive));
  inst.prompt.clear();
  const Snapshot before = dataNow();
  // Only 4096 bytes of room. The restore must compare the archive's file sizes against this room
  // before extracting anything.
  test::QuotaMedium small(4096);  // far less than the tables take
  EXPECT_FALSE(RestoreService(context(small)).restore(archive));
  EXPECT_EQ(inst.prompt.texts(),
            QStringList{QStringLiteral("Não foi possível completar a restauração, Espaço em disco insuficiente")});
  // Unchanged room proves that not a single byte, not even a staging file, was written.
  EXPECT_EQ(small.room(), 4096);  // nothing was written
  EXPECT_EQ(dataNow(), before);
}

TEST_F(BackupServiceTest, RoundTripOfARealDataDirectory)
{
  const QString archive = backupFile(QStringLiteral("Salva.dvs"));
  ASSERT_TRUE(makeBackup(archive));
  // A successful interactive backup shows no message at all. On failure, the prompt texts are
  // printed to explain why.
  EXPECT_TRUE(inst.prompt.messages().isEmpty()) << inst.prompt.texts().join(u'|').toStdString();
  ASSERT_TRUE(testArchive(archive));
  EXPECT_EQ(inst.prompt.texts(), QStringList{kOk});

  // Life goes on: a table changes, one disappears, a deleted kind appears.
  writeAll(inst.dataFile(QStringLiteral("processo.dbf")), "changed");
  QFile::remove(inst.dataFile(QStringLiteral("agenda.dbf")));
  // An upper-case table name that is not in kSaved. The key check below allows only kSaved, so the
  // restore must remove it.
  writeAll(inst.dataFile(QStringLiteral("TAREFAS.DBF")), "tasks");

  std::unique_ptr<RestoreSwap> swap = RestoreService(context(disk)).restore(archive);
  ASSERT_TRUE(swap);
  swap->commit();
  const Snapshot now = dataNow();
  for (const QString& name : kSaved) {
    ASSERT_TRUE(now.contains(name)) << name.toStdString();
    EXPECT_EQ(now[name].first, original[name].first) << name.toStdString();
    // Stored times pass through the DOS encoding, which keeps even seconds. For example, 10:21:37
    // comes back as 10:21:36. Because every fixture time is odd, the result never equals the
    // original.
    EXPECT_EQ(now[name].second, fromDosDateTime(toDosDateTime(original[name].second))) << name.toStdString();
    EXPECT_NE(now[name].second, original[name].second) << "odd seconds should round down";
  }
  // Nothing else stays: the indexes and the deleted kinds went with the
  // old files, and no working folder is left.
  EXPECT_EQ(QStringList(now.keys()), [] {
    QStringList s = kSaved;
    s.sort();
    return s;
  }());
  EXPECT_TRUE(inst.logHas(QStringLiteral("ProcessaBackup - Completo")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("ProcessaRestore - Completo")));
}

TEST_F(BackupServiceTest, ASimulatedFullDiskMakesVolumesThatRestoreIdentical)
{
  // Each volume holds at most 64 KiB. The swap prompt is given the same medium and size, and
  // counts in swaps how often another disk was asked for.
  test::QuotaMedium medium(64 * 1024);
  test::DiskSwapPrompt prompt(medium, 64 * 1024);
  const QString archive = backupFile(QStringLiteral("Salva.dvs"));
  QDir().mkpath(QFileInfo(archive).absolutePath());
  ASSERT_TRUE(BackupService(context(medium, prompt)).make(archive, BackupService::Mode::Interactive));
  ASSERT_GT(prompt.swaps, 0);
  // The second volume is written beside the first as Salva.B1.
  EXPECT_TRUE(QFileInfo::exists(backupFile(QStringLiteral("Salva.B1"))));
  ASSERT_TRUE(testArchive(archive));

  // Restoring from the multi-volume archive must reproduce every saved file's content.
  const Snapshot now = overwriteAndRestore(archive);
  for (const QString& name : kSaved)
    EXPECT_EQ(now[name].first, original[name].first) << name.toStdString();
}

// Every damaged archive: the test never says OK, the restore changes
// nothing in the data directory, nothing crashes.
TEST_F(BackupServiceTest, DamagedArchivesAreRefusedAndChangeNothing)
{
  const QString good = backupFile(QStringLiteral("good.dvs"));
  ASSERT_TRUE(makeBackup(good));
  const QByteArray bytes = readAll(good);
  // The first block header is read at byte 24 as 88 bytes. A block's compressedSize includes its
  // header, as the older-archive builder's data.size() + 88 shows. So 24 + compressedSize is the
  // offset of the second header.
  const BlockHeader first = *BlockHeader::decode(bytes.mid(24, 88));
  const int second = 24 + int(first.compressedSize);
  const BlockHeader secondHeader = *BlockHeader::decode(bytes.mid(second, 88));
  // Walks over the second and third blocks to reach the fourth; the assert below checks that it is
  // Processo.fpt.
  const int fourth = [&] {  // Processo.fpt, the large one
    int at = second + int(secondHeader.compressedSize);
    at += int(BlockHeader::decode(bytes.mid(at, 88))->compressedSize);
    return at;
  }();
  ASSERT_EQ(BlockHeader::decode(bytes.mid(fourth, 88))->name, QStringLiteral("Processo.fpt"));

  // patched returns a copy with a range overwritten; flipped returns a copy with bit 0x20 of one
  // byte toggled.
  auto patched = [&](int at, const QByteArray& with) {
    QByteArray b = bytes;
    b.replace(at, with.size(), with);
    return b;
  };
  auto flipped = [&](int at) {
    QByteArray b = bytes;
    b[at] = char(b[at] ^ 0x20);
    return b;
  };
  // An archive without "CCorrente.dbf", otherwise sound.
  const QByteArray incomplete = [&] {
    const QString path = backupFile(QStringLiteral("incomplete.dvs"));
    TComprime w(disk);
    w.create(path);
    for (const char* name : {"Pasta.dbf", "Processo.dbf", "Links.dbf", "Processo.fpt", "Agenda.dbf", "Clientes.dbf",
                             "ProcsCliente.dbf"}) {
      const QString file = inst.dataFile(QString::fromLatin1(name).toLower());
      auto f = disk.openRead(file);
      w.addFile(QString::fromLatin1(name), uint32_t(f->size()), 0x582F6012);
      w.addFileData(*f, file);
    }
    w.close();
    return readAll(path);
  }();
  // Byte 1 set to 2, which the reader treats as a later volume, judging by the message the case
  // expects.
  QByteArray secondVolume = bytes;
  secondVolume[1] = 2;

  // Offsets follow the case names. 24+88+100 is 100 bytes into the first block's data, second+40
  // is inside the second header, and second-2 is in the first block's checksum. 24+8, 24+12 and
  // 24+16 are the first header's size, compressed size and name. A null message accepts any text
  // except kOk, because a flipped data byte may be caught by more than one check.
  const struct {
    const char* what;
    QByteArray archive;
    const char* message;
  } cases[] = {
      {"cut mid-block", bytes.left(24 + 88 + 100), "Bloco inválido"},
      {"cut mid-header", bytes.left(second + 40), "Erro na leitura do header de bloco"},
      {"flipped data byte", flipped(24 + 88 + 200), nullptr},
      {"flipped byte deep in the large file", flipped(fourth + 88 + 300000), nullptr},
      {"flipped checksum byte", flipped(second - 2), "Bloco inválido"},
      {"bad block marker", patched(second, "B"), "Header de bloco incompatível"},
      {"huge size field", patched(24 + 8, QByteArray::fromHex("f0ffffff")),
       "Número de bytes lidos foi diferente do esperado"},
      {"huge compressed size", patched(24 + 12, QByteArray::fromHex("ffffff7f")), "Bloco inválido"},
      {"compressed size below the header", patched(24 + 12, QByteArray::fromHex("10000000")),
       "Header de bloco incompatível"},
      {"missing mandatory file", incomplete,
       "A cópia de segurança está incompleta: falta o arquivo CCorrente.dbf"},
      {"../ name", patched(24 + 16, QByteArray("../Pasta.dbf\0", 13)), "Header de bloco incompatível"},
      {"name without terminator", patched(second + 16, QByteArray(70, 'x')), "Header de bloco incompatível"},
      {"empty file", QByteArray(), "Problemas com a descompressão do arquivo. Msg: Disco inválido"},
      {"second volume alone", secondVolume,
       "Problemas com a descompressão do arquivo. Msg: Este não é o primeiro disco"},
  };
  // Taken once; every case's restore must leave the data exactly like this.
  const Snapshot before = dataNow();
  const QString damaged = backupFile(QStringLiteral("damaged.dvs"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(damaged, c.archive);
    inst.prompt.clear();
    // Each case reuses one file, so its message is cleared first and exactly one is expected.
    EXPECT_FALSE(testArchive(damaged));
    ASSERT_EQ(inst.prompt.messages().size(), 1);
    EXPECT_NE(inst.prompt.texts().first(), kOk);
    if (c.message) {
      EXPECT_EQ(inst.prompt.texts().first(), QString::fromUtf8(c.message));
    }

    inst.prompt.clear();
    // The refused restore shows one message and leaves the data directory unchanged.
    EXPECT_FALSE(RestoreService(context(disk)).restore(damaged));
    EXPECT_EQ(inst.prompt.messages().size(), 1);
    EXPECT_EQ(dataNow(), before);
  }
}

TEST_F(BackupServiceTest, TheRestoreCommandKeepsARestoreOnlyWhenTheTablesOpen)
{
  const QString archive = backupFile(QStringLiteral("Salva.dvs"));
  ASSERT_TRUE(makeBackup(archive));
  // An archive that is sound as an archive but whose lawsuit table is not a
  // table.
  const QString junk = backupFile(QStringLiteral("junk.dvs"));
  // Keeps the real table, backs up with 4000 'j' bytes in its place, then puts it back. The
  // result, junk, is a valid archive holding an unusable table.
  const QByteArray processo = readAll(inst.dataFile(QStringLiteral("processo.dbf")));
  writeAll(inst.dataFile(QStringLiteral("processo.dbf")), QByteArray(4000, 'j'));
  ASSERT_TRUE(makeBackup(junk));
  writeAll(inst.dataFile(QStringLiteral("processo.dbf")), processo);
  // A session is open on the good data, so the command has tables to close and reopen.
  ASSERT_EQ(inst.dados().openSession(), storage::TmodDados::OpenOutcome::Opened);
  const Snapshot before = dataNow();

  int rebuilt = 0;
  BackupCommand::Hooks hooks;
  // Counts rebuilds; the hook must run only for a restore that is kept.
  hooks.rebuildTrees = [&] { ++rebuilt; };
  BackupCommand command(context(disk), hooks);
  inst.prompt.clear();
  // The command receives a callable that produces the swap and keeps the swap only if the tables
  // then open. Here they do not, so restore returns false.
  EXPECT_FALSE(command.restore([&] { return RestoreService(context(disk)).restore(junk); }));
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral(
      "Não foi possível abrir corretamente os dados restaurados. Isto pode ter ocorrido por uma falha nos dados ou "
      "porque a cópia era de uma versão anterior do Pleitor. Caso seja de uma versão anterior, reinicie o programa e "
      "ele realizará a conversão automaticamente.")));
  // Rejected files are rolled back, so the session is open again and the file hashes match the
  // earlier snapshot.
  EXPECT_TRUE(inst.dados().opened());  // on the old files, put back
  EXPECT_EQ(rebuilt, 0);
  const Snapshot after = dataNow();
  for (const QString& name : kSaved)
    EXPECT_EQ(after[name].first, before[name].first) << name.toStdString();

  // Cleared, so the successful restore must be what sets it.
  inst.config().setLastClippingId(0);
  inst.prompt.clear();
  ASSERT_TRUE(command.restore([&] { return RestoreService(context(disk)).restore(archive); }));
  EXPECT_TRUE(inst.dados().opened());
  EXPECT_EQ(rebuilt, 1);
  EXPECT_GT(inst.config().lastClippingId(), 0);
  // It is set to the greatest clipping id in the restored data, above zero for this data, and
  // logged.
  EXPECT_EQ(inst.config().lastClippingId(), BackupCommand::greatestClippingId(inst.dados()));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Set UltimoIdRecorte=") + QString::number(inst.config().lastClippingId())));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Banco restaurado para ")));
  // Any subfolder left in the data directory is a leftover staging folder.
  for (const QString& entry : QDir(inst.dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    ADD_FAILURE() << "left behind: " << entry.toStdString();
}

TEST_F(BackupServiceTest, ExitBackupOnAFullDiskFailsQuietlyAndKeepsTheChangedMark)
{
  // Marked as changed, so a backup is due at exit.
  inst.config().setChangedSinceBackup(true);
  // Far less room than the tables need, so the exit backup runs out of space.
  test::QuotaMedium full(64 * 1024);
  EXPECT_EQ(AutomaticBackup(context(full)).atShutdown(), AutomaticBackup::ExitOutcome::Failed);
  // The exit path fails without any prompt message and reports only through the log.
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
  // The mark stays set, so the next exit tries again.
  EXPECT_TRUE(inst.config().changedSinceBackup());
  // No partial archive is left behind.
  EXPECT_EQ(QDir(inst.programDir + QStringLiteral("backup")).entryList(QDir::Files), QStringList());
  EXPECT_TRUE(inst.logHas(QStringLiteral("Compactação abortada")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Não foi possível efetuar a cópia de segurança")));
}

TEST_F(BackupServiceTest, ExitBackupsRotateFiveAndLeaveOtherBackupsAlone)
{
  // A manual archive that rotation must not touch.
  ASSERT_TRUE(makeBackup(backupFile(QStringLiteral("Salva.dvs"))));
  inst.config().setChangedSinceBackup(false);
  // Nothing changed, so no exit backup is made.
  EXPECT_EQ(AutomaticBackup(context(disk)).atShutdown(), AutomaticBackup::ExitOutcome::NotNeeded);
  // Six exit backups one minute apart. Each one clears the mark, so it is set again before the
  // next.
  for (int i = 0; i < 6; ++i) {
    inst.config().setChangedSinceBackup(true);
    EXPECT_EQ(AutomaticBackup(context(disk)).atShutdown(), AutomaticBackup::ExitOutcome::Made);
    EXPECT_FALSE(inst.config().changedSinceBackup());
    clock = clock.addSecs(60);
  }
  // Only five timestamped archives remain. The one named after the clock's starting minute was
  // deleted, while Salva.dvs was kept.
  EXPECT_EQ(QDir(inst.programDir + QStringLiteral("backup")).entryList(QDir::Files, QDir::Name),
            (QStringList{"Salva.dvs", "SalvaPLX_2024-03-01-1806.dvs", "SalvaPLX_2024-03-01-1807.dvs",
                         "SalvaPLX_2024-03-01-1808.dvs", "SalvaPLX_2024-03-01-1809.dvs",
                         "SalvaPLX_2024-03-01-1810.dvs"}));
  int pruned = 0;
  for (const QString& line : inst.logLines())
    pruned += line.contains(QStringLiteral("Apagando arquivos antigos de backup.")) ? 1 : 0;
  // Pruning happens once, when the sixth backup goes past five.
  EXPECT_EQ(pruned, 1);
  EXPECT_TRUE(testArchive(backupFile(QStringLiteral("SalvaPLX_2024-03-01-1810.dvs"))));
  EXPECT_TRUE(inst.prompt.saw(kOk));
}

TEST_F(BackupServiceTest, TheReorganiseBackupComesFromTheSession)
{
  // Reorganising an open session makes a backup through the session's backup hook.
  ASSERT_EQ(dados().openSession(), storage::TmodDados::OpenOutcome::Opened);
  ASSERT_EQ(dados().reorganise(), storage::TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.logHas(QStringLiteral("btnBackupClick - Reorganização")));
  // Passing the test proves salva0.dvs exists and is sound.
  EXPECT_TRUE(testArchive(backupFile(QStringLiteral("salva0.dvs"))));
}

TEST_F(BackupServiceTest, AnotherSessionStopsBackupAndRestore)
{
  // Holds the lock file as another session would, with write sharing.
  platform::LockFile other;
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  const QString archive = backupFile(QStringLiteral("Salva.dvs"));
  BackupService service(context(disk));
  EXPECT_FALSE(service.make(archive, BackupService::Mode::Interactive));
  EXPECT_EQ(service.statusText(), QStringLiteral("O banco de dados está em uso por outro usuário."));
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().first().caption, QStringLiteral("Não foi possível iniciar o backup"));
  EXPECT_FALSE(QFileInfo::exists(archive));

  // With the lock released, a backup succeeds; the lock is then taken again for the restore check.
  other.close();
  ASSERT_TRUE(makeBackup(archive));
  ASSERT_TRUE(other.open(inst.dataFile(QStringLiteral("lock")), platform::LockFile::Sharing::Write));
  inst.prompt.clear();
  // Answering No to the retry question makes the restore give up; the only text shown is that
  // question.
  inst.prompt.answer(core::Prompt::Answer::No);
  EXPECT_FALSE(RestoreService(context(disk)).restore(archive));
  EXPECT_EQ(inst.prompt.texts(),
            QStringList{QStringLiteral("O banco de dados está em uso por outro usuário.\r\nDeseja tentar novamente ?")});
}

TEST_F(BackupServiceTest, OlderArchivesRestoreButAreNotTested)
{
  // Each mandatory file in its own LZW block; the lawsuit memo split in two
  // blocks of the same name across two volumes.
  const QString archive = backupFile(QStringLiteral("Antigo.dvs"));
  QDir().mkpath(QFileInfo(archive).absolutePath());
  // Builds one LZW block: the header's compressed size counts the 88-byte header plus the encoded
  // data, followed by the data itself.
  auto block = [](const QString& name, const QByteArray& content) {
    const QByteArray data = test::LzwTestEncoder::encode(content);
    return BlockHeader{name, 0x2EA29000, uint32_t(content.size()), uint32_t(data.size() + 88)}.encode() + data;
  };
  DiskHeader d = DiskHeader::stamped(QDateTime(QDate(2003, 5, 2), QTime(18, 30)));
  d.format = kFormatLzw;
  // continues = 1 marks the first volume as having another after it.
  d.continues = 1;
  QByteArray first = d.encode();
  const QByteArray memo = readAll(inst.dataFile(QStringLiteral("processo.fpt")));
  for (const char* name : {"Pasta.dbf", "Processo.dbf", "Links.dbf"})
    first += block(QString::fromLatin1(name), readAll(inst.dataFile(QString::fromLatin1(name).toLower())));
  // The first million bytes of the memo go at the end of the first volume; the rest starts the
  // second.
  first += block(QStringLiteral("Processo.fpt"), memo.left(1000000));
  d.volume = 2;
  // Volume 2 with continues = 0, so it is the last.
  d.continues = 0;
  QByteArray second = d.encode() + block(QStringLiteral("Processo.fpt"), memo.mid(1000000));
  for (const char* name : {"Agenda.dbf", "Clientes.dbf", "ProcsCliente.dbf", "CCorrente.dbf"})
    second += block(QString::fromLatin1(name), readAll(inst.dataFile(QString::fromLatin1(name).toLower())));
  writeAll(archive, first);
  // Written as Antigo.B1, where the reader looks for the second volume.
  writeAll(backupFile(QStringLiteral("Antigo.B1")), second);

  // The integrity test refuses the older format with its own message.
  EXPECT_FALSE(testArchive(archive));
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral(
                                     "O teste de integridade só está disponível para cópias de segurança\r\ngeradas "
                                     "a partir da versão 3.05 do Pleitor.")});

  const Snapshot now = overwriteAndRestore(archive);
  for (const char* name : {"pasta.dbf", "processo.dbf", "links.dbf", "processo.fpt", "agenda.dbf", "clientes.dbf",
                           "procscliente.dbf", "ccorrente.dbf"})
    EXPECT_EQ(now[QString::fromLatin1(name)].first, original[QString::fromLatin1(name)].first) << name;
  // The kinds a restore deletes are gone; the others this archive lacks stay.
  EXPECT_FALSE(now.contains(QStringLiteral("recorte.dbf")));
  EXPECT_TRUE(now.contains(QStringLiteral("pushaux.dbf")));
}

}  // namespace
}  // namespace backup
