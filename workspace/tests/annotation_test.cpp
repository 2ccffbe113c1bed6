// The annotation editor's texts and its use on the fixture: nothing written
// for an unchanged text, a typed backslash-n kept apart from a line break,
// the publication codec, and a lawsuit another process holds.
#include "workspacefixture.h"

#include "workspace/related/annotationedit.h"
#include "workspace/related/annotationtext.h"

#include "storage/fieldnames.h"
#include "storage/memoheader.h"

#include "xbase/table.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace workspace {
namespace {

TEST(AnnotationText, EditorAndOneLineForms)
{
  // The header is the memo's first line: forEditor strips it and forMemo puts it back, so the
  // editor never shows or edits it.
  const QString header = QStringLiteral("chave= 1 TJ.1&Anotacao\r\n");
  const struct {
    const char* memo;
    const char* editor;
  } cases[] = {
      {"chave= 1 TJ.1&Anotacao\r\nlinha 1\r\nlinha 2", "linha 1\nlinha 2\n"},
      {"chave= 1 TJ.1&Anotacao\r\nlinha 1\r\n", "linha 1\n"},
      {"chave= 1 TJ.1&Anotacao\r\n", ""},
      {"sem cabeçalho", "sem cabeçalho\n"},
      {"", ""},
  };
  // Each case shows how forEditor works: the header is dropped, CRLF becomes LF, and every
  // remaining line ends with one "\n". For example, "linha 1\r\nlinha 2" becomes "linha 1\nlinha
  // 2\n". A memo without the header is shown whole, and an empty memo stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    EXPECT_EQ(AnnotationText::forEditor(QString::fromUtf8(c.memo), header), QString::fromUtf8(c.editor));
  }
  // forMemo is the reverse: it prepends the header and turns each LF into CRLF.
  EXPECT_EQ(AnnotationText::forMemo(QStringLiteral("a\nb\n"), header), header + QStringLiteral("a\r\nb\r\n"));
  // A typed backslash-n and a line break stay apart in the one-line form.
  EXPECT_EQ(AnnotationText::oneLine(QStringLiteral("a\\nb")), QStringLiteral("a\\\\nb"));
  // CRLF and a bare LF both become the two-character "\n". A backslash already in the text is
  // doubled (line above), so the two can never be confused.
  EXPECT_EQ(AnnotationText::oneLine(QStringLiteral("a\r\nb")), QStringLiteral("a\\nb"));
  EXPECT_EQ(AnnotationText::oneLine(QStringLiteral("a\nb")), QStringLiteral("a\\nb"));
}

