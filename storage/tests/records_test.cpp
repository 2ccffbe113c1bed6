// The record operations on real tables: folders, lawsuits with their memo
// headers, key changes, moves, deletes with their dependants, links,
// clippings, client rules, the change log and the appointment upgrade.
#include "sessionfixture.h"

#include "storage/clientrecords.h"
#include "storage/clippingrecords.h"
#include "storage/docsfolder.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/linkrecords.h"
#include "storage/memoheader.h"

using namespace storage;
using storage::test::Installation;

namespace {

// Caption the prompt records on refused folder inserts and on the too-long key refusal; those
// cases compare a message's caption against it.
const QString kCaptionNotDone = QStringLiteral("Operação não realizada");

// Every case gets its own Installation with a full database, and the helpers below write rows
// straight through each table's DataSet with append, set and post.
class Records : public ::testing::Test {
protected:
  void SetUp() override
  {
    inst.createFullDatabase();
    ASSERT_TRUE(d().opened());
    // Cases that expect no prompt, or exactly one, count from here, so nothing shown while the
    // database was built may remain.
    inst.prompt.clear();
  }

  TmodDados& d() { return inst.dados(); }

  // Inserts through LawsuitRecords and returns the id whether or not the insert worked; EXPECT
  // rather than ASSERT because gtest's ASSERT macros only compile in functions returning void.
  LawsuitId lawsuit(int folder, int court, const QString& key)
  {
    EXPECT_TRUE(d().lawsuits().insertLawsuit(folder, court, key));
    return {folder, court, key};
  }

  // seek searches the currently selected tag, so PRIMARYKEY is chosen first; on success processo
  // stays on the lawsuit, which later reads and edits rely on.
  bool seekLawsuit(const LawsuitId& id)
  {
    d().processo().selectTag(QStringLiteral("PRIMARYKEY"));
    return d().processo().seek(id.indexKey());
  }

  // The stamp goes into DtCriacao, and callers pass stamps that differ by a millisecond; the fixed
  // date and time reappear in log lines such as "Agenda 05/03/2024 10:30 Alterada ...", with the
  // mark at the end.
  void addAppointment(const LawsuitId& id, const QString& mark, const QString& stamp)
  {
    DataSet& a = d().agenda();
    a.append();
    a.setText(agenda::DtCriacao, stamp);
    a.setDate(agenda::Data, QDate(2024, 3, 5));
    a.setText(agenda::Hora, QStringLiteral("10:30"));
    a.setNumber(agenda::CodPasta, id.folder);
    a.setNumber(agenda::CodTrib, id.court);
    a.setText(agenda::ChaveProc, id.key);
    a.setText(agenda::Automatico, mark);
    // An ASSERT in a void helper returns only from the helper, so a refused post here shows as a
    // failure, but the calling case goes on.
    ASSERT_TRUE(a.post());
  }

  // No check that the client exists, so a link to a missing client can be written, as the
  // invalid-client case needs.
  void addClientLink(int client, const LawsuitId& id)
  {
    DataSet& pc = d().procsCliente();
    pc.append();
    pc.setNumber(procscliente::CodCliente, client);
    pc.setNumber(procscliente::CodPasta, id.folder);
    pc.setNumber(procscliente::CodTrib, id.court);
    pc.setText(procscliente::ChaveProc, id.key);
    ASSERT_TRUE(pc.post());
  }

  void addClient(int code, const QString& name)
  {
    DataSet& c = d().clientes();
    c.append();
    c.setNumber(clientes::CodCliente, code);
    c.setText(clientes::Nome, name);
    ASSERT_TRUE(c.post());
  }

  // Returns the post result instead of asserting, so the account-rule cases can expect a refusal.
  bool addEntry(int client, const LawsuitId& id, double credit, double debit)
  {
    DataSet& cc = d().ccorrente();
    cc.append();
    cc.setNumber(ccorrente::CodCliente, client);
    cc.setDate(ccorrente::Data, QDate(2024, 1, 2));
    cc.setNumber(ccorrente::Credito, credit);
    cc.setNumber(ccorrente::Debito, debit);
    cc.setNumber(ccorrente::CodPasta, id.folder);
    cc.setNumber(ccorrente::CodTrib, id.court);
    cc.setText(ccorrente::ChaveProc, id.key);
    const bool ok = cc.post();
    // A refused post leaves the append pending; cancelling drops it, so the next append starts
    // from a clean record.
    if (!ok)
      cc.cancel();
    return ok;
  }

  // Passing {0, 0, ""} gives an unlinked clipping, which countUnlinked then counts.
  void addClipping(const QString& code, const LawsuitId& id)
  {
    DataSet& r = d().recorte();
    r.append();
    r.setText(recorte::CodRecorte, code);
    r.setNumber(recorte::CodPasta, id.folder);
    r.setNumber(recorte::CodTrib, id.court);
    r.setText(recorte::ChaveProc, id.key);
    r.setMemo(recorte::Publicacao, QStringLiteral("{\"texto\":\"Intimação\"}"));
    ASSERT_TRUE(r.post());
  }

  // The summons holds one combined key text such as "7.TJ.10", not separate folder, court and key
  // fields.
  void addSummons(const QString& hash, const QString& key)
  {
    DataSet& s = d().intimacao();
    s.append();
    s.setText(intimacao::IdHash, hash);
    s.setText(intimacao::ChaveProc, key);
    ASSERT_TRUE(s.post());
  }

  // Rows of a table whose tag key starts with the lawsuit's index key.
  int rowsOf(DataSet& ds, const LawsuitId& id, const char* tag = "IXPROCESSO")
  {
    return int(ds.recordsWithKey(QLatin1String(tag), id.indexKey()).size());
  }

  // Both give nullopt when the lawsuit has no link in that direction.
  std::optional<LawsuitId> derived(const LawsuitId& id) { return d().linkRecords().derivedOf(id); }
  std::optional<LawsuitId> originating(const LawsuitId& id) { return d().linkRecords().originatingOf(id); }

