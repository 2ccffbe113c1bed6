// The documents folder's actions on real files in a temporary program
// folder: opening makes Docs and the number's folder, documents come in as
// links that never replace an entry, deletes send the link (never the
// document) to a trash kept inside the test's own home.
#include "workspace/related/documentsfolder.h"
#include "trashhome.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace workspace;

namespace {

// Returns true only if the file opens and every byte is written. The default content is the single
// byte "x".
bool writeFile(const QString& path, const QByteArray& content = "x")
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

class DocumentsFolderTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(program.isValid() && outside.isValid() && home.isValid()); }

  QString trashed(const QString& name) const { return home.trashed(name); }

  QTemporaryDir program;
  QTemporaryDir outside;  // where the documents themselves are
  test::TrashHome home;   // the trash of a home on the same disk
};

TEST_F(DocumentsFolderTest, OpenMakesDocsAndTheNumbersFolder)
{
  // The slash is taken out of the folder name ("0001/2020" becomes Docs/00012020), but number()
  // returns it as given.
  const DocumentsFolder slash = DocumentsFolder::open(program.path(), QStringLiteral("0001/2020"));
  EXPECT_EQ(slash.path(), program.path() + QStringLiteral("/Docs/00012020"));
  EXPECT_EQ(slash.number(), QStringLiteral("0001/2020"));
  EXPECT_TRUE(QFileInfo(slash.path()).isDir());

  // A number such as "../x" cannot leave Docs: its folder lands directly under Docs, and nothing
  // is created beside it.
  const DocumentsFolder hostile = DocumentsFolder::open(program.path(), QStringLiteral("../x"));
  EXPECT_EQ(QFileInfo(hostile.path()).absolutePath(), program.path() + QStringLiteral("/Docs"));
  EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("/x")));

  // A file named Docs blocks the folder, so open throws core::Error with this message instead of
  // returning.
  ASSERT_TRUE(writeFile(outside.filePath(QStringLiteral("Docs"))));
  try {
    DocumentsFolder::open(outside.path(), QStringLiteral("0001/2020"));
    FAIL() << "a folder was opened where Docs is a file";
  } catch (const core::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Não foi possível criar diretório para armazenar o documento.\r\n"
                                          "Verifique as permissões e compartilhamentos da instalação do Pleitor."));
  }
}