TEST(AnnotationText, PublicationCodecKeepsEveryLineOfText)
{
  // The stored text uses a literal backslash-n where a line ends. Only one trailing empty line is
  // dropped: "a\\n\\n" splits into "a", "", "" and shows as "a\n".
  const struct {
    const char* stored;
    const char* editor;
  } cases[] = {
      {"Intimação\\nPrazo: 15 dias", "Intimação\nPrazo: 15 dias"},
      {"a\r\nb\\n", "a\nb"},            // CR dropped; the trailing empty line goes
      {"última linha", "última linha"},  // a last line of text stays
      {"a\\n\\n", "a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(AnnotationText::publicationForEditor(QString::fromUtf8(c.stored)), QString::fromUtf8(c.editor));
  }
  // publicationForStore joins lines with backslash-n, whether they ended in LF or CRLF, and adds
  // none after the last line.
  EXPECT_EQ(AnnotationText::publicationForStore(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\\nb\\nc"));
}

class AnnotationEditTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    // Shared mode is needed by the locking test below. It asserts the table is not exclusive, so
    // that a second process can lock a single record.
    inst.config().setSharedMode(true);
    ASSERT_EQ(inst.dados().openSession(), storage::TmodDados::OpenOutcome::Opened);
    // Clearing the prompt means later checks on messages only see what the test itself caused.
    inst.prompt.clear();
    storage::DataSet& p = inst.dados().processo();
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    ASSERT_TRUE(p.top());
    lawsuit = {p.integer(storage::processo::CodPasta), p.integer(storage::processo::CodTrib),
               p.text(storage::processo::ChaveProc).trimmed()};
    // The record number is kept so the child process in the locking test can go straight to this
    // lawsuit's record.
    recno = p.recno();
  }
  QString memo()
  {
    storage::DataSet& p = inst.dados().processo();
    // This seeks again by index key on every call, so each check reads what the table holds after
    // the last run.
    EXPECT_TRUE(p.seek(lawsuit.indexKey()));
    return p.memo(storage::processo::Anotacao);
  }

  storage::test::Installation inst;
  storage::LawsuitId lawsuit;
  uint32_t recno = 0;
};

TEST_F(AnnotationEditTest, OnlyAChangedTextIsWrittenUnderItsHeader)
{
  const QString before = memo();
  QString shown;
  // "Ok" on the text as shown: nothing written, nothing logged.
  EXPECT_FALSE(AnnotationEdit::run(inst.dados(), lawsuit, inst.prompt, [&](const QString& text) {
    shown = text;
    return std::optional<QString>(text);
  }));
  EXPECT_EQ(memo(), before);
  EXPECT_FALSE(inst.logHas(QStringLiteral("Anotação antes: ")));

  // "Cancela": nothing either.
  EXPECT_FALSE(AnnotationEdit::run(inst.dados(), lawsuit, inst.prompt, [](const QString&) {
    return std::optional<QString>();
  }));
  EXPECT_EQ(memo(), before);

  // The typed text contains literal backslash-n sequences (in "C:\novo\nada"), which must not turn
  // into line breaks anywhere.
  const QString typed = QStringLiteral("Ligar para o cliente\ncaminho C:\\novo\\nada\n");
  EXPECT_TRUE(AnnotationEdit::run(inst.dados(), lawsuit, inst.prompt, [&](const QString&) {
    return std::optional<QString>(typed);
  }));
  const QString header = storage::MemoHeader::line(storage::MemoKind::Anotacao, lawsuit.indexKey());
  // The text is stored under the header from MemoHeader::line, with LF turned into CRLF and the
  // backslashes left untouched.
  EXPECT_EQ(memo(), header + QStringLiteral("Ligar para o cliente\r\ncaminho C:\\novo\\nada\r\n"));
  EXPECT_TRUE(storage::MemoHeader::isValid(memo(), storage::MemoKind::Anotacao, lawsuit.indexKey()));
  // The "before" line is only logged for a non-blank old text, and the fixture's first lawsuit may
  // have none.
  if (!AnnotationText::oneLine(shown).trimmed().isEmpty())
    EXPECT_TRUE(inst.logHas(QStringLiteral("Anotação antes: ") + AnnotationText::oneLine(shown)));
  // The typed backslash-n survives in the one-line form.
  EXPECT_TRUE(inst.logHas(QStringLiteral("Insere Anotação: Ligar para o cliente\\ncaminho C:\\\\novo\\\\nada\\n")))
      << inst.logLines().join(u'\n').toStdString();

  // The lawsuit was released: another edit can take it.
  EXPECT_FALSE(AnnotationEdit::run(inst.dados(), lawsuit, inst.prompt, [](const QString& text) {
    // If the lock had not been released, run would show the "being updated by another user"
    // message, and the empty message list checked below would fail.
    return std::optional<QString>(text);
  }));
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
}

TEST_F(AnnotationEditTest, ALawsuitAnotherProcessHoldsIsLeftAlone)
{
  const QString before = memo();
  ASSERT_FALSE(inst.dados().processo().table().exclusive());
  // The child opens the lawsuits table file directly through xbase, bypassing the session the
  // parent holds.
  const std::string path = (inst.dataDir() + QStringLiteral("processo.dbf")).toStdString();
  // Two pipes are used: "ready" carries the child's status (0 once the record is locked), and
  // "done" keeps the child holding the lock until the parent has finished.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another workstation: the lawsuit's record locked until told.
    char status = 1;
    try {
      xbase::Table t = xbase::Table::open(path);
      if (t.go(recno)) {
        t.lockRecord();
        status = 0;
      }
      (void)!write(ready[1], &status, 1);
      char wait = 0;
      (void)!read(done[0], &wait, 1);  // the table (and its lock) stays open until then
    } catch (...) {
      (void)!write(ready[1], &status, 1);
    }
    // _exit skips the destructors and test-framework teardown that the forked child inherited from
    // the parent.
    _exit(status);
  }
  char status = 1;
  ASSERT_EQ(read(ready[0], &status, 1), 1);
  ASSERT_EQ(status, 0);
  bool asked = false;
  // run must refuse before the editor is ever asked, so the text returned here never reaches the
  // memo.
  EXPECT_FALSE(AnnotationEdit::run(inst.dados(), lawsuit, inst.prompt, [&](const QString&) {
    asked = true;
    return std::optional<QString>(QStringLiteral("não deve ser gravado"));
  }));
  EXPECT_FALSE(asked);
  EXPECT_TRUE(inst.prompt.saw(QStringLiteral("Este processo está sendo atualizado por outro usuário, tente mais tarde !")));
  // The byte lets the child close its table and exit; waitpid reaps it before the memo is checked.
  const char go = 1;
  (void)!write(done[1], &go, 1);
  int exitStatus = 0;
  waitpid(child, &exitStatus, 0);
  EXPECT_EQ(memo(), before);

  // A lawsuit that is gone: no message, no lock on another record.
  inst.prompt.clear();
  // For a key that matches no record, run returns false without showing any message.
  EXPECT_FALSE(AnnotationEdit::run(inst.dados(), {lawsuit.folder, lawsuit.court, QStringLiteral("NAO.EXISTE")},
                                   inst.prompt, [&](const QString&) {
                                     asked = true;
                                     return std::optional<QString>(QStringLiteral("x"));
                                   }));
  EXPECT_FALSE(asked);
  EXPECT_TRUE(inst.prompt.messages().isEmpty());
}

}  // namespace
}  // namespace workspace