  // Owns the data directory, the configuration, the log and the scripted prompt the cases inspect.
  Installation inst;
};

// ---- folders --------------------------------------------------------------------

TEST_F(Records, FolderCodesStartAfterTheCountAndSkipTakenOnes)
{
  FolderRecords& f = d().folders();
  for (const char* name : {"Um", "Dois", "Três", "Quatro"})
    f.insertFolder(QString::fromUtf8(name));
  // Folder 3 is removed through the raw table, not FolderRecords; the delete is still logged and
  // sets the change log's deletion mark, as checked below.
  DataSet& p = d().pasta();
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(p.seekNumber(3));
  ASSERT_TRUE(p.remove());
  // Folders 1, 2 and 4: three folders, candidates from 4; 4 is taken.
  EXPECT_EQ(f.folderCount(), 3);
  EXPECT_EQ(f.insertFolder(QStringLiteral("Cinco")), 5);
  EXPECT_EQ(f.folderName(5), QStringLiteral("Cinco"));
  // A code with no folder gives an empty name, not an error.
  EXPECT_EQ(f.folderName(3), QString());
  // Name lookup ignores case: "cinco" finds "Cinco".
  EXPECT_EQ(f.folderCode(QStringLiteral("cinco")), 5);
  EXPECT_TRUE(inst.logHas(QStringLiteral("cbdPasta alterado     (Insere Pasta -> [5] Cinco)")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("cbdPasta Dado excluído     ()")));
  EXPECT_TRUE(d().changeLog().deletionMark());
  // Successful inserts and deletes show the user nothing.
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
}

TEST_F(Records, FolderNamesThatExistOrAreTooLongAreRefused)
{
  FolderRecords& f = d().folders();
  ASSERT_EQ(f.insertFolder(QStringLiteral("Trabalhista")), 1);
  // Name comparison ignores case, and a refusal returns -1 instead of a code.
  EXPECT_EQ(f.insertFolder(QStringLiteral("TRABALHISTA")), -1);
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Já existe uma pasta cadastrada com este nome")});
  inst.prompt.clear();
  // 41 characters is one over the limit; 40 passes below.
  EXPECT_EQ(f.insertFolder(QString(41, u'x')), -1);
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).caption, kCaptionNotDone);
  EXPECT_EQ(f.folderCount(), 1);
  // Refused inserts use up no code: the next folder is 2, right after the single existing one.
  EXPECT_EQ(f.insertFolder(QString(40, u'y')), 2);
  EXPECT_EQ(f.folderName(2), QString(40, u'y'));
}

// Runs on copied installation data instead of a fresh database, so the expected code follows from
// the folders already stored there.
TEST(FolderRecordsOnInstallation, NextFolderAfterTheDeletedOneTakesTen)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  ASSERT_EQ(inst.dados().openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_EQ(inst.dados().folders().insertFolder(QStringLiteral("Nova")), 10);
}

// ---- lawsuits -------------------------------------------------------------------

TEST_F(Records, InsertedLawsuitCarriesItsHeadersAndIsLogged)
{
  // Cleared first, so the insert can be seen to set it again.
  inst.config().setChangedSinceBackup(false);
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("tj.0001234-56.2020.8.26.0100"));
  ASSERT_TRUE(seekLawsuit(id));
  DataSet& p = d().processo();
  // A new lawsuit's memo fields hold nothing but their header line, built from the index key.
  for (MemoKind kind : MemoHeader::kAll)
    EXPECT_EQ(p.memo(MemoHeader::fieldName(kind)), MemoHeader::line(kind, id.indexKey()));
  // Defaults written on insert: collection start is today, Visto true, Suspenso false.
  EXPECT_EQ(p.date(processo::InicioCob), QDate::currentDate());
  EXPECT_EQ(p.logical(processo::Visto), std::optional<bool>(true));
  EXPECT_EQ(p.logical(processo::Suspenso), std::optional<bool>(false));
  EXPECT_TRUE(inst.config().changedSinceBackup());
  bool found = false;
  for (const QString& line : inst.logLines()) {
    // The log names a lawsuit as "[T<court>] <folder> <key>", here court 7, folder 1.
    if (!line.contains(QStringLiteral("[T7] 1 tj.0001234-56.2020.8.26.0100")))
      continue;
    found = true;
    // The message is whatever follows the first " - " separator of the log line.
    const QString message = line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
    EXPECT_EQ(message.indexOf(u'('), 70) << message.toStdString();  // "{@70}" pads to column 70
    EXPECT_TRUE(message.endsWith(QStringLiteral("(Cadastra novo processo)")));
  }
  EXPECT_TRUE(found);
  // A fresh lawsuit with its headers must pass the database check.
  EXPECT_TRUE(d().integrityCheck().passed);
}

TEST_F(Records, LawsuitKeysOfAHundredCharactersAndDuplicatesAreRefused)
{
  LawsuitRecords& l = d().lawsuits();
  // 100 characters is one over the 99 the message names; the refusal writes no row at all.
  EXPECT_FALSE(l.insertLawsuit(1, 7, QString(100, u'K')));
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).kind, QStringLiteral("error"));
  EXPECT_EQ(inst.prompt.messages().at(0).caption, kCaptionNotDone);
  EXPECT_EQ(inst.prompt.messages().at(0).text, QStringLiteral("Chave do processo é maior que o limite permitido. (99)"));
  EXPECT_EQ(d().processo().table().recordCount(), 0u);
  EXPECT_TRUE(l.insertLawsuit(1, 7, QString(99, u'K')));

  inst.prompt.clear();
  lawsuit(1, 7, QStringLiteral("NJ.1"));
  // Duplicates are found ignoring case, within one folder and one court; the same key in another
  // folder or court is accepted.
  EXPECT_FALSE(l.insertLawsuit(1, 7, QStringLiteral("nj.1")));
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Processo já cadastrado nesta pasta")});
  EXPECT_TRUE(l.insertLawsuit(2, 7, QStringLiteral("NJ.1")));   // another folder
  EXPECT_TRUE(l.insertLawsuit(1, 12, QStringLiteral("NJ.1")));  // another court
  // A deleted lawsuit's key is free again.
  ASSERT_TRUE(l.deleteLawsuit({1, 7, QStringLiteral("NJ.1")}));
  EXPECT_TRUE(l.insertLawsuit(1, 7, QStringLiteral("NJ.1")));
}