TEST_F(DocumentsFolderTest, AddLinksTheFileAndNeverReplacesAnEntry)
{
  const DocumentsFolder folder = DocumentsFolder::open(program.path(), QStringLiteral("0001/2020"));
  struct Case {
    QString source;    // relative to `outside`
    QString linkName;  // what the folder gets
  };
  // A taken name gets " (n)" before the last extension, starting at 2: "copia.tar.gz" becomes
  // "copia.tar (2).gz". Names with no extension, or that start with a dot, get it at the end:
  // ".perfil (2)".
  const Case cases[] = {
      {QStringLiteral("a/peticao.pdf"), QStringLiteral("peticao.pdf")},
      {QStringLiteral("b/peticao.pdf"), QStringLiteral("peticao (2).pdf")},
      {QStringLiteral("c/peticao.pdf"), QStringLiteral("peticao (3).pdf")},
      {QStringLiteral("a/contrato"), QStringLiteral("contrato")},
      {QStringLiteral("b/contrato"), QStringLiteral("contrato (2)")},
      {QStringLiteral("a/.perfil"), QStringLiteral(".perfil")},
      {QStringLiteral("b/.perfil"), QStringLiteral(".perfil (2)")},
      {QStringLiteral("a/copia.tar.gz"), QStringLiteral("copia.tar.gz")},
      {QStringLiteral("b/copia.tar.gz"), QStringLiteral("copia.tar (2).gz")},
  };
  // All sources are created before any is added, so each duplicate is added after the earlier
  // links exist.
  for (const Case& c : cases) {
    const QString source = outside.filePath(c.source);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(source).absolutePath()));
    ASSERT_TRUE(writeFile(source, c.source.toUtf8()));
  }
  for (const Case& c : cases) {
    const QString source = outside.filePath(c.source);
    // add returns the full path of the new symlink, which points at the source.
    const QString link = folder.add(source);
    EXPECT_EQ(link, folder.path() + u'/' + c.linkName) << c.source.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.source.toStdString();
  }
  // Every link still leads to its own file.
  for (const Case& c : cases)
    EXPECT_EQ(QFileInfo(folder.path() + u'/' + c.linkName).symLinkTarget(), outside.filePath(c.source))
        << c.source.toStdString();

  // A dangling link holds its name too.
  ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("gone.txt")), folder.path() + QStringLiteral("/nota.txt")));
  ASSERT_TRUE(writeFile(outside.filePath(QStringLiteral("nota.txt"))));
  // The existing dangling nota.txt still counts as taken, so the new link becomes "nota (2).txt"
  // and the old link keeps its target.
  EXPECT_EQ(folder.add(outside.filePath(QStringLiteral("nota.txt"))), folder.path() + QStringLiteral("/nota (2).txt"));
  EXPECT_EQ(QFileInfo(folder.path() + QStringLiteral("/nota.txt")).symLinkTarget(),
            outside.filePath(QStringLiteral("gone.txt")));

  // Nothing to link: a missing file, a folder.
  const int before = folder.entries().size();
  // A missing file, a directory and an empty path all return an empty string and create no entry.
  EXPECT_EQ(folder.add(outside.filePath(QStringLiteral("missing.pdf"))), QString());
  EXPECT_EQ(folder.add(outside.filePath(QStringLiteral("a"))), QString());
  EXPECT_EQ(folder.add(QString()), QString());
  EXPECT_EQ(folder.entries().size(), before);
}

TEST_F(DocumentsFolderTest, EntriesListFoldersFirstThenFilesByName)
{
  const DocumentsFolder folder = DocumentsFolder::open(program.path(), QStringLiteral("TJ.1"));
  for (const char* name : {"b.pdf", "A.pdf", "c.pdf"})
    ASSERT_TRUE(writeFile(folder.path() + u'/' + QString::fromUtf8(name)));
  for (const char* name : {"zeta", "Alfa"})
    ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromUtf8(name)));
  QStringList names;
  for (const QFileInfo& entry : folder.entries())
    names.append(entry.fileName());
  // Folders come before files, and each group is sorted by name ignoring case, so "Alfa" precedes
  // "zeta" and "A.pdf" precedes "b.pdf".
  EXPECT_EQ(names, (QStringList{QStringLiteral("Alfa"), QStringLiteral("zeta"), QStringLiteral("A.pdf"),
                                QStringLiteral("b.pdf"), QStringLiteral("c.pdf")}));
}

TEST_F(DocumentsFolderTest, DeleteTrashesTheLinkNotTheDocument)
{
  const DocumentsFolder folder = DocumentsFolder::open(program.path(), QStringLiteral("0001/2020"));
  const QString document = outside.filePath(QStringLiteral("peticao.pdf"));
  ASSERT_TRUE(writeFile(document, "conteudo"));
  const QString link = folder.add(document);
  ASSERT_FALSE(link.isEmpty());
  // A link left dangling: the trash will not take it, so it is removed.
  const QString dangling = folder.path() + QStringLiteral("/antigo.pdf");
  ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("gone.pdf")), dangling));

  // remove returns the entries it could not remove, so an empty list means all of them went.
  EXPECT_EQ(folder.remove({link, dangling}), QStringList());
  for (const QString& entry : {link, dangling})
    EXPECT_FALSE(QFileInfo(entry).isSymLink() || QFileInfo::exists(entry)) << entry.toStdString();
  // The document the link pointed at is still there with its content.
  QFile kept(document);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("conteudo"));
  // The trash holds the link itself.
  EXPECT_TRUE(QFileInfo(trashed(QStringLiteral("peticao.pdf"))).isSymLink());
  EXPECT_EQ(QFileInfo(trashed(QStringLiteral("peticao.pdf"))).symLinkTarget(), document);
  // Nothing landed in the current directory.
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/peticao.pdf"))));

  // A real file and a subfolder go to the trash too.
  ASSERT_TRUE(writeFile(folder.path() + QStringLiteral("/copia.pdf")));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("anexos")));
  // remove accepts a name relative to the folder ("anexos") as well as a full path.
  EXPECT_EQ(folder.remove({folder.path() + QStringLiteral("/copia.pdf"), QStringLiteral("anexos")}), QStringList());
  EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("copia.pdf"))));
  EXPECT_TRUE(QFileInfo(trashed(QStringLiteral("anexos"))).isDir());
  EXPECT_TRUE(folder.entries().isEmpty());
}

