// A restore's swap interrupted at each of its steps: recovery from its
// record finishes it or puts the old files back, and nothing of the restore
// is left over.
#include "storage/restorejournal.h"
#include "storage/tmoddados.h"

#include "sessionfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace storage::test {
namespace {

using State = RestoreJournal::State;

void put(const QString& path, const QByteArray& content)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

QByteArray contentOf(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST(RestoreJournal, InterruptedSwapIsFinishedOrUndoneFromItsRecord)
{
  const struct Case {
    const char* what;
    State state;
    QStringList kept;                           // the record's kept names
    QList<QPair<QString, QByteArray>> data;     // data folder before recovery
    QList<QPair<QString, QByteArray>> keep;     // keep folder before recovery
    QList<QPair<QString, QByteArray>> expected; // data folder after
  } cases[] = {
      {"killed while extracting", State::Extracting, {}, {{"processo.dbf", "old"}}, {}, {{"processo.dbf", "old"}}},
      {"killed setting the old files aside", State::SettingAside, {},
       {{"processo.dbf", "old"}}, {{"pasta.dbf", "old pasta"}},
       {{"processo.dbf", "old"}, {"pasta.dbf", "old pasta"}}},
      {"killed placing the restored files", State::Placing, {"processo.dbf", "pasta.dbf"},
       {{"processo.dbf", "new"}, {"recorte.dbf", "new, no old one"}}, {{"processo.dbf", "old"}, {"pasta.dbf", "old pasta"}},
       {{"processo.dbf", "old"}, {"pasta.dbf", "old pasta"}, {"recorte.dbf", "(missing)"}}},
      {"killed once every file was in place", State::Swapped, {"processo.dbf"},
       {{"processo.dbf", "new"}}, {{"processo.dbf", "old"}}, {{"processo.dbf", "new"}}},
      {"killed while undoing", State::Undoing, {"processo.dbf", "pasta.dbf"},
       {{"processo.dbf", "old"}, {"pasta.dbf", "new pasta"}, {"recorte.dbf", "new"}}, {{"pasta.dbf", "old pasta"}},
       {{"processo.dbf", "old"}, {"pasta.dbf", "old pasta"}, {"recorte.dbf", "(missing)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir tmp;
    const QDir data(tmp.path());
    for (const auto& [name, content] : c.data)
      put(data.filePath(name), content);
    for (const auto& [name, content] : c.keep)
      put(data.filePath(QStringLiteral("restauracao-1.ant/") + name), content);
    put(data.filePath(QStringLiteral("restauracao-1.tmp/processo.dbf")), "staged");
    RestoreJournal::Record r;
    r.state = c.state;
    r.keepDir = c.state == State::Extracting ? QString() : QStringLiteral("restauracao-1.ant");
    r.stagingDir = QStringLiteral("restauracao-1.tmp");
    r.managed = {QStringLiteral("processo.dbf"), QStringLiteral("pasta.dbf"), QStringLiteral("recorte.dbf")};
    r.kept = c.kept;
    ASSERT_TRUE(RestoreJournal::write(tmp.path(), r));
    // Written by this process, whose swap it would be: left alone.
    EXPECT_EQ(RestoreJournal::recover(tmp.path()), QString());
    // As a program that died left it.
    QFile journal(data.filePath(QLatin1String(RestoreJournal::kFileName)));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    QByteArray text = journal.readAll();
    journal.close();
    text.replace(QByteArray("owner=") + QByteArray::number(QCoreApplication::applicationPid()), "owner=0");
    put(journal.fileName(), text);

    EXPECT_FALSE(RestoreJournal::recover(tmp.path()).isEmpty());
    for (const auto& [name, content] : c.expected)
      EXPECT_EQ(contentOf(data.filePath(name)), content) << name.toStdString();
    EXPECT_TRUE(data.entryList({QStringLiteral("restauracao*")}, QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(RestoreJournal::restoreFoldersPresent(tmp.path()));
  }
}

// The tables gone from the data folder while a keep folder holds them (a
// swap of an older version, no record): the session never offers a new,
// empty database over them.
TEST(RestoreJournal, NoNewDatabaseWhileARestoresFoldersAreThere)
{
  Installation inst;
  inst.copyData(QStringLiteral("installation-v1/dados"));
  inst.writeStructureFile();
  QDir data(inst.dataDir());
  ASSERT_TRUE(data.mkdir(QStringLiteral("restauracao-20240101000000000.ant")));
  for (const QString& name : data.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.fpt"), QStringLiteral("*.cdx")},
                                            QDir::Files))
    ASSERT_TRUE(data.rename(name, QStringLiteral("restauracao-20240101000000000.ant/") + name));
  EXPECT_NE(inst.dados().openSession(), TmodDados::OpenOutcome::Opened);
  for (const core::ScriptedPrompt::Message& m : inst.prompt.messages())
    EXPECT_NE(m.kind, QStringLiteral("yesno")) << m.text.toStdString();
  EXPECT_TRUE(inst.prompt.texts().join(u'|').contains(QStringLiteral("restauracao-*")));
}

}  // namespace
}  // namespace storage::test
