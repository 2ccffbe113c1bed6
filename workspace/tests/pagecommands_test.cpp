// The page's link dispatcher on a recording host: controls by name, anchors,
// the program's own pages only, browser and mail links, the information
// box as plain text, bad link commands, and the commands not in the program
// yet.
#include "workspace/commands/pagecommands.h"

#include "core/error.h"
#include "core/scriptedprompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace workspace {
namespace {

// Fake host that records every call in a public list and returns results set by the tests. The
// tests then read these lists to see what the dispatcher asked of the page and the database.
// Fields such as shown, browserWorks, changeWorks and the answers are set before a dispatch to
// pick the path taken.
class RecordingHost : public PageCommandHost {
public:
  // Every name is recorded before the result is chosen, so attempts that fail still show up.
  // btnAgenda is NotAvailable, which leads to the "Em desenvolvimento" box. btnImprime is
  // Disabled, btnInicio is Clicked, and any other name is Missing.
  Control clickControl(const QString& name) override
  {
    clicked.append(name);
    if (name == QLatin1String("btnAgenda"))
      return Control::NotAvailable;
    if (name == QLatin1String("btnImprime"))
      return Control::Disabled;
    if (name == QLatin1String("btnInicio"))
      return Control::Clicked;
    return Control::Missing;
  }
  void scrollToAnchor(const QString& anchor) override { anchors.append(anchor); }
  void loadPage(const QString& path) override { loaded.append(path); }
  // The address is recorded even when browserWorks is false. This lets a test count attempts and
  // also check the failure message.
  bool openExternal(const QUrl& url) override
  {
    opened.append(url);
    return browserWorks;
  }
  QString programDir() const override { return dir; }
  // The update link in CommandsNotInTheProgramYet uses this domain. The test expects that link to
  // be treated as a command that is not yet available, so it never reaches openExternal.
  QString updateDomain() const override { return QStringLiteral("pleitor.example"); }
  void log(const QString& line) override { logs.append(line); }

  std::optional<Lawsuit> shownLawsuit() override { return shown; }
  // Adding the bool counts only calls made while a lawsuit is shown (adds 1 or 0). The result says
  // whether a lawsuit was shown.
  bool showWholeHistory() override
  {
    wholeHistory += shown.has_value();
    return shown.has_value();
  }
  void refreshPage() override { ++refreshed; }
  QString backMemory() const override { return back; }
  void setBackMemory(const QString& value) override { back = value; }
  // Only this one number is accepted, and case is ignored. The back: test passes a lower-case copy
  // and expects it to be recorded exactly as given.
  bool selectByNumber(const QString& number) override
  {
    if (number.compare(QStringLiteral("TJ.1980333-23.2013.8.17.1090"), Qt::CaseInsensitive) != 0)
      return false;
    selected.append(number);
    return true;
  }
  // Two known lawsuits: TJ.2 in folder 3 of court 7, and PJ.5 in folder 2 of court 26. The compare
  // is exact, so a number in a different case is not found here.
  std::optional<int> folderInCourt(int court, const QString& number) override
  {
    if (court == 7 && number == QLatin1String("TJ.2"))
      return 3;
    if (court == 26 && number == QLatin1String("PJ.5"))
      return 2;
    return std::nullopt;
  }
  void selectInCourt(int court, const QString& number) override
  {
    // Records "court:number", so a selection made within a court can be told apart from
    // selectByNumber and selectLawsuit, which record the bare number or key.
    selected.append(QString::number(court) + u':' + number);
  }
  bool setTitle(const Lawsuit& lawsuit, const QString& title, const QString& origin) override
  {
    titles.append(lawsuit.key + u'|' + title + u'|' + origin);
    return true;
  }

  std::optional<int> otherFolderWithKey(const Lawsuit& lawsuit, const QString& key) override
  {
    // Folder 5 of court 26 holds "PJ.9"; the shown lawsuit is never "another".
    if (lawsuit.court == 26 && key.compare(QStringLiteral("PJ.9"), Qt::CaseInsensitive) == 0)
      return 5;
    return std::nullopt;
  }
  // Gives "Pasta N". That text appears in the duplicate-key log line and in the "já existe na
  // pasta Pasta 3" message.
  QString folderName(int folder) override { return QStringLiteral("Pasta %1").arg(folder); }
  bool changeKey(const Lawsuit& lawsuit, const QString& newKey) override
  {
    // The attempt is recorded before changeWorks is returned, so a failed change still appears in
    // changes.
    changes.append(lawsuit.key + QStringLiteral(" -> ") + newKey);
    return changeWorks;
  }