TEST_F(Records, DeletingALawsuitTakesItsDependantsAlong)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.10"));
  const LawsuitId other = lawsuit(1, 7, QStringLiteral("TJ.11"));
  // Both of this lawsuit's appointments, with and without the mark, must go; the one on the other
  // lawsuit must stay.
  addAppointment(id, QString(), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  addAppointment(id, QStringLiteral("*"), QStringLiteral("2024-01-01T10:00:00.001-03:00"));
  addAppointment(other, QString(), QStringLiteral("2024-01-01T10:00:00.002-03:00"));
  addClient(1, QStringLiteral("Maria"));
  addClientLink(1, id);
  addClientLink(1, other);
  ASSERT_TRUE(addEntry(1, id, 100, 0));
  addClipping(QStringLiteral("5001"), id);
  // "7.TJ.100" begins with "7.TJ.10" but must keep its key: the summons match is on the whole key
  // text.
  addSummons(QStringLiteral("H1"), QStringLiteral("7.TJ.10"));
  addSummons(QStringLiteral("H2"), QStringLiteral("7.TJ.100"));

  ASSERT_TRUE(d().lawsuits().deleteLawsuit(id));
  EXPECT_FALSE(seekLawsuit(id));
  EXPECT_EQ(rowsOf(d().agenda(), id), 0);
  EXPECT_EQ(rowsOf(d().agenda(), other), 1);
  EXPECT_EQ(rowsOf(d().procsCliente(), id), 0);
  EXPECT_EQ(rowsOf(d().procsCliente(), other), 1);
  // The account entry stays with the client, detached from the lawsuit.
  DataSet& cc = d().ccorrente();
  cc.selectTag(QStringLiteral("PRIMARYKEY"));
  // The account table's primary key starts with the client code right-aligned in six characters,
  // here "     1".
  ASSERT_TRUE(cc.seek(QStringLiteral("     1"), true));
  EXPECT_EQ(cc.integer(ccorrente::CodPasta), 0);
  EXPECT_EQ(cc.text(ccorrente::ChaveProc), QString());
  // The clipping is released; the summons loses the key, another keeps its.
  DataSet& r = d().recorte();
  r.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(r.seek(QStringLiteral("5001")));
  EXPECT_EQ(r.text(recorte::ChaveProc), QString());
  EXPECT_EQ(r.integer(recorte::CodTrib), 0);
  DataSet& s = d().intimacao();
  s.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(s.seek(QStringLiteral("H1")));
  EXPECT_EQ(s.text(intimacao::ChaveProc), QString());
  ASSERT_TRUE(s.seek(QStringLiteral("H2")));
  EXPECT_EQ(s.text(intimacao::ChaveProc), QStringLiteral("7.TJ.100"));
  EXPECT_TRUE(inst.logHas(QStringLiteral("cbdProcesso Dado excluído     ()")));
  // The released clipping is logged with folder 0 and court T0.
  EXPECT_TRUE(inst.logHas(QStringLiteral("Recorte 5001 Alterado para [T0] 0 ")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("(Desvincula)")));
  // A lawsuit that is not there is not deleted, and nothing else either.
  EXPECT_FALSE(d().lawsuits().deleteLawsuit(id));
  EXPECT_TRUE(seekLawsuit(other));
}

TEST(LawsuitChain, DeletingTheMiddleOfAChainLinksItsEnds)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  TmodDados& d = inst.dados();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  // a, b and c form a chain in the copied data: a derives b and b derives c.
  const LawsuitId a{1, 12, QStringLiteral("NJ.9833389-69.2013.5.02.0382")};
  const LawsuitId b{5, 101, QStringLiteral("01.9831097-54.2015.4.05.8300")};
  const LawsuitId c{1, 35, QStringLiteral("NJ.6979705-30.2016.5.06.0142")};
  ASSERT_EQ(d.linkRecords().derivedOf(a), std::optional<LawsuitId>(b));
  ASSERT_EQ(d.linkRecords().derivedOf(b), std::optional<LawsuitId>(c));
  // Deleting b must join a to c directly and remove every link row that named b.
  ASSERT_TRUE(d.lawsuits().deleteLawsuit(b));
  EXPECT_EQ(d.linkRecords().derivedOf(a), std::optional<LawsuitId>(c));
  EXPECT_EQ(d.linkRecords().originatingOf(c), std::optional<LawsuitId>(a));
  EXPECT_EQ(d.linkRecords().originatingOf(b), std::nullopt);
  EXPECT_EQ(d.linkRecords().derivedOf(b), std::nullopt);
  DataSet& links = d.links();
  // With no tag selected the walk visits every link row, whatever its key.
  links.selectTag(QString());
  int rows = 0;
  // top() places on the first row and skip() moves on; either returning false or reaching eof ends
  // the count.
  for (bool ok = links.top(); ok && !links.eof(); ok = links.skip())
    ++rows;
  // The number of link rows the copied data must hold after b's rows are replaced by the a–c pair.
  EXPECT_EQ(rows, 38);
  EXPECT_TRUE(d.integrityCheck().passed);
}

TEST_F(Records, LinksComeInPairsAndGoInPairs)
{
  const LawsuitId a = lawsuit(1, 7, QStringLiteral("A"));
  const LawsuitId b = lawsuit(1, 7, QStringLiteral("B"));
  const LawsuitId c = lawsuit(1, 7, QStringLiteral("C"));
  // One call writes both directions, so derived and originating agree at once.
  d().linkRecords().linkDerived(a, b);
  EXPECT_EQ(derived(a), std::optional<LawsuitId>(b));
  EXPECT_EQ(originating(b), std::optional<LawsuitId>(a));
  // A second derived lawsuit is refused and leaves no half pair.
  EXPECT_THROW(d().linkRecords().linkDerived(a, c), core::Error);
  EXPECT_EQ(originating(c), std::nullopt);
  EXPECT_EQ(derived(a), std::optional<LawsuitId>(b));
  // Unlinking from the derived side removes both directions.
  d().linkRecords().unlinkOriginating(b);
  EXPECT_EQ(derived(a), std::nullopt);
  EXPECT_EQ(originating(b), std::nullopt);
}