TEST_F(DocumentsFolderTest, OnlyEntriesInsideTheFolderAreDeletedOrRenamed)
{
  const DocumentsFolder folder = DocumentsFolder::open(program.path(), QStringLiteral("0001/2020"));
  ASSERT_TRUE(writeFile(folder.path() + QStringLiteral("/a.pdf")));
  ASSERT_TRUE(writeFile(outside.filePath(QStringLiteral("fora.pdf"))));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  ASSERT_TRUE(writeFile(folder.path() + QStringLiteral("/sub/b.pdf")));
  // These are refused: a file outside the folder, the folder itself, its parent, an entry inside a
  // subfolder, a path that climbs out through "..", and an empty path.
  const QStringList refused = {
      outside.filePath(QStringLiteral("fora.pdf")),
      folder.path(),
      folder.path() + QStringLiteral("/.."),
      folder.path() + QStringLiteral("/sub/b.pdf"),
      folder.path() + QStringLiteral("/sub/../../0001"),
      QString(),
  };
  for (const QString& entry : refused)
    EXPECT_FALSE(folder.contains(entry)) << entry.toStdString();
  EXPECT_TRUE(folder.contains(QStringLiteral("a.pdf")));
  // ".." is resolved before the check, so "sub/../a.pdf" counts as a.pdf directly inside the
  // folder.
  EXPECT_TRUE(folder.contains(folder.path() + QStringLiteral("/sub/../a.pdf")));
  // Every refused entry is handed back unchanged and in order, and none of them is touched.
  EXPECT_EQ(folder.remove(refused), refused);
  EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("fora.pdf"))));
  EXPECT_TRUE(QFileInfo::exists(folder.path() + QStringLiteral("/sub/b.pdf")));
  EXPECT_TRUE(QFileInfo(folder.path()).isDir());

  struct Rename {
    QString entry;
    QString newName;
    bool done;
  };
  const QString a = folder.path() + QStringLiteral("/a.pdf");
  // rename returns true only when it renames. It refuses a taken name, a name with a separator or
  // "..", an empty name, an entry outside the folder, and an entry that does not exist.
  const Rename renames[] = {
      {a, QStringLiteral("sub"), false},       // taken
      {a, QStringLiteral("../a.pdf"), false},  // not a plain name
      {a, QStringLiteral(".."), false},
      {a, QString(), false},
      {outside.filePath(QStringLiteral("fora.pdf")), QStringLiteral("dentro.pdf"), false},
      {folder.path() + QStringLiteral("/nada.pdf"), QStringLiteral("algo.pdf"), false},
      {a, QStringLiteral("inicial.pdf"), true},
  };
  for (const Rename& r : renames)
    EXPECT_EQ(folder.rename(r.entry, r.newName), r.done) << r.newName.toStdString();
  QStringList names;
  for (const QFileInfo& entry : folder.entries())
    names.append(entry.fileName());
  // Only the last rename took effect, so a.pdf is now inicial.pdf, listed after the folder "sub".
  EXPECT_EQ(names, (QStringList{QStringLiteral("sub"), QStringLiteral("inicial.pdf")}));
  EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("fora.pdf"))));
}

}  // namespace