  std::optional<QString> askPhase(const QString& current) override
  {
    phaseAsked.append(current);
    return phaseAnswer;
  }
  bool setPhase(const Lawsuit& lawsuit, const QString& phase) override
  {
    phases.append(lawsuit.key + u'|' + phase);
    // Writes the new phase into the shown lawsuit. A later "fase:" with the same answer then sees
    // no change. This dereferences shown, so a lawsuit must be shown first.
    shown->phase = phase;
    return true;
  }
  // Only court 26 has a short name, "TJPE". The phase file line uses it as the key prefix:
  // "TJPE.TJ.1".
  QString courtShortName(int court) override { return court == 26 ? QStringLiteral("TJPE") : QString(); }
  // The situation has two lines. The phase file test expects them on one line joined by a space:
  // "Ativo em execução".
  QString situation() override { return QStringLiteral("Ativo\nem execução"); }

  // Records folder/court/key plus F (originating) or P. Only the originating side returns a
  // lawsuit (TJ.ORIGEM in folder 3 of court 7), so a derived lookup such as "2TJ.1" finds nothing.
  std::optional<Lawsuit> linkedLawsuit(const Lawsuit& of, bool originating) override
  {
    linkAsked.append(QString::number(of.folder) + u'/' + QString::number(of.court) + u'/' + of.key +
                     (originating ? QStringLiteral(" F") : QStringLiteral(" P")));
    if (!originating)
      return std::nullopt;
    Lawsuit l;
    l.folder = 3;
    l.court = 7;
    l.key = QStringLiteral("TJ.ORIGEM");
    return l;
  }
  bool selectLawsuit(const Lawsuit& lawsuit) override
  {
    selected.append(lawsuit.key);
    return true;
  }
  void unlink(const Lawsuit& of, bool originating) override
  {
    // Throws core::Error for key TJ.FALHA. The test expects the error's text to come back in a
    // prompt rather than escape dispatch.
    if (of.key == QLatin1String("TJ.FALHA"))
      throw core::Error(QStringLiteral("Falha na retirada do vínculo com processo derivado. MSG: x"));
    unlinked.append(of.key + (originating ? QStringLiteral(" F") : QStringLiteral(" P")));
  }

  bool registerLawsuit(int folder, int court, const QString& number) override
  {
    // Records "folder/court/number" so the test can check which folder and court the new lawsuit
    // went to, and the number's case.
    registered.append(QStringLiteral("%1/%2/").arg(folder).arg(court) + number);
    return true;
  }

  void startLink(const Lawsuit& source, bool originating) override
  {
    linksStarted.append(QStringLiteral("%1/%2/").arg(source.folder).arg(source.court) + source.key +
                        (originating ? QStringLiteral(" F") : QStringLiteral(" P")));
  }

  // Pushes "editor" into the anchors list, so the order of scrolling and opening the editor shows
  // in a single list.
  void editAnnotation() override { anchors.append(QStringLiteral("editor")); }
  std::optional<QString> askQueryTypeChange(const Lawsuit& lawsuit) override
  {
    typeChangeAsked.append(lawsuit.key);
    return typeChangeAnswer;
  }
  void showDocuments(const Lawsuit& lawsuit, const QString& subfolder) override
  {
    documents.append(lawsuit.key + u'|' + subfolder);
  }
  QStringList documents;
  QStringList typeChangeAsked;
  std::optional<QString> typeChangeAnswer;

  int suspendIdleLawsuits() override
  {
    ++suspensions;
    // A fixed count. It appears in the "Pronto" message as "4 processos ...".
    return 4;
  }