TEST_F(Records, MovingALawsuitRewritesItsHeadersAndTakesItsDependants)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.20"));
  const LawsuitId parent = lawsuit(3, 12, QStringLiteral("NJ.30"));
  d().linkRecords().linkDerived(parent, id);
  addAppointment(id, QStringLiteral("*"), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  addClient(1, QStringLiteral("Maria"));
  addClientLink(1, id);
  addClipping(QStringLiteral("6001"), id);

  // Only the folder changes; court 7 and key TJ.20 keep, so the moved id is {2, 7, "TJ.20"}.
  ASSERT_TRUE(d().lawsuits().moveLawsuit(id, 2));
  const LawsuitId moved{2, 7, QStringLiteral("TJ.20")};
  EXPECT_FALSE(seekLawsuit(id));
  ASSERT_TRUE(seekLawsuit(moved));
  for (MemoKind kind : MemoHeader::kAll)
    EXPECT_TRUE(MemoHeader::isValid(d().processo().memo(MemoHeader::fieldName(kind)), kind, moved.indexKey()));
  EXPECT_EQ(rowsOf(d().agenda(), moved), 1);
  EXPECT_EQ(rowsOf(d().agenda(), id), 0);
  EXPECT_EQ(rowsOf(d().procsCliente(), moved), 1);
  EXPECT_EQ(rowsOf(d().recorte(), moved), 1);
  // The parent's link must now point at the moved lawsuit, and the moved one must point back.
  EXPECT_EQ(derived(parent), std::optional<LawsuitId>(moved));
  EXPECT_EQ(originating(moved), std::optional<LawsuitId>(parent));
  EXPECT_TRUE(inst.logHas(QStringLiteral("(Muda Pasta Processo)")));
  // The appointment's log line shows the new folder 2 and its "*" mark.
  EXPECT_TRUE(inst.logHas(QStringLiteral("Agenda 05/03/2024 10:30 Alterada [T7] 2 TJ.20 *")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("(Muda Pasta Agenda)")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("cbdProcsCliente alterado     (Muda Pasta Proc Cliente)")));
  EXPECT_TRUE(d().integrityCheck().passed);
}

TEST_F(Records, MoveIntoAFolderThatHasTheLawsuitChangesNothing)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.20"));
  // "tj.20" in folder 2 collides with "TJ.20", as keys compare ignoring case.
  lawsuit(2, 7, QStringLiteral("tj.20"));
  addAppointment(id, QString(), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  inst.prompt.clear();
  EXPECT_FALSE(d().lawsuits().moveLawsuit(id, 2));
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Processo já existe na pasta destino.")});
  EXPECT_TRUE(seekLawsuit(id));
  // The refused move leaves the lawsuit and its appointment where they were.
  EXPECT_EQ(rowsOf(d().agenda(), id), 1);
  inst.prompt.clear();
  // A lawsuit that does not exist is refused with exactly one message.
  EXPECT_FALSE(d().lawsuits().moveLawsuit({1, 7, QStringLiteral("NONE")}, 3));
  EXPECT_EQ(inst.prompt.messages().size(), 1);
}

// ---- key changes ----------------------------------------------------------------

