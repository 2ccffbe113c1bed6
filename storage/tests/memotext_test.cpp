// Texts kept inside lawsuit records: memo headers, the OUTROS key=value
// lines, the documents folder name and the appointment creation stamp.
#include "storage/creationstamp.h"
#include "storage/docsfolder.h"
#include "storage/lawsuitid.h"
#include "storage/memoheader.h"
#include "storage/outrosmemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace storage;

namespace {

const QString kKey = LawsuitId{2, 7, QStringLiteral("tj.123")}.indexKey();

TEST(MemoHeader, LineCheckAndRewrite)
{
  EXPECT_EQ(MemoHeader::line(MemoKind::Tramita, kKey),
            QStringLiteral("chave=    2   7TJ.123") + QString(94, u' ') + QStringLiteral("&Tramita\r\n"));
  const QString body = QStringLiteral("Dt_1=01/02/2023\r\nTxt_1=x\r\n");
  const QString good = MemoHeader::line(MemoKind::Tramita, kKey) + body;
  EXPECT_TRUE(MemoHeader::isValid(good, MemoKind::Tramita, kKey));
  EXPECT_FALSE(MemoHeader::isValid(good, MemoKind::Outros, kKey));
  EXPECT_FALSE(MemoHeader::isValid(body, MemoKind::Tramita, kKey));
  EXPECT_FALSE(MemoHeader::isValid(QString(), MemoKind::Tramita, kKey));
  // A header that lost its line end is not a header.
  EXPECT_FALSE(MemoHeader::isValid(MemoHeader::line(MemoKind::Tramita, kKey).chopped(2), MemoKind::Tramita, kKey));

  const QString other = LawsuitId{3, 7, QStringLiteral("TJ.999")}.indexKey();
  struct Case {
    QString memo;
    QString expected;
  };
  for (const Case& c : {Case{good, MemoHeader::line(MemoKind::Tramita, other) + body},
                        Case{body, MemoHeader::line(MemoKind::Tramita, other) + body},
                        Case{QString(), MemoHeader::line(MemoKind::Tramita, other)},
                        Case{QStringLiteral("chave= broken"), MemoHeader::line(MemoKind::Tramita, other)}})
    EXPECT_EQ(MemoHeader::rewrite(c.memo, MemoKind::Tramita, other), c.expected) << c.memo.toStdString();
}

TEST(OutrosMemo, QueryMessageReplacesAppendsOrEmpties)
{
  const QDateTime when(QDate(2024, 3, 5), QTime(9, 8, 7));
  const QString head = MemoHeader::line(MemoKind::Outros, kKey);
  struct Case {
    QString memo;
    QString text;
    QString expected;
  };
  const Case cases[] = {
      {head, QStringLiteral("novo"), head + QStringLiteral("MsgErro=05/03/2024 09:08:07 --novo\r\n")},
      {head + QStringLiteral("a=1\r\nmsgerro=old\r\nb=2\r\n"), QStringLiteral("novo"),
       head + QStringLiteral("a=1\r\nMsgErro=05/03/2024 09:08:07 --novo\r\nb=2\r\n")},
      {head + QStringLiteral("MsgErro=old\r\nb=2"), QString(), head + QStringLiteral("\r\nb=2\r\n")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OutrosMemo::withQueryMessage(c.memo, when, c.text), c.expected) << c.memo.toStdString();
}

TEST(OutrosMemo, ValuesAndRelatedLawsuits)
{
  const QString memo = MemoHeader::line(MemoKind::Outros, kKey) +
                       QStringLiteral("_numeroInternet=0001234\r\n"
                                      "_Chave_1=TJSP:0001-2\r\n_Relac_1=Apenso\r\n"
                                      "_Chave_2=0003-4\r\n_Relac_2=Recurso=Apelação\r\n"
                                      "_Chave_3=7:0005-6\r\n"
                                      "_Chave_5=ignored\r\n");
  EXPECT_EQ(OutrosMemo::value(memo, QStringLiteral("_NumeroInternet")), QStringLiteral("0001234"));
  EXPECT_EQ(OutrosMemo::value(memo, QStringLiteral("_Numero")), QString());
  const auto code = [](const QString& name) { return name == QLatin1String("TJSP") ? QStringLiteral("7") : QString(); };
  EXPECT_EQ(OutrosMemo::relatedLawsuits(memo, 26, code),
            (QStringList{QStringLiteral("Apenso=7:0001-2"), QStringLiteral("Recurso::Apelação=26:0003-4"),
                         QStringLiteral("=7:0005-6")}));
}

// Writes one file so a folder's move can be seen by its contents.
bool writeFile(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

TEST(DocsFolder, NumberBecomesOneFolderInsideDocs)
{
  struct Case {
    const char* number;
    const char* name;
  };
  const Case cases[] = {
      {"0001/2020", "00012020"},      {"TJ.0001-2.2020", "TJ.0001-2.2020"},
      {"a/b/c", "ab_c"},              {"a\\b", "ab"},
      {"a\\b\\c/d/e", "ab_cd_e"},     {"C:\\x", "C_x"},
      {"../x", "._x"},                {"..", "._"},
      {"x/..", "x._"},                {"/../../etc", ".__.__etc"},
      {"\\/..", "._"},                {"....", "._._"},
      {".", "_"},                     {"", "_"},
      {"/", "_"},                     {"a\tb\nc\x01" "d\x7f", "a_b_c_d_"},
  };
  QTemporaryDir dir;
  const QString program = dir.path();
  const QString root = DocsFolder::root(program);
  EXPECT_EQ(root, program + QStringLiteral("/Docs"));
  for (const Case& c : cases) {
    const QString number = QString::fromUtf8(c.number);
    const QString name = DocsFolder::name(number);
    EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.number;
    EXPECT_FALSE(name.contains(QStringLiteral(".."))) << c.number;
    const QString path = DocsFolder::path(program, number);
    EXPECT_EQ(path, root + u'/' + name) << c.number;
    EXPECT_EQ(QFileInfo(path).absolutePath(), root) << c.number;
    const std::optional<QString> made = DocsFolder::ensure(program, number);
    ASSERT_TRUE(made) << c.number;
    EXPECT_EQ(*made, path) << c.number;
    EXPECT_TRUE(QFileInfo(path).isDir()) << c.number;
  }
  // Nothing was made beside the documents root.
  EXPECT_EQ(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("Docs")});
}

TEST(DocsFolder, EnsureReportsAFolderThatCannotBeMade)
{
  QTemporaryDir dir;
  ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Docs"))));
  EXPECT_EQ(DocsFolder::ensure(dir.path(), QStringLiteral("0001/2020")), std::nullopt);
  QTemporaryDir other;
  ASSERT_TRUE(QDir().mkpath(other.filePath(QStringLiteral("Docs"))));
  ASSERT_TRUE(writeFile(other.filePath(QStringLiteral("Docs/00012020"))));
  EXPECT_EQ(DocsFolder::ensure(other.path(), QStringLiteral("0001/2020")), std::nullopt);
}

TEST(DocsFolder, OldStyleFolderMovesInOnFirstUse)
{
  QTemporaryDir dir;
  const QString program = dir.path();
  // The earlier layout: "Docs" + the number with its separators made "_".
  ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Docs0001_2020")));
  ASSERT_TRUE(writeFile(program + QStringLiteral("/Docs0001_2020/peticao.pdf")));
  const QString path = DocsFolder::path(program, QStringLiteral("0001/2020"));
  EXPECT_EQ(path, program + QStringLiteral("/Docs/00012020"));
  EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/peticao.pdf")));
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Docs0001_2020")));

  // An existing new folder is never overwritten: the old one stays.
  ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/DocsTJ.9")));
  ASSERT_TRUE(writeFile(program + QStringLiteral("/DocsTJ.9/old.pdf")));
  ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Docs/TJ.9")));
  ASSERT_TRUE(writeFile(program + QStringLiteral("/Docs/TJ.9/new.pdf")));
  EXPECT_TRUE(DocsFolder::ensure(program, QStringLiteral("TJ.9")));
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/DocsTJ.9/old.pdf")));
  EXPECT_EQ(QDir(program + QStringLiteral("/Docs/TJ.9")).entryList(QDir::Files), QStringList{QStringLiteral("new.pdf")});

  // An empty number's old name is the documents root itself: left alone.
  EXPECT_EQ(DocsFolder::path(program, QString()), program + QStringLiteral("/Docs/_"));
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/Docs/00012020/peticao.pdf")));
}

TEST(DocsFolder, ChangeOfNumberRenamesTheFolder)
{
  QTemporaryDir dir;
  const QString program = dir.path();
  const std::optional<QString> old = DocsFolder::ensure(program, QStringLiteral("0001/2020"));
  ASSERT_TRUE(old);
  ASSERT_TRUE(writeFile(*old + QStringLiteral("/a.pdf")));
  EXPECT_TRUE(DocsFolder::rename(program, QStringLiteral("0001/2020"), QStringLiteral("../0002/2021")));
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/Docs/._0002_2021/a.pdf")));
  EXPECT_FALSE(QFileInfo::exists(*old));

  // Nothing to move.
  EXPECT_TRUE(DocsFolder::rename(program, QStringLiteral("NONE"), QStringLiteral("X")));
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Docs/X")));

  // The new number's folder exists: neither is touched.
  ASSERT_TRUE(DocsFolder::ensure(program, QStringLiteral("B")));
  ASSERT_TRUE(writeFile(program + QStringLiteral("/Docs/B/b.pdf")));
  EXPECT_TRUE(DocsFolder::rename(program, QStringLiteral("../0002/2021"), QStringLiteral("B")));
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/Docs/._0002_2021/a.pdf")));
  EXPECT_EQ(QDir(program + QStringLiteral("/Docs/B")).entryList(QDir::Files), QStringList{QStringLiteral("b.pdf")});

  // An old-style folder of the old number goes straight to the new place.
  ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/DocsTJ.1")));
  ASSERT_TRUE(writeFile(program + QStringLiteral("/DocsTJ.1/c.pdf")));
  EXPECT_TRUE(DocsFolder::rename(program, QStringLiteral("TJ.1"), QStringLiteral("TJ.2")));
  EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("/Docs/TJ.2/c.pdf")));
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/DocsTJ.1")));
  EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Docs/TJ.1")));
}

TEST(CreationStamp, IsoWithMillisecondsAndOffset)
{
  const QDateTime t(QDate(2023, 7, 17), QTime(8, 1, 59, 849), QTimeZone(-3 * 3600));
  EXPECT_EQ(creationStamp(t), QStringLiteral("2023-07-17T08:01:59.849-03:00"));
  const QDateTime u(QDate(2023, 1, 2), QTime(3, 4, 5, 6), QTimeZone(5 * 3600 + 1800));
  EXPECT_EQ(creationStamp(u), QStringLiteral("2023-01-02T03:04:05.006+05:30"));
  EXPECT_EQ(creationStamp(u).size(), 29);
}

}  // namespace