  int suspensions = 0;
  QStringList linkAsked, unlinked, registered, linksStarted;
  // The program's folder. SetUp points it at the temporary directory that holds temas/ajuda.htm
  // and pleitor.ini.
  QString dir;
  std::optional<QString> phaseAnswer;
  QStringList phaseAsked, phases;
  bool changeWorks = true;
  QStringList changes;
  // Empty by default, which stands for no lawsuit shown. Several commands must then do nothing.
  std::optional<Lawsuit> shown;
  int wholeHistory = 0, refreshed = 0;
  QString back;
  QStringList selected, titles;
  bool browserWorks = true;
  QStringList clicked, anchors, loaded, logs;
  QList<QUrl> opened;
};

class PageCommandsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    host.dir = tmp.path();
    QDir(tmp.path()).mkpath(QStringLiteral("temas"));
    QFile page(tmp.filePath(QStringLiteral("temas/ajuda.htm")));
    // Opening for writing creates the empty file. Only its existence matters.
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    QFile ini(tmp.filePath(QStringLiteral("pleitor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  }
  QStringList promptTexts() const { return prompt.texts(); }

  QTemporaryDir tmp;
  RecordingHost host;
  core::ScriptedPrompt prompt;
  // Declared last, so host and prompt are already built when it binds to them. Members are built
  // in declaration order.
  PageCommands commands{host, prompt};
};

TEST_F(PageCommandsTest, ControlsAndAnchors)
{
  // Missing, disabled and clicked controls all return false, show no message and write no log
  // line. Only NotAvailable reaches the "Em desenvolvimento" path.
  EXPECT_FALSE(commands.dispatch(QStringLiteral("btnNaoExiste")));  // nothing, no message
  EXPECT_FALSE(commands.dispatch(QStringLiteral("btnImprime")));    // disabled: nothing
  EXPECT_FALSE(commands.dispatch(QStringLiteral("btnInicio")));
  EXPECT_TRUE(prompt.messages().isEmpty());
  EXPECT_TRUE(host.logs.isEmpty());
  EXPECT_EQ(host.clicked, (QStringList{QStringLiteral("btnNaoExiste"), QStringLiteral("btnImprime"),
                                       QStringLiteral("btnInicio")}));

  // The leading "#" is dropped before scrolling, and the dispatch returns false, as control clicks
  // do.
  EXPECT_FALSE(commands.dispatch(QStringLiteral("#p1")));
  EXPECT_EQ(host.anchors, QStringList{QStringLiteral("p1")});
  // "#anotacao" scrolls there and opens the annotation editor.
  EXPECT_FALSE(commands.dispatch(QStringLiteral("#anotacao")));
  EXPECT_EQ(host.anchors, (QStringList{QStringLiteral("p1"), QStringLiteral("anotacao"), QStringLiteral("editor")}));
  EXPECT_TRUE(prompt.messages().isEmpty());
}

// Commands not in the program yet: one information box and one log line
// naming the command word.
TEST_F(PageCommandsTest, CommandsNotInTheProgramYet)
{
  // Each address pairs with the word expected in the log. The word is the text before the first
  // ":", such as "localiza" from "localiza:12" or "https" from the update URL. A bare name such as
  // "btnAgenda" is logged whole.
  const struct {
    const char* address;
    const char* word;
  } cases[] = {{"btnAgenda", "btnAgenda"}, {"localiza:12", "localiza"}, {"PlxAgenda:3", "PlxAgenda"},
               {"spamRecorte:1;x", "spamRecorte"}, {"https://www.pleitor.example/v2.upd", "https"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // Prompt and logs are cleared for each case, so exactly one box and one log line are expected
    // per address.
    prompt.clear();
    host.logs.clear();
    commands.dispatch(QString::fromUtf8(c.address));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().front().kind, QStringLiteral("information"));
    EXPECT_EQ(prompt.messages().front().caption, QStringLiteral("Atenção"));
    EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Em desenvolvimento"));
    EXPECT_EQ(host.logs, QStringList{QStringLiteral("Comando ainda não disponível: ") + QString::fromUtf8(c.word)});
  }
  EXPECT_TRUE(host.opened.isEmpty());  // our own update link never reaches the browser
}

// Only files under the program's "temas" folder are loaded.
TEST_F(PageCommandsTest, LoadTakesOnlyTheProgramsOwnPages)
{
  EXPECT_TRUE(commands.dispatch(QStringLiteral("load:temas/ajuda.htm")));
  // The relative path is resolved against programDir, so the host receives the absolute path
  // inside the temporary directory.
  EXPECT_EQ(host.loaded, QStringList{tmp.filePath(QStringLiteral("temas/ajuda.htm"))});
  // Refused forms: climbing out with "..", even through temas; a file outside temas; an absolute
  // path; an empty path; and the temas folder itself. Each still returns true, loads nothing more,
  // writes one log line and shows no prompt.
  for (const char* refused : {"load:../pleitor.ini", "load:pleitor.ini", "load:temas/../pleitor.ini", "load:/etc/passwd",
                              "load:", "load:temas"}) {
    SCOPED_TRACE(refused);
    host.logs.clear();
    EXPECT_TRUE(commands.dispatch(QString::fromUtf8(refused)));
    EXPECT_EQ(host.loaded.size(), 1);
    EXPECT_EQ(host.logs.size(), 1);
  }
  EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(PageCommandsTest, BrowserAndMailLinks)
{
  // Web links return true and go to the browser unchanged.
  EXPECT_TRUE(commands.dispatch(QStringLiteral("https://www.tjsp.jus.br/consulta")));
  ASSERT_EQ(host.opened.size(), 1);
  EXPECT_EQ(host.opened.front(), QUrl(QStringLiteral("https://www.tjsp.jus.br/consulta")));
  host.browserWorks = false;
  // The dispatch still returns true when the browser fails; the failure is reported through a
  // message instead.
  EXPECT_TRUE(commands.dispatch(QStringLiteral("http://exemplo.com.br")));
  EXPECT_TRUE(prompt.saw(QStringLiteral("Não foi possível abrir o programa de navegação padrão do seu computador")));

  // The address is encoded whole: no second recipient or field.
  host.opened.clear();
  host.browserWorks = true;
  // The "mailTo:" prefix comes in mixed case, yet the URL built has the scheme "mailto".
  // Everything after the prefix is kept in the path, so "?cc=" and "&bcc=" do not become fields.
  commands.dispatch(QStringLiteral("mailTo:ana@exemplo.com?cc=outro@mal.com&bcc=x@y.z"));
  ASSERT_EQ(host.opened.size(), 1);
  const QUrl mail = host.opened.front();
  EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(mail.path(), QStringLiteral("ana@exemplo.com?cc=outro@mal.com&bcc=x@y.z"));
  // Fully decoded so the comparison sees the real CR LF pairs and spaces rather than percent
  // escapes. Subject and Body are fixed whatever the link holds.
  EXPECT_EQ(mail.query(QUrl::FullyDecoded),
            QStringLiteral("Subject=Andamento do Processo [Pleitor]&Body=\r\n\r\n\r\n\r\n Escreva aqui sua mensagem"));
}

TEST_F(PageCommandsTest, InformationAndBadLinkCommands)
{
  // In the link the two characters backslash and n stand for a line break. The box turns them into
  // a real newline and keeps the tags as plain text.
  commands.dispatch(QStringLiteral("info:Linha 1\\nLinha 2 <b>texto</b>"));
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages().front().caption, QStringLiteral("Informação"));
  EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Linha 1\nLinha 2 <b>texto</b>"));

  // A numeric link command needs a known digit in front. Both "7" and "X" give an error that
  // quotes the whole source.
  for (const char* bad : {"7TJ.1", "XTJ.1"}) {
    prompt.clear();
    commands.dispatch(QString::fromUtf8(bad));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().front().kind, QStringLiteral("error"));
    EXPECT_EQ(prompt.messages().front().text, QStringLiteral("tipo de fonte inválido nos links. SRC = ") + QString::fromUtf8(bad));
  }
}

// The commands on the shown lawsuit and the tree.
TEST_F(PageCommandsTest, WholeHistoryBackAndRelatedLawsuits)
{
  // With no lawsuit shown, nothing happens: no history call and no scroll. With one shown, the
  // whole history is loaded and the page scrolls to "andamentos".
  commands.dispatch(QStringLiteral("todasTramitas"));
  EXPECT_EQ(host.wholeHistory, 0);  // no lawsuit shown: nothing
  EXPECT_TRUE(host.anchors.isEmpty());
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1980333-23.2013.8.17.1090"), QStringLiteral("A x B")};
  commands.dispatch(QStringLiteral("todasTramitas"));
  EXPECT_EQ(host.wholeHistory, 1);
  EXPECT_EQ(host.anchors, QStringList{QStringLiteral("andamentos")});

  // A bare number is looked for in the shown lawsuit's court; "7:" names
  // the court. Found: the shown lawsuit goes to the back memory first.
  commands.dispatch(QStringLiteral("localizaChave=PJ.5"));
  commands.dispatch(QStringLiteral("localizaChave= 7:TJ.2 "));
  EXPECT_EQ(host.selected, (QStringList{QStringLiteral("26:PJ.5"), QStringLiteral("7:TJ.2")}));
  EXPECT_EQ(host.back, QStringLiteral("chave:7;26;TJ.1980333-23.2013.8.17.1090"));
  host.back.clear();
  // TJ.2 is not in court 9, and "x" is read as court 0. Neither selects anything nor writes the
  // back memory, which the cleared value proves.
  commands.dispatch(QStringLiteral("localizaChave=9:TJ.2"));  // not in that court
  commands.dispatch(QStringLiteral("localizaChave=x:TJ.2"));  // court 0
  EXPECT_EQ(host.selected.size(), 2);
  EXPECT_TRUE(host.back.isEmpty());

  // back: clears the memory and selects the lawsuit named after the second ";".
  host.back = QStringLiteral("chave:7;26;TJ.1980333-23.2013.8.17.1090");
  // The part after the second ";" is trimmed to "tj.1980333-23.2013.8.17.1090". selectByNumber
  // matches it ignoring case and records it as given, and the memory is emptied.
  commands.dispatch(QStringLiteral("back:chave:7;26; tj.1980333-23.2013.8.17.1090 "));
  EXPECT_TRUE(host.back.isEmpty());
  EXPECT_EQ(host.selected.last(), QStringLiteral("tj.1980333-23.2013.8.17.1090"));
  // An unknown number selects nothing and shows no message.
  commands.dispatch(QStringLiteral("back:chave:1;2;NAO.EXISTE"));
  EXPECT_EQ(host.selected.size(), 3);
  EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(PageCommandsTest, EditTitle)
{
  // With no lawsuit shown, not even the question is asked.
  commands.dispatch(QStringLiteral("editNome"));  // no lawsuit shown: no question
  EXPECT_TRUE(prompt.messages().isEmpty());
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1"), QStringLiteral("Ana x Banco  ")};

  // The stored "Ana x Banco  " and the answer "  Ana x Banco " are equal once both are trimmed, so
  // nothing is written or refreshed. A cancel behaves the same way.
  prompt.answerText(QStringLiteral("  Ana x Banco "));  // the same after trimming
  commands.dispatch(QStringLiteral("editNome"));
  prompt.answerText(std::nullopt);  // cancelled
  commands.dispatch(QStringLiteral("editNome"));
  EXPECT_TRUE(host.titles.isEmpty());
  EXPECT_EQ(host.refreshed, 0);

  // 251 characters is one over the limit of 250. The text is refused with its length in the
  // message and is never shortened.
  prompt.answerText(QString(251, u'x'));  // never cut
  commands.dispatch(QStringLiteral("editNome"));
  EXPECT_TRUE(host.titles.isEmpty());
  EXPECT_TRUE(prompt.saw(QStringLiteral("O título do processo pode ter no máximo 250 caracteres (o informado tem 251).")));

  prompt.clear();
  prompt.answerText(QStringLiteral(" Ana x Banco Itaú "));
  commands.dispatch(QStringLiteral("editNome"));
  ASSERT_EQ(host.titles.size(), 1);
  // setTitle gets the trimmed new title and the origin "Altera Nome Processo <old trimmed> -> <new
  // trimmed>". The only message is the question itself, with no confirmation after it.
  EXPECT_EQ(host.titles.front(),
            QStringLiteral("TJ.1|Ana x Banco Itaú|Altera Nome Processo Ana x Banco -> Ana x Banco Itaú"));
  EXPECT_EQ(host.refreshed, 1);
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages().front().caption, QStringLiteral("Nome do processo"));
  EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Informe o novo titulo do processo"));
}

// A key the court returned: refused when another lawsuit of the court has
// it in any folder (case ignored); otherwise asked, changed, refreshed.
TEST_F(PageCommandsTest, TakeSuggestedKey)
{
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1"), QStringLiteral("A x B")};
  // The key is trimmed and compared ignoring case, so " pj.9 " is refused just like "PJ.9".
  // otherFolderWithKey reports folder 5 for it.
  for (const char* taken : {"trocaChave=PJ.9", "trocaChave= pj.9 "}) {
    SCOPED_TRACE(taken);
    prompt.clear();
    host.logs.clear();
    commands.dispatch(QString::fromUtf8(taken));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().front().kind, QStringLiteral("warning"));
    // The warning's text is split on CR LF. Its second line carries the refusal sentence.
    EXPECT_EQ(prompt.messages().front().text.split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("Não foi possível trocar a chave do processo."));
    ASSERT_EQ(host.logs.size(), 1);
    EXPECT_TRUE(host.logs.front().startsWith(QStringLiteral("PROCESSO DUPLICADO: [Pasta 7] TJ.1 >> [Pasta 5] ")));
  }
  EXPECT_TRUE(host.changes.isEmpty());

  prompt.clear();
  // On No, the question still names the new key, but nothing is changed.
  prompt.answer(core::Prompt::Answer::No);
  commands.dispatch(QStringLiteral("trocaChave=PJ.10"));
  EXPECT_TRUE(host.changes.isEmpty());
  EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Altera a chave de consulta do processo para PJ.10 ?"));

  prompt.answer(core::Prompt::Answer::Yes);
  commands.dispatch(QStringLiteral("trocaChave=PJ.10"));
  EXPECT_EQ(host.changes, QStringList{QStringLiteral("TJ.1 -> PJ.10")});
  EXPECT_EQ(host.refreshed, 1);

  // With changeKey failing, a failure message is shown and refreshed stays at 1 from the earlier
  // success.
  host.changeWorks = false;
  prompt.clear();
  prompt.answer(core::Prompt::Answer::Yes);
  commands.dispatch(QStringLiteral("trocaChave=PJ.11"));
  EXPECT_TRUE(prompt.saw(QStringLiteral("Falha alterando a chave do processo. Operação não realizada.")));
  EXPECT_EQ(host.refreshed, 1);
}

// The phase: written only when it changes, then the page is refreshed and
// the lawsuit's line of "updateFase.plx" replaced or added (Windows-1252,
// CR LF, the rest of the file kept).
// "sugereChave:": the new stored number the dialog gives, refused when
// another lawsuit of the court holds it, nothing when cancelled or unchanged.
TEST_F(PageCommandsTest, SuggestedQueryType)
{
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("01.1"), QStringLiteral("A x B")};
  // Each case gives what the dialog answers, the change record expected (none when nullptr) and
  // whether a duplicate log line is expected.
  const struct {
    const char* name;
    std::optional<QString> answer;
    const char* changed;  // nullptr: no change
    bool refused;
  } cases[] = {
      {"cancelled", std::nullopt, nullptr, false},
      {"the same", QStringLiteral("01.1"), nullptr, false},
      {"taken in folder 5", QStringLiteral("pj.9"), nullptr, true},
      {"free", QStringLiteral("02.1"), "01.1 -> 02.1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.changes.clear();
    host.logs.clear();
    host.refreshed = 0;
    prompt.clear();
    host.typeChangeAnswer = c.answer;
    commands.dispatch(QStringLiteral("sugereChave:01.1"));
    // The dialog is asked with the shown lawsuit, whose key is "01.1".
    EXPECT_EQ(host.typeChangeAsked.last(), QStringLiteral("01.1"));
    EXPECT_EQ(host.changes, c.changed ? QStringList{QString::fromUtf8(c.changed)} : QStringList());
    EXPECT_EQ(host.refreshed, c.changed ? 1 : 0);
    // "pj.9" is refused as in TakeSuggestedKey. The log line keeps the lower case as the dialog
    // returned it.
    EXPECT_EQ(!host.logs.filter(QStringLiteral("PROCESSO DUPLICADO: [Pasta 7] 01.1 >> [Pasta 5] pj.9")).isEmpty(),
              c.refused);
  }
}

// "docsassociados:" opens the shown lawsuit's documents; "intimacaoDoc:"
// the folder of a summons inside them, never another lawsuit's.
TEST_F(PageCommandsTest, DocumentsOfTheShownLawsuit)
{
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1/2020"), QStringLiteral("A x B")};
  commands.dispatch(QStringLiteral("docsassociados:TJ.1/2020"));
  // The path begins with the shown key "TJ.1/2020". The host gets only the subfolder
  // "intimacao\2024", with the key prefix and the file name removed.
  commands.dispatch(QStringLiteral("intimacaoDoc:TJ.1/2020\\intimacao\\2024\\mandado.pdf"));
  // TJ.9 is not the shown lawsuit, so nothing opens. One log line is written and no message is
  // shown.
  commands.dispatch(QStringLiteral("intimacaoDoc:TJ.9\\intimacao\\x.pdf"));
  EXPECT_EQ(host.documents, (QStringList{QStringLiteral("TJ.1/2020|"), QStringLiteral("TJ.1/2020|intimacao\\2024")}));
  EXPECT_EQ(host.logs.filter(QStringLiteral("pasta de documentos de outro processo")).size(), 1);
  EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(PageCommandsTest, PhaseAndThePhaseChangeFile)
{
  const QString file = tmp.filePath(QStringLiteral("updateFase.plx"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two existing lines. The lower-case "tjpe.tj.1" line belongs to the shown lawsuit and must be
    // replaced in place, and the TJSP line kept.
    f.write("TJSP.TJ.9=Recurso,01/02/2024,Ativo\r\ntjpe.tj.1=Instru\xe7\xe3o,,velho\r\n");
  }
  // The fifth and sixth members are the current phase and its date. The date is written to the
  // file as 05/03/2024.
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1"), QStringLiteral("A x B"),
                                        QStringLiteral("Instrução"), QDate(2024, 3, 5)};
  host.phaseAnswer = std::nullopt;  // cancelled
  // Cancelled, then answered with the unchanged phase. Both times the dialog gets the current
  // phase, and nothing is written or refreshed.
  commands.dispatch(QStringLiteral("fase:"));
  host.phaseAnswer = QStringLiteral("Instrução");  // the same
  commands.dispatch(QStringLiteral("fase:"));
  EXPECT_EQ(host.phaseAsked, (QStringList{QStringLiteral("Instrução"), QStringLiteral("Instrução")}));
  EXPECT_TRUE(host.phases.isEmpty());
  EXPECT_EQ(host.refreshed, 0);

  host.phaseAnswer = QStringLiteral("Execução");
  commands.dispatch(QStringLiteral("fase:"));
  EXPECT_EQ(host.phases, QStringList{QStringLiteral("TJ.1|Execução")});
  EXPECT_EQ(host.refreshed, 1);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The old tjpe line is rewritten with the court's short name TJPE, the new phase, the date as
  // dd/MM/yyyy and the two-line situation joined by a space, ending in CR LF.
  EXPECT_EQ(f.readAll(), QByteArray("TJSP.TJ.9=Recurso,01/02/2024,Ativo\r\n"
                                    "TJPE.TJ.1=Execu\xe7\xe3o,05/03/2024,Ativo em execu\xe7\xe3o\r\n"));
  f.close();
  // A snapshot of the file. The next identical answer must leave it unchanged byte for byte,
  // because setPhase already stored Execução in the shown lawsuit.
  const QByteArray before = [&] {
    QFile again(file);
    return again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray();
  }();
  commands.dispatch(QStringLiteral("fase:"));  // Execução again: nothing written
  QFile again(file);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), before);
  EXPECT_EQ(host.phases.size(), 1);
}