TEST_F(Records, KeyChangeOfAPushRegisteredLawsuitQueuesTheOldKey)
{
  const LawsuitId old = lawsuit(1, 7, QStringLiteral("TJ.40"));
  const LawsuitId parent = lawsuit(1, 12, QStringLiteral("NJ.41"));
  const LawsuitId child = lawsuit(1, 35, QStringLiteral("NJ.42"));
  d().linkRecords().linkDerived(parent, old);
  d().linkRecords().linkDerived(old, child);
  ASSERT_TRUE(seekLawsuit(old));
  d().processo().edit();
  // "3" is one of the states isPushRegistered accepts, which makes changeKey queue the old key for
  // push removal.
  d().processo().setText(processo::EstadoPush, QStringLiteral("3"));
  ASSERT_TRUE(d().processo().post());
  addAppointment(old, QString(), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  addClient(1, QStringLiteral("Maria"));
  addClientLink(1, old);
  addClipping(QStringLiteral("7001"), old);
  // The old key's document folder must exist so its rename to the new key can be checked.
  QDir().mkpath(DocsFolder::path(d().programDir(), old.key));

  // Arguments are folder, court, new key, then old key.
  ASSERT_TRUE(d().lawsuits().changeKey(1, 7, QStringLiteral("TJ.40-NOVA"), QStringLiteral("TJ.40")));
  const LawsuitId now{1, 7, QStringLiteral("TJ.40-NOVA")};
  EXPECT_FALSE(seekLawsuit(old));
  ASSERT_TRUE(seekLawsuit(now));
  DataSet& p = d().processo();
  // The push state is reset to "0" under the new key.
  EXPECT_EQ(p.text(processo::EstadoPush), QStringLiteral("0"));
  for (MemoKind kind : MemoHeader::kAll)
    EXPECT_TRUE(MemoHeader::isValid(p.memo(MemoHeader::fieldName(kind)), kind, now.indexKey()));
  // The Outros memo is given a query-message line saying the lawsuit has not been queried yet.
  EXPECT_TRUE(p.memo(processo::Outros).contains(QStringLiteral(" --Processo ainda não consultado\r\n")));
  DataSet& aux = d().pushAux();
  aux.selectTag(QStringLiteral("PRIMARYKEY"));
  // The queued old key: court 7 right-aligned in four characters, then the key, giving "
  // 7TJ.40".
  EXPECT_TRUE(aux.seek(QStringLiteral("   7TJ.40")));
  EXPECT_EQ(rowsOf(d().agenda(), now), 1);
  EXPECT_EQ(rowsOf(d().procsCliente(), now), 1);
  EXPECT_EQ(rowsOf(d().recorte(), now), 1);
  // Links on both sides of the renamed lawsuit must follow the new key.
  EXPECT_EQ(derived(parent), std::optional<LawsuitId>(now));
  EXPECT_EQ(originating(child), std::optional<LawsuitId>(now));
  EXPECT_EQ(derived(now), std::optional<LawsuitId>(child));
  EXPECT_TRUE(QDir(DocsFolder::path(d().programDir(), now.key)).exists());
  EXPECT_FALSE(QDir(DocsFolder::path(d().programDir(), old.key)).exists());
  EXPECT_TRUE(inst.logHas(QStringLiteral("Chave do processo alterada de TJ.40 para TJ.40-NOVA")));
  EXPECT_TRUE(d().integrityCheck().passed);
}

TEST_F(Records, KeyChangeToAKeyInUseOrOfAMissingLawsuitChangesNothing)
{
  const LawsuitId a = lawsuit(1, 7, QStringLiteral("TJ.50"));
  const LawsuitId b = lawsuit(1, 7, QStringLiteral("TJ.51"));
  addAppointment(a, QString(), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  inst.prompt.clear();
  // "tj.51" matches the existing TJ.51 ignoring case, so the change is refused and TJ.50 keeps its
  // headers and appointment.
  EXPECT_FALSE(d().lawsuits().changeKey(1, 7, QStringLiteral("tj.51"), QStringLiteral("TJ.50")));
  EXPECT_EQ(inst.prompt.texts(), QStringList{QStringLiteral("Processo já cadastrado nesta pasta")});
  ASSERT_TRUE(seekLawsuit(a));
  EXPECT_TRUE(MemoHeader::isValid(d().processo().memo(processo::Tramita), MemoKind::Tramita, a.indexKey()));
  EXPECT_EQ(rowsOf(d().agenda(), a), 1);
  EXPECT_TRUE(seekLawsuit(b));

  inst.prompt.clear();
  // The old key TJ.98 does not exist: one message, and no TJ.99 lawsuit appears.
  EXPECT_FALSE(d().lawsuits().changeKey(1, 7, QStringLiteral("TJ.99"), QStringLiteral("TJ.98")));
  EXPECT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_FALSE(seekLawsuit({1, 7, QStringLiteral("TJ.99")}));
  // Only the case of the key changes: the same lawsuit, allowed.
  EXPECT_TRUE(d().lawsuits().changeKey(1, 7, QStringLiteral("tj.50"), QStringLiteral("TJ.50")));
  ASSERT_TRUE(seekLawsuit(a));
  // The stored key takes the new case even though the index key stays the same.
  EXPECT_EQ(d().processo().text(processo::ChaveProc), QStringLiteral("tj.50"));
}

TEST_F(Records, KeyChangeWhoseLawsuitIsNotWrittenLeavesTheDependantsAlone)
{
  const LawsuitId old = lawsuit(1, 7, QStringLiteral("TJ.55"));
  addAppointment(old, QString(), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  addClient(1, QStringLiteral("Maria"));
  addClientLink(1, old);
  // The lawsuit's post is refused (as a before-post rule or a lock would).
  d().processo().events().beforePost = [](DataSet&) { return false; };
  EXPECT_FALSE(d().lawsuits().changeKey(1, 7, QStringLiteral("TJ.56"), QStringLiteral("TJ.55")));
  d().processo().events().beforePost = nullptr;
  EXPECT_TRUE(inst.logHas(QStringLiteral("Erro alterando chave do processo")));
  EXPECT_TRUE(seekLawsuit(old));
  // The failed change cancels the edit instead of leaving processo in edit state.
  EXPECT_EQ(d().processo().state(), xbase::Table::State::Browse);
  EXPECT_EQ(rowsOf(d().agenda(), old), 1);
  EXPECT_EQ(rowsOf(d().procsCliente(), old), 1);
  // Nothing under the new key: the dependants are moved only after the lawsuit itself is written.
  EXPECT_EQ(rowsOf(d().agenda(), {1, 7, QStringLiteral("TJ.56")}), 0);
}

TEST_F(Records, KeyTypedInTheEditingWindowClearsTheConsultedData)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.60"));
  const LawsuitId parent = lawsuit(1, 7, QStringLiteral("TJ.61"));
  d().linkRecords().linkDerived(parent, id);
  addAppointment(id, QString(), QStringLiteral("2024-01-01T10:00:00.000-03:00"));
  ASSERT_TRUE(seekLawsuit(id));
  DataSet& p = d().processo();
  p.edit();
  p.setText(processo::ParteA, QStringLiteral("Fulano"));
  // The annotation gets text after its header, so the rekey can be seen to keep the body under the
  // new header.
  p.setMemo(processo::Anotacao, MemoHeader::line(MemoKind::Anotacao, id.indexKey()) + QStringLiteral("nota\r\n"));
  p.setLogical(processo::Suspenso, true);
  ASSERT_TRUE(p.post());
  ASSERT_TRUE(seekLawsuit(id));

  // In the editing window a key typed into processo asks for confirmation before the consulted
  // data is cleared.
  d().setLawsuitEditing(true);
  inst.prompt.answer(core::Prompt::Answer::Yes);
  p.edit();
  p.setText(processo::ChaveProc, QStringLiteral("TJ.62"));
  ASSERT_TRUE(p.post());
  EXPECT_TRUE(inst.prompt.saw(
      QStringLiteral("Esta operação vai apagar os dados consultados do processo, deseja continuar?")));
  const LawsuitId now{1, 7, QStringLiteral("TJ.62")};
  ASSERT_TRUE(seekLawsuit(now));
  // Yes clears consulted data: the party, the suspension and Tramita's body, while Anotacao keeps
  // its note.
  EXPECT_EQ(p.text(processo::ParteA), QString());
  EXPECT_EQ(p.logical(processo::Suspenso), std::optional<bool>(false));
  EXPECT_EQ(p.memo(processo::Tramita), MemoHeader::line(MemoKind::Tramita, now.indexKey()));
  EXPECT_EQ(p.memo(processo::Anotacao),
            MemoHeader::line(MemoKind::Anotacao, now.indexKey()) + QStringLiteral("nota\r\n"));
  // The rekey drops the link to the parent, and the old key's appointment is gone with no copy
  // under the new key.
  EXPECT_EQ(derived(parent), std::nullopt);
  EXPECT_EQ(rowsOf(d().agenda(), id), 0);
  EXPECT_TRUE(d().rekeyed());

  // Answered No: the key stays as it was.
  inst.prompt.answer(core::Prompt::Answer::No);
  p.edit();
  p.setText(processo::ChaveProc, QStringLiteral("TJ.63"));
  // The No answer acts at setText: the field reads back the old key before any post.
  EXPECT_EQ(p.text(processo::ChaveProc), QStringLiteral("TJ.62"));
  p.cancel();

  // Outside the editing window only the headers follow the key.
  d().setLawsuitEditing(false);
  ASSERT_TRUE(seekLawsuit(now));
  p.edit();
  p.setText(processo::ChaveProc, QStringLiteral("TJ.64"));
  ASSERT_TRUE(p.post());
  const LawsuitId last{1, 7, QStringLiteral("TJ.64")};
  ASSERT_TRUE(seekLawsuit(last));
  EXPECT_TRUE(MemoHeader::isValid(p.memo(processo::Outros), MemoKind::Outros, last.indexKey()));
  EXPECT_TRUE(d().integrityCheck().passed);
}

// ---- OUTROS values, clippings, clients ---------------------------------------------

TEST_F(Records, QueryMessageRelatedLawsuitsAndInternetNumber)
{
  const LawsuitId id = lawsuit(1, 26, QStringLiteral("PJ.70"));
  ASSERT_TRUE(seekLawsuit(id));
  DataSet& p = d().processo();
  p.edit();
  // Outros holds "_Name=value" lines after its header; numbered _Chave_n and _Relac_n lines pair a
  // related key with its relation.
  p.setMemo(processo::Outros, p.memo(processo::Outros) +
                                  QStringLiteral("_NumeroInternet=00099\r\n_Chave_1=TJPE:1-2\r\n_Relac_1=Apenso\r\n"));
  ASSERT_TRUE(p.post());
  // The query message is stored as a " --message" line without breaking the header.
  ASSERT_TRUE(d().lawsuits().setQueryMessage(id, QStringLiteral("Processo não encontrado no tribunal")));
  ASSERT_TRUE(seekLawsuit(id));
  const QString outros = p.memo(processo::Outros);
  EXPECT_TRUE(MemoHeader::isValid(outros, MemoKind::Outros, id.indexKey()));
  EXPECT_TRUE(outros.contains(QStringLiteral(" --Processo não encontrado no tribunal\r\n")));
  EXPECT_EQ(d().lawsuits().internetNumber(id), QStringLiteral("00099"));
  // The callback turns the name before the colon into a court code: "TJPE:1-2" with relation
  // "Apenso" becomes "Apenso=26:1-2".
  EXPECT_EQ(d().lawsuits().relatedLawsuits(id, [](const QString& n) {
    return n == QLatin1String("TJPE") ? QStringLiteral("26") : QString();
  }),
            QStringList{QStringLiteral("Apenso=26:1-2")});
  // A lawsuit that does not exist gives an empty internet number.
  EXPECT_EQ(d().lawsuits().internetNumber({1, 26, QStringLiteral("NONE")}), QString());
  ASSERT_TRUE(d().lawsuits().clearConsultedData(id));
  ASSERT_TRUE(seekLawsuit(id));
  // Clearing consulted data leaves Outros with nothing but its header.
  EXPECT_EQ(p.memo(processo::Outros), MemoHeader::line(MemoKind::Outros, id.indexKey()));
}

TEST_F(Records, LinkingClippingsMarksTheLawsuitNotSeen)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.80"));
  addClipping(QStringLiteral("8001"), {0, 0, QString()});
  addClipping(QStringLiteral("8002"), {0, 0, QString()});
  EXPECT_EQ(d().clippings().countUnlinked(), 2);
  // Cleared first, so linking can be seen to raise it.
  d().setSeenChanged(false);
  // Codes are separated by semicolons, a trailing one included; the unknown 9999 is skipped while
  // 8001 is linked.
  EXPECT_TRUE(d().clippings().linkClippings(QStringLiteral("8001;9999;"), 1, QStringLiteral("TJ.80"), 7));
  EXPECT_EQ(d().clippings().countUnlinked(), 1);
  ASSERT_TRUE(seekLawsuit(id));
  // A newly linked clipping marks its lawsuit not seen.
  EXPECT_EQ(d().processo().logical(processo::Visto), std::optional<bool>(false));
  EXPECT_TRUE(d().seenChanged());
  EXPECT_TRUE(inst.logHas(QStringLiteral("Recorte 8001 Alterado para [T7] 1 TJ.80")));
  // A list whose only code is unknown links nothing and returns false.
  EXPECT_FALSE(d().clippings().linkClippings(QStringLiteral("9998"), 1, QStringLiteral("TJ.80"), 7));
}

TEST_F(Records, AccountEntriesAndClientDeletesFollowTheirRules)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.90"));
  addClient(1, QStringLiteral("Maria"));
  addClient(2, QStringLiteral("José"));
  struct Case {
    double credit, debit;
    const char* message;
  };
  // Each value must be unsigned, and only one of credit or debit may be non-zero; each refusal
  // shows exactly its own message.
  for (const Case& c : {Case{-1, 0, "O valor deve ser informado sempre sem sinal"},
                        Case{0, -5, "O valor deve ser informado sempre sem sinal"},
                        Case{10, 5, "Deve ser informado apenas Débito ou Crédito no lançamento"}}) {
    inst.prompt.clear();
    EXPECT_FALSE(addEntry(1, id, c.credit, c.debit)) << c.message;
    EXPECT_EQ(inst.prompt.texts(), QStringList{QString::fromUtf8(c.message)});
  }
  // Moving away from a refused entry does not write it either.
  DataSet& cc = d().ccorrente();
  cc.append();
  cc.setNumber(ccorrente::CodCliente, 1);
  cc.setNumber(ccorrente::Credito, -2);
  // Leaving an invalid pending entry by moving the cursor throws Abandoned instead of posting it.
  EXPECT_THROW(cc.top(), DataSet::Abandoned);
  cc.cancel();
  EXPECT_EQ(cc.table().recordCount(), 0u);
  ASSERT_TRUE(addEntry(1, id, 10, 0));
  ASSERT_TRUE(addEntry(1, id, 0, 3));
  ASSERT_TRUE(addEntry(2, id, 7, 0));
  addClientLink(1, id);
  addClientLink(2, id);
  DataSet& c = d().clientes();
  c.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(c.seekNumber(1));
  // Removing client 1 removes its account entries and lawsuit links; client 2's stay.
  ASSERT_TRUE(c.remove());
  EXPECT_EQ(d().ccorrente().recordsWithKey(QStringLiteral("PRIMARYKEY"), QStringLiteral("     1")).size(), 0u);
  EXPECT_EQ(d().ccorrente().recordsWithKey(QStringLiteral("PRIMARYKEY"), QStringLiteral("     2")).size(), 1u);
  EXPECT_EQ(d().procsCliente().recordsWithKey(QStringLiteral("PRIMARYKEY"), QStringLiteral("     1")).size(), 0u);
  EXPECT_EQ(rowsOf(d().procsCliente(), id), 1);
}

