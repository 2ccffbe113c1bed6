// Loading the catalogue with its start-up backup, alone and as the
// session's catalogue check.
#include "catalogue/courtcatalogueloader.h"

#include "catalogue_test.h"

#include "core/scriptedprompt.h"

#include "../../storage/tests/sessionfixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using catalogue::CourtCatalogue;
using catalogue::CourtCatalogueLoader;
using namespace catalogue::test;

namespace {

// The loader's two messages, compared whole and in order with what the prompt received.
const QString kUnreadable = QStringLiteral(
    "\"orgaos.xml\" não encontrado ou falha na criação da lista de órgãos. Não será possível iniciar o Pleitor.\r\n"
    "Pode ser necessário reinstalar o Pleitor utilizando a conta de administrador do Windows.");
const QString kCorrupted = QStringLiteral(
    "Arquivo \"orgaos.xml\" está corrompido. Não será possível iniciar o Pleitor. Entre em contato com a Vexmar "
    "ou reinstale o Pleitor.");

// kGarbage is an unclosed element; kNoCourts is well-formed but holds no court.
const QByteArray kGood = courtsXml({{"T1", "Um"}, {"T2", "Dois"}});
const QByteArray kOther = courtsXml({{"T1", "Outro"}});
const QByteArray kGarbage = "<orgaos><orgao id=\"T1\"";
const QByteArray kNoCourts = "<orgaos/>";

}  // namespace

TEST(CourtCatalogueLoader, StartupBackupCases)
{
  // A null QByteArray marks a file that is absent. isNull tells it apart from a file written with
  // empty content.
  const QByteArray absent;  // no file
  const struct {
    const char* what;
    QByteArray xml;
    QByteArray bak;
    bool usable;
    QStringList messages;
    QByteArray xmlAfter;
    QByteArray bakAfter;
    const char* firstName;
  } cases[] = {
      {"good, no backup yet", kGood, absent, true, {}, kGood, kGood, "Um"},
      {"good, backup kept as it is", kGood, kOther, true, {}, kGood, kOther, "Um"},
      {"missing, backup renamed in", absent, kGood, true, {}, kGood, kGood, "Um"},
      {"corrupted, good backup", kGarbage, kGood, true, {}, kGood, kGood, "Um"},
      {"no courts, good backup", kNoCourts, kGood, true, {}, kGood, kGood, "Um"},
      {"both corrupted", kGarbage, kGarbage, false, {kUnreadable, kCorrupted}, kGarbage, kGarbage, "1"},
      {"both without courts", kNoCourts, kNoCourts, false, {kCorrupted}, kNoCourts, kNoCourts, "1"},
      {"corrupted, no backup: none made from it", kGarbage, absent, false, {kUnreadable, kCorrupted}, kGarbage, absent, "1"},
      {"nothing at all", absent, absent, false, {kUnreadable, kCorrupted}, absent, absent, "1"},
  };
  // Each case gets its own folder, catalogue, prompt and loader, so no case sees files or messages
  // from another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("orgaos.xml"));
    const QString bak = xml + QStringLiteral(".bak");
    if (!c.xml.isNull())
      writeAll(xml, c.xml);
    if (!c.bak.isNull())
      writeAll(bak, c.bak);
    CourtCatalogue catalogue(dir.path());
    core::ScriptedPrompt prompt;
    CourtCatalogueLoader loader(catalogue, prompt);
    // The backup is the catalogue path with ".bak" appended.
    EXPECT_EQ(loader.startupBackupPath(), bak);

    EXPECT_EQ(loader.checkCatalogue(), c.usable);
    EXPECT_EQ(prompt.texts(), c.messages);
    // Every message shown is an error with the caption "Atenção".
    for (const auto& m : prompt.messages()) {
      EXPECT_EQ(m.kind, QStringLiteral("error"));
      EXPECT_EQ(m.caption, QStringLiteral("Atenção"));
    }
    EXPECT_EQ(QFileInfo::exists(xml), !c.xmlAfter.isNull());
    EXPECT_EQ(readAll(xml), c.xmlAfter);
    EXPECT_EQ(QFileInfo::exists(bak), !c.bakAfter.isNull());
    EXPECT_EQ(readAll(bak), c.bakAfter);
    // When no usable catalogue was found, court 1 reads as the bare number "1", as an unknown
    // court does.
    EXPECT_EQ(catalogue.nomeOrgao(1), QString::fromLatin1(c.firstName));
    // Counting hidden files too shows that the renames and copies leave only the expected main and
    // backup files behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              int(!c.xmlAfter.isNull()) + int(!c.bakAfter.isNull()));  // no temporary copies left
  }
}

// The session opens only with a usable catalogue.
TEST(CourtCatalogueLoader, SessionStaysClosedWithoutACatalogue)
{
  for (bool backupGood : {true, false}) {
    SCOPED_TRACE(backupGood);
    // An installation fixture holding copied data, a structure file, and a corrupted main
    // catalogue beside a backup that is either the shipped sample or also corrupted.
    storage::test::Installation inst;
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    writeAll(inst.programDir + QStringLiteral("orgaos.xml"), kGarbage);
    writeAll(inst.programDir + QStringLiteral("orgaos.xml.bak"), backupGood ? readAll(sampleCatalogue()) : kGarbage);

    CourtCatalogue catalogue(inst.programDir);
    CourtCatalogueLoader loader(catalogue, inst.prompt);
    storage::SessionServices services;
    // The loader is handed to the session as its catalogue check, so openSession runs the same
    // backup handling tested above.
    services.catalogue = &loader;
    storage::TmodDados& d = inst.dados(services);
    EXPECT_EQ(d.openSession(), backupGood ? storage::TmodDados::OpenOutcome::Opened
                                          : storage::TmodDados::OpenOutcome::NotOpened);
    EXPECT_EQ(d.opened(), backupGood);
    EXPECT_EQ(inst.prompt.saw(kCorrupted), !backupGood);
    if (backupGood) {
      // With the good backup restored, the shipped sample supplies court 7's full name.
      EXPECT_EQ(catalogue.nomeOrgao(7), QStringLiteral("Tribunal de Justiça do Estado de São Paulo"));
    }
  }
}