// The numeric link commands of the page and of the "Vínculos" menus: the
// lawsuit of the shown folder and court with the tail as number.
TEST_F(PageCommandsTest, LinkCommands)
{
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1"), QStringLiteral("A x B")};
  const QString longKey = QStringLiteral("TJ.") + QString(96, u'7');
  // Menu entry 0 looks up the originating lawsuit with the key passed in, unchanged even at 99
  // characters. It selects the result, TJ.ORIGEM, and shows no message.
  commands.linkMenu(0, longKey);
  EXPECT_EQ(host.linkAsked, QStringList{QStringLiteral("7/26/") + longKey + QStringLiteral(" F")});
  EXPECT_EQ(host.selected, QStringList{QStringLiteral("TJ.ORIGEM")});
  EXPECT_TRUE(prompt.messages().isEmpty());

  // Digit 2 asks for the derived side. linkedLawsuit returns nothing for it, so one message is
  // shown.
  commands.dispatch(QStringLiteral("2TJ.1"));  // no derived lawsuit
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Não foi possível localizar a associação com o originário"));

  // Link mode from the shown folder and court with the command's number.
  commands.linkMenu(1, QStringLiteral("TJ.1 "));
  // "3" starts link mode on the derived side with the shown folder and court and the long key. The
  // menu call's "TJ.1 " was trimmed and started the originating side.
  commands.dispatch(QStringLiteral("3") + longKey);
  EXPECT_EQ(host.linksStarted, (QStringList{QStringLiteral("7/26/TJ.1 F"), QStringLiteral("7/26/") + longKey +
                                                                               QStringLiteral(" P")}));

  // Digits 4 and 5 unlink the originating and derived sides, and each refreshes, so refreshed
  // reaches 2.
  commands.dispatch(QStringLiteral("4TJ.1"));
  commands.dispatch(QStringLiteral("5TJ.1"));
  EXPECT_EQ(host.unlinked, (QStringList{QStringLiteral("TJ.1 F"), QStringLiteral("TJ.1 P")}));
  EXPECT_EQ(host.refreshed, 2);
  prompt.clear();
  // unlink throws for TJ.FALHA; the error's text is shown in a prompt.
  commands.dispatch(QStringLiteral("5TJ.FALHA"));
  EXPECT_TRUE(prompt.saw(QStringLiteral("Falha na retirada do vínculo com processo derivado. MSG: x")));
}