TEST_F(Records, AnAssociationToAMissingClientIsRemoved)
{
  const LawsuitId id = lawsuit(1, 7, QStringLiteral("TJ.95"));
  const LawsuitId other = lawsuit(1, 7, QStringLiteral("TJ.96"));
  addClient(3, QStringLiteral("Ana"));
  addClientLink(3, id);
  addClientLink(44, other);  // client 44 does not exist
  // A link to an existing client is valid and kept.
  EXPECT_TRUE(d().clients().clientOfLawsuitValid(1, 7, QStringLiteral("TJ.95")));
  // A link to a missing client is reported invalid, deleted and logged.
  EXPECT_FALSE(d().clients().clientOfLawsuitValid(1, 7, QStringLiteral("TJ.96")));
  EXPECT_EQ(rowsOf(d().procsCliente(), other), 0);
  EXPECT_TRUE(inst.logHas(
      QStringLiteral("Processo TJ.96 vinculado a Cliente (44) inválido ou não existente. Removendo Vinculo.")));
  // A lawsuit with no client link at all is also not valid.
  EXPECT_FALSE(d().clients().clientOfLawsuitValid(1, 7, QStringLiteral("TJ.97")));
}

TEST_F(Records, SecondInsertsOfQueuesAndClippingsAreDroppedSilently)
{
  for (int i = 0; i < 2; ++i) {
    DataSet& aux = d().pushAux();
    aux.append();
    aux.setNumber(pushaux::CodTrib, 7);
    aux.setText(pushaux::ChaveProc, QStringLiteral("tj.1"));
    // A second row with the same key is refused by post returning false, with no prompt, in both
    // the push queue and the clippings.
    EXPECT_EQ(aux.post(), i == 0);
  }
  DataSet& r = d().recorte();
  for (int i = 0; i < 2; ++i) {
    r.append();
    r.setText(recorte::CodRecorte, QStringLiteral("123"));
    EXPECT_EQ(r.post(), i == 0);
  }
  EXPECT_EQ(d().pushAux().table().recordCount(), 1u);
  EXPECT_EQ(r.table().recordCount(), 1u);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
}