// A related lawsuit registered from the page: told where it is when the
// court has it; otherwise asked, registered (upper case) in the shown
// folder; the page refreshed either way.
TEST_F(PageCommandsTest, RegisterRelated)
{
  host.shown = PageCommandHost::Lawsuit{7, 26, QStringLiteral("TJ.1"), QStringLiteral("A x B")};
  // TJ.2 is already in folder 3 of court 7, so the message names folderName(3), "Pasta 3". The
  // page is still refreshed.
  commands.dispatch(QStringLiteral("cadastraChave=7:TJ.2"));
  EXPECT_TRUE(prompt.saw(QStringLiteral("Processo TJ.2 já existe na pasta Pasta 3")));
  EXPECT_EQ(host.refreshed, 1);

  prompt.clear();
  // No counts as Cancel. The question quotes the number as typed, in lower case.
  prompt.answer(core::Prompt::Answer::No);  // Cancel
  commands.dispatch(QStringLiteral("cadastraChave=pj.77"));
  EXPECT_TRUE(host.registered.isEmpty());
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages().front().caption, QStringLiteral("Cadastramento Automático"));
  EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Clique em OK para cadastrar o processo pj.77"));

  prompt.answer(core::Prompt::Answer::Yes);  // OK
  // Court 12 comes from the prefix and folder 7 from the shown lawsuit, and the number is
  // upper-cased: "7/12/PJ.77". refreshed is 3 because the cancelled attempt also refreshed (1,
  // then 2, then 3).
  commands.dispatch(QStringLiteral("cadastraChave=12:pj.77"));
  EXPECT_EQ(host.registered, QStringList{QStringLiteral("7/12/PJ.77")});
  EXPECT_EQ(host.refreshed, 3);
}

// "Otimizar banco!": only Yes suspends; the count is told.
TEST_F(PageCommandsTest, SuspendOldLawsuits)
{
  // Both No and Cancel leave the lawsuits alone.
  for (const core::Prompt::Answer answer : {core::Prompt::Answer::No, core::Prompt::Answer::Cancel}) {
    prompt.answer(answer);
    commands.dispatch(QStringLiteral("otimizar:"));
  }
  EXPECT_EQ(host.suspensions, 0);
  prompt.clear();
  prompt.answer(core::Prompt::Answer::Yes);
  commands.dispatch(QStringLiteral("otimizar:"));
  EXPECT_EQ(host.suspensions, 1);
  // After Yes, two messages: the question, then the result with the host's count of 4.
  ASSERT_EQ(prompt.messages().size(), 2);
  EXPECT_EQ(prompt.messages().at(0).text,
            QStringLiteral("Essa operação vai suspender os processos sem movimentação há mais de 3 anos. Deseja continuar?"));
  EXPECT_EQ(prompt.messages().at(1).caption, QStringLiteral("Pronto"));
  EXPECT_EQ(prompt.messages().at(1).text, QStringLiteral("4 processos com mais de 3 anos sem movimentação foram suspensos"));
  EXPECT_EQ(host.refreshed, 1);
}

}  // namespace
}  // namespace workspace