TEST_F(Records, PushRegistrationIsStatesTwoThreeAndFive)
{
  const struct {
    const char* state;
    bool registered;
  } cases[] = {{"", false}, {"0", false}, {"1", false}, {"2", true},  {"3", true},
               {"4", false}, {"5", true}, {"6", false}, {"23", false}, {"52", false}};
  // Only exact "2", "3" or "5" count; longer texts made of those digits, such as "23" or "52", do
  // not.
  for (const auto& c : cases)
    EXPECT_EQ(LawsuitRecords::isPushRegistered(QLatin1String(c.state)), c.registered) << c.state;
}

TEST_F(Records, PushRemovalQueuesCourtAndKeyOnceAndRaisesAFailedWrite)
{
  LawsuitRecords& lawsuits = d().lawsuits();
  lawsuits.queueForPushRemoval(7, QStringLiteral("TJ.1"));
  // Indexed in upper case, so this finds the TJ.1 entry; the stored key keeps the first call's
  // case.
  lawsuits.queueForPushRemoval(7, QStringLiteral("tj.1"));  // the same entry: the key is indexed in upper case
  lawsuits.queueForPushRemoval(26, QStringLiteral("TJ.1"));
  DataSet& aux = d().pushAux();
  EXPECT_EQ(aux.table().recordCount(), 2u);
  // Queueing leaves the dataset in browse state, not editing.
  EXPECT_EQ(aux.state(), xbase::Table::State::Browse);
  aux.selectTag(QStringLiteral("PRIMARYKEY"));
  ASSERT_TRUE(aux.seek(QStringLiteral("   7TJ.1")));
  EXPECT_EQ(aux.integer(pushaux::CodTrib), 7);
  EXPECT_EQ(aux.text(pushaux::ChaveProc), QStringLiteral("TJ.1"));
  // Court 26 right-aligned in four characters gives "  26TJ.1".
  ASSERT_TRUE(aux.seek(QStringLiteral("  26TJ.1")));
  EXPECT_EQ(aux.integer(pushaux::CodTrib), 26);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());

  aux.close();
  // A failed write throws and shows nothing.
  EXPECT_THROW(lawsuits.queueForPushRemoval(8, QStringLiteral("TJ.2")), std::exception);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());  // the caller tells the user
}

TEST_F(Records, DuplicateLawsuitPostedFromAWindowIsShownAndLogged)
{
  lawsuit(1, 7, QStringLiteral("TJ.1"));
  DataSet& p = d().processo();
  p.append();
  p.setNumber(processo::CodPasta, 1);
  p.setNumber(processo::CodTrib, 7);
  p.setText(processo::ChaveProc, QStringLiteral("tj.1"));
  // A duplicate lawsuit posted interactively returns false, shows one insert-error message and
  // logs the unique-key failure.
  EXPECT_FALSE(p.postInteractive(inst.prompt));
  ASSERT_EQ(inst.prompt.messages().size(), 1);
  EXPECT_EQ(inst.prompt.messages().at(0).caption, QStringLiteral("Erro inserindo dados"));
  EXPECT_EQ(inst.prompt.messages().at(0).text, QStringLiteral("Não foi possível criar novo registro. Registro já existente!"));
  EXPECT_TRUE(inst.logHas(QStringLiteral("Ocorreu um erro no Post para cbdProcesso Unique")));
  // The refused record stays pending, so it is cancelled before the links table is used.
  p.cancel();
  // Other tables raise the engine's error to the window.
  DataSet& links = d().links();
  for (int i = 0; i < 2; ++i) {
    links.append();
    links.setNumber(links::CodPasta, 1);
    links.setNumber(links::CodTrib, 7);
    links.setText(links::ChaveProc, QStringLiteral("TJ.1"));
    links.setText(links::PaiFilho, QStringLiteral("P"));
    if (i == 0)
      EXPECT_TRUE(links.postInteractive(inst.prompt));
    else
      EXPECT_THROW(links.postInteractive(inst.prompt), xbase::Error);
  }
  // Drops the second, refused link row still pending.
  links.cancel();
}

// ---- appointment upgrade --------------------------------------------------------

TEST(AppointmentUpgrade, RowsWithoutIdentityGetOneWhenTheStructureIsCompleted)
{
  Installation inst;
  // Answered in advance, so any question asked while opening gets Yes.
  inst.prompt.answer(core::Prompt::Answer::Yes);
  TmodDados& d = inst.dados();
  // No createFullDatabase here: the session is opened on a fresh installation, where agenda starts
  // short.
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  // AGENDA was created short: no DTCRIACAO yet.
  ASSERT_LT(d.agenda().table().fieldIndex(agenda::DtCriacao), 0);
  for (int i = 0; i < 3; ++i) {
    DataSet& a = d.agenda();
    a.append();
    a.setDate(agenda::Data, QDate(2022, 4, 10 + i));
    // The first row's time ends in a stray colon, which the upgrade must strip.
    a.setText(agenda::Hora, i == 0 ? QStringLiteral("09:15:") : QStringLiteral("14:00"));
    a.setNumber(agenda::CodPasta, 1);
    a.setNumber(agenda::CodTrib, 7);
    a.setText(agenda::ChaveProc, QStringLiteral("TJ.%1").arg(i));
    a.setText(agenda::Compromiss, QStringLiteral("Audiência"));
    ASSERT_TRUE(a.post());
  }
  d.closeAll();
  // Closed and reopened with the run counter lowered; the reopen must log the index update and
  // complete the agenda structure.
  inst.config().decrementRunCounter();
  ASSERT_EQ(d.openSession(), TmodDados::OpenOutcome::Opened);
  EXPECT_TRUE(inst.logHas(QStringLiteral("atualizando índices do banco de dados.")));
  DataSet& a = d.agenda();
  a.selectTag(QStringLiteral("IXDATA"));
  QStringList stamps;
  for (bool ok = a.top(); ok && !a.eof(); ok = a.skip()) {
    const QString stamp = a.text(agenda::DtCriacao);
    // Every row gets a 29-character creation stamp, like "2024-01-01T10:00:00.000-03:00".
    EXPECT_EQ(stamp.size(), 29);
    stamps.append(stamp);
    // Completion date and time are copied from the appointment's own date and time.
    EXPECT_EQ(a.date(agenda::DtConcluso), a.date(agenda::Data));
    EXPECT_EQ(a.text(agenda::HrConcluso), a.text(agenda::Hora));
    EXPECT_FALSE(a.text(agenda::Hora).endsWith(u':'));
  }
  ASSERT_EQ(stamps.size(), 3);
  // IXDATA visits the rows by date, 10, 11 and 12 April, and the stamps must rise in that order,
  // so each row gets a distinct one.
  EXPECT_LT(stamps.at(0), stamps.at(1));
  EXPECT_LT(stamps.at(1), stamps.at(2));
  // The row with "09:15:" is logged as 09:15, showing the colon stripped.
  EXPECT_TRUE(inst.logHas(QStringLiteral("Agenda 10/04/2022 09:15 Alterada [T7] 1 TJ.0")));
  EXPECT_TRUE(inst.logHas(QStringLiteral("(update)")));
}

}  // namespace

namespace {

// Without movement for more than 3 whole years between the last movement
// and the last query; suspended lawsuits and those never queried are not.
TEST(IdleLawsuits, ThreeWholeYearsFromTheLastMovementToTheLastQuery)
{
  const QDate moved(2020, 1, 10);
  const struct {
    bool suspended;
    QDate lastMovement;
    QDate lastQuery;
    bool idle;
  } cases[] = {
      {false, moved, moved.addDays(4 * 365 + 1), true},   // 4 years
      {false, moved, moved.addDays(1461 - 1), false},     // 3.997 years: 3 whole years
      {false, moved, moved.addDays(1461), true},          // exactly 4 years of 365.25 days
      {true, moved, moved.addDays(2000), false},          // suspended already
      {false, QDate(), QDate(2026, 1, 1), false},         // no movement
      {false, moved, QDate(), false},                     // never queried
  };
  for (const auto& c : cases)
    EXPECT_EQ(LawsuitRecords::isIdle(c.suspended, c.lastMovement, c.lastQuery), c.idle)
        << c.lastMovement.toString(Qt::ISODate).toStdString() << " " << c.lastQuery.toString(Qt::ISODate).toStdString();
}

}  // namespace

TEST_F(Records, IdleLawsuitsAreSuspendedEachWithItsLogLine)
{
  // old: 2018-02-01 to 2024-01-08 is 2167 days, 5 whole years, idle; recent spans about two
  // months; stale: 2019-01-02 to 2023-06-01 is 1611 days, 4 whole years, idle.
  const LawsuitId old = lawsuit(1, 7, QStringLiteral("TJ.0000001-00.2015.8.26.0100"));
  const LawsuitId recent = lawsuit(1, 7, QStringLiteral("TJ.0000002-00.2015.8.26.0100"));
  const LawsuitId stale = lawsuit(2, 7, QStringLiteral("TJ.0000003-00.2015.8.26.0100"));
  DataSet& p = d().processo();
  const auto dates = [&](const LawsuitId& id, const QDate& moved, const QDate& queried) {
    ASSERT_TRUE(seekLawsuit(id));
    p.edit();
    p.setDate(processo::DtUltTram, moved);
    p.setDate(processo::DtUltCons, queried);
    ASSERT_TRUE(p.post());
  };
  dates(old, QDate(2018, 2, 1), QDate(2024, 1, 8));
  dates(recent, QDate(2023, 11, 1), QDate(2024, 1, 8));
  dates(stale, QDate(2019, 1, 2), QDate(2023, 6, 1));

  // Suspends across all folders, stale in folder 2 included, and returns the number suspended.
  EXPECT_EQ(d().lawsuits().suspendIdle(), 2);
  for (const auto& [id, suspended] : {std::pair{old, true}, std::pair{recent, false}, std::pair{stale, true}}) {
    ASSERT_TRUE(seekLawsuit(id));
    EXPECT_EQ(p.logical(processo::Suspenso), std::optional<bool>(suspended)) << id.key.toStdString();
  }
  int lines = 0;
  for (const QString& line : inst.logLines())
    lines += line.contains(QStringLiteral("Processo suspenso, sem movimentação há mais de 3 anos: "));
  EXPECT_EQ(lines, 2);
  // Lawsuits already suspended are not counted again.
  EXPECT_EQ(d().lawsuits().suspendIdle(), 0);  // nothing left to suspend
}
