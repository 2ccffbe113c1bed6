// The lawsuit page builder on a table of lawsuits, each compared with its
// golden page (workspace/tests/golden/<name>.html; PLEITOR_UPDATE_GOLDEN=1
// rewrites them), plus the properties each case is there to show: the
// 15-row limit and "todas", the hearing and suspended states, appointments
// merged by date and time, escaped text, cleaned court HTML, highlights in
// text only.
#include "workspace/page/historytable.h"
#include "workspace/page/homepagebuilder.h"
#include "workspace/page/lawsuitpagebuilder.h"
#include "workspace/page/pagestyle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace workspace;

namespace {

// A fixed clock keeps the relative parts of each page the same from run to run, so the goldens
// stay stable.
const QDateTime kNow(QDate(2024, 1, 15), QTime(12, 0));

// Dates and times are ASCII and read as Latin-1, while movement HTML can carry accents and is read
// as UTF-8.
Movement mv(const char* date, const char* time, const char* html)
{
  return {QString::fromLatin1(date), QString::fromLatin1(time), QString::fromUtf8(html)};
}

// A lawsuit with every part of the page.
LawsuitPageData full()
{
  LawsuitPageData d;
  d.folderName = QStringLiteral("Trabalhista");
  d.folder = 1;
  d.court = 7;
  d.number = QStringLiteral("TJ.3090839-75.2009.8.26.0011");
  d.courtShortName = QStringLiteral("TJSP");
  d.courtPageUrl = QStringLiteral("https://esaj.example.org/cpopg?processo=3090839&foro=11");
  d.name = QStringLiteral("Supermercados Bompreço S.A. x Célia Assunção Brandão");
  d.phase = QStringLiteral("Execução");
  // Names and lawyers use "\r\n" inside one field to give several lines.
  d.parties[0] = {QStringLiteral("Autor"), QStringLiteral("Supermercados Bompreço S.A.\r\nFilial Recife"),
                  QStringLiteral("Advogados"), QStringLiteral("Dr. Fábio Gusmão OAB/PE 34567\r\nDra. Lúcia Nóbrega OAB/SP 345678")};
  d.parties[1] = {QStringLiteral("Réu"), QStringLiteral("Célia Assunção Brandão"), QString(), QString()};
  d.relator = QStringLiteral("Des. Antônio Carlos");
  d.relatedCode = QStringLiteral("0001234-55.2008.8.26.0011");
  d.nextHearing = QDate(2024, 3, 24);
  d.nextHearingTime = QStringLiteral("14:00");
  d.lastMovement = QDate(2023, 12, 28);
  d.lastQuery = QDate(2024, 1, 10);
  d.lastQueryTime = QStringLiteral("13:07");
  // The outros text is "\r\n"-separated key=value lines: titles T_n paired with texts D_n, plus
  // MsgErro and meta entries.
  d.outros = QStringLiteral("\r\nT_1=Classe\r\nD_1=Procedimento Comum Cível\r\nT_2=Situação\r\nD_2=Em andamento\r\n"
                            "MsgErro=\r\nmeta={\"T_x\":1}\r\n");
  // The second related lawsuit has a one-space name.
  d.related = {{QStringLiteral("Agravo de Instrumento"), QStringLiteral("7:TJ.2001234-10.2010.8.26.0000"), true},
               {QStringLiteral(" "), QStringLiteral("12:NJ.0001-00.2011.5.02.0001"), false}};
  d.hasDerived = true;
  d.hasDocuments = true;
  d.hasAppointments = true;
  d.client = ClientInfo{QStringLiteral("Supermercados Bompreço S.A."), QStringLiteral("juridico@bompreco.example")};
  d.hasNotes = true;
  d.notes = QStringLiteral("\tDocumentos na pasta física nº 123.\r\n\r\nLigar:\tsegunda-feira\r\n");
  const char* texts[] = {"Designada audiência", "Juntada de Petição<br>de Manifestação", "Decorrido prazo",
                         "Expedido Mandado", "Recebido recurso", "Conclusos para despacho", "Distribuído",
                         "Audiência realizada", "Publicado Despacho", "Remetidos à Contadoria",
                         "Recebidos do MP", "Conclusos", "Juntada de AR", "Certidão", "Mero expediente",
                         "Petição inicial"};
  // The sixteen movements run back from 28/12/2023 in steps of three days. Times follow i: i = 0
  // gives "10:30", every i with i % 3 == 1 has no time, and i = 2 gives "12:30".
  for (int i = 0; i < 16; ++i) {
    const QDate day = QDate(2023, 12, 28).addDays(-3 * i);
    d.movements.push_back({day.toString(QStringLiteral("dd/MM/yyyy")), i % 3 == 1 ? QString() : QStringLiteral("1%1:30").arg(i % 10),
                           QString::fromUtf8(texts[i])});
  }
  // A clipping on the day of the first movement: after the movements of that day.
  d.clippings.push_back({QStringLiteral("98765432"), QDate(2023, 12, 28),
                         QStringLiteral("{\"idPublicacao\":98765432,\"textos\":[{\"tipo\":\"CORPO\",\"texto\":\"Processo "
                                        "3090839 - Intimação\\\\nda parte\\nautora. Prazo de 5 dias.\",\"pagina\":\"12\"}]}")});
  // The received summons is a copy of the sent one that changes only its hash, date, type, event,
  // link and documents flag.
  SummonsItem sent;
  sent.hash = QStringLiteral("B009FC3EE6FA7A8ADB23ED79D083545B");
  sent.decoded = true;
  sent.when = QDateTime(QDate(2023, 12, 22), QTime(18, 6, 34));
  sent.dateType = QStringLiteral("EXPEDICAO");
  sent.eventType = QStringLiteral("INTIMACAO");
  sent.text = QStringLiteral("Designada audiência de conciliação");
  sent.hasDocuments = true;
  sent.documentPath = QStringLiteral("2023-12-22\\1_despacho.pdf");
  d.summons.push_back(sent);
  SummonsItem received = sent;
  received.hash = QStringLiteral("D5D5E6FD27E7D8F7F21848F97500B569");
  received.when = QDateTime(QDate(2023, 12, 25), QTime(9, 0));
  received.dateType = QStringLiteral("RECEPCAO");
  received.eventType = QStringLiteral("CITACAO");
  received.link = QStringLiteral("https://example.org/intimacao/700100");
  received.hasDocuments = false;
  d.summons.push_back(received);
  // Appointments: one between two movements of the same day by its time,
  // one concluded long ago, one overdue without a date.
  d.appointments.push_back({QStringLiteral("2023-12-01T08:01:59.849-03:00"), QDate(2023, 12, 28), QStringLiteral("15:00"),
                            QStringLiteral("Preparar recurso"), QDate()});
  d.appointments.push_back({QStringLiteral("2023-11-02T10:00:00.000-03:00"), QDate(2023, 11, 10), QStringLiteral("09:00"),
                            QStringLiteral("Reunião com cliente"), QDate(2023, 11, 10)});
  d.appointments.push_back({QStringLiteral("2023-10-02T10:00:00.000-03:00"), QDate(), QString(),
                            QStringLiteral("Pegar cópias"), QDate()});
  return d;
}

// There is one movement per day back from 30/06/2023, with no times, numbered from 1. The lawsuit
// key "TJ.123" is what later shows as "TJ" and "123".
LawsuitPageData withMovements(int count)
{
  LawsuitPageData d;
  d.folderName = QStringLiteral("Família");
  d.folder = 3;
  d.court = 26;
  d.number = QStringLiteral("TJ.123");
  d.courtShortName = QStringLiteral("TJPE");
  d.lastMovement = QDate(2023, 6, 30);
  for (int i = 0; i < count; ++i)
    d.movements.push_back({QDate(2023, 6, 30).addDays(-i).toString(QStringLiteral("dd/MM/yyyy")), QString(),
                           QStringLiteral("Movimento %1").arg(i + 1)});
  return d;
}

// Suspended, with a next hearing, never queried, failed: both boxes and the suggestion.
LawsuitPageData suspendedWithHearing()
{
  LawsuitPageData d = withMovements(2);
  d.suspended = true;
  d.nextHearing = QDate(2024, 2, 20);
  // The stored time carries seconds, and the page shows it as "09:30 ".
  d.nextHearingTime = QStringLiteral("09:30:00");
  d.error = QStringLiteral("ERRO_SITE");
  d.errorMessage = QStringLiteral("Site do tribunal fora do ar ou em manutenção");
  d.errorTime = QDateTime(QDate(2024, 1, 7), QTime(9, 37, 8));
  // The page offers this number in its trocaChave link.
  d.internetNumber = QStringLiteral("TJ.0000123-45.2020.8.17.0001");
  return d;
}

// Text from the tables and the courts that tries to get into the page.
LawsuitPageData hostile()
{
  LawsuitPageData d = withMovements(0);
  d.name = QStringLiteral("<script>alert('nome')</script> & Cia \"Ltda\"");
  d.phase = QStringLiteral("Recurso\"><script>x()</script>");
  d.parties[0] = {QStringLiteral("Autor<b>"), QStringLiteral("Fulano <img src=x onerror=alert(1)>"), QString(), QString()};
  d.error = QStringLiteral("ERRO");
  d.errorMessage = QStringLiteral("<a href=\"fase:\">clique</a>");
  // The court field mixes a script in a title, an onclick handler and a link whose query string
  // holds a bare "&".
  d.outros = QStringLiteral("\r\nT_1=Juiz<script>bad()</script>\r\nD_1=<span onclick=\"steal()\" class=\"x\">Dr. X</span>"
                            "<a href=\"https://tj.example.org/a?b=1&c=2\">site</a>\r\n");
  d.movements = {
      mv("10/01/2024", "10:00", "Juntada <script>document.location='http://evil'</script>de petição"),
      mv("09/01/2024", "", "<a href=\"javascript:alert(1)\">Veja</a> e <a href=\"https://tj.example.org/doc/1\">Juntada</a>"),
      mv("08/01/2024", "", "<a href=\"fase:\">muda fase</a> <iframe src=\"x\"></iframe><b>negrito"),
      mv("07/01/2024", "", "<span class=\"push\">Movimento push</span>"),
  };
  // The appointment's first field tries to close an attribute and open a fase: link.
  d.appointments.push_back({QStringLiteral("x\"><a href=\"fase:"), QDate(2024, 1, 20), QStringLiteral("10:00"),
                            QStringLiteral("<img src=x onerror=alert(2)>Audiência"), QDate()});
  // The client's address is a javascript: URL.
  d.client = ClientInfo{QStringLiteral("Ana <i>\"</i>"), QStringLiteral("javascript:alert(3)")};
  d.hasNotes = true;
  d.notes = QStringLiteral("<a href=\"fase:\">nota</a>\r\n");
  return d;
}

// A search for "execucao" in movement texts.
LawsuitPageData searched()
{
  // The search term has no accents, yet it must match "Execução", "execução" and "EXECUÇÃO". The
  // third movement has no match.
  LawsuitPageData d = withMovements(0);
  d.movements = {
      mv("10/01/2024", "", "Início da Execução de sentença; execução provisória"),
      mv("09/01/2024", "", "<a href=\"https://tj.example.org/execucao\">EXECUÇÃO fiscal</a> apensada"),
      mv("08/01/2024", "", "Nada a ver"),
  };
  return d;
}

// The name is both the golden file's name and the key the property tests use to find a case. data
// builds fresh input on each call, and options adjusts PageOptions after now is set.
struct GoldenCase {
  const char* name;
  std::function<LawsuitPageData()> data;
  std::function<void(PageOptions&)> options;
};

// Goldens hold the built-in head as one marker line, so they show what
// differs from page to page.
const QString kHeadMarker = QStringLiteral("<!-- skeleton: PageStyle::skeleton() -->");

// html is taken by value, so every copy of the skeleton is replaced in the local copy.
QString withMarker(QString html) { return html.replace(PageStyle::skeleton(), kHeadMarker); }

// PLEITOR_SOURCE_DIR is joined to the literal at compile time, so goldens are read from the source
// tree, not from the build directory.
QString golden(const QString& name) { return QStringLiteral(PLEITOR_SOURCE_DIR "/workspace/tests/golden/") + name + QStringLiteral(".html"); }

// A missing golden reads as an empty string, so the comparison fails and shows the whole page.
QString readGolden(const QString& name)
{
  QFile f(golden(name));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(f.readAll());
}

// ASSERT here leaves only writeGolden. The test goes on, and the following comparison reports the
// mismatch.
void writeGolden(const QString& name, const QString& html)
{
  QFile f(golden(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(html.toUtf8());
}

const std::vector<GoldenCase>& cases()
{
  // The list is built once and returned by reference, so the find_if calls below search the same
  // vector.
  static const std::vector<GoldenCase> all{
      {"full", full, [](PageOptions&) {}},
      {"full-todas", full, [](PageOptions& o) { o.showAll = true; }},
      {"exactly-15", [] { return withMovements(15); }, [](PageOptions&) {}},
      {"suspended-hearing", suspendedWithHearing, [](PageOptions&) {}},
      {"hostile", hostile, [](PageOptions&) {}},
      {"searched", searched, [](PageOptions& o) { PageOptions::Search s;
         s.text = QStringLiteral("execucao");
         o.historySearch = s; }},
      {"theme", [] { return withMovements(1); }, [](PageOptions& o) { o.theme = QStringLiteral("Sobrio"); }},
  };
  return all;
}

BuiltPage buildCase(const GoldenCase& c)
{
  PageOptions o;
  o.now = kNow;
  // The case's options run after now is set, so a case may change now as well.
  c.options(o);
  return LawsuitPageBuilder::build(c.data(), o);
}

TEST(PageBuilder, PagesMatchTheirGoldens)
{
  // With the variable set, each page is written and then read back, so the comparison passes and
  // the run only refreshes the files.
  const bool update = qEnvironmentVariableIsSet("PLEITOR_UPDATE_GOLDEN");
  for (const GoldenCase& c : cases()) {
    const QString name = QString::fromLatin1(c.name);
    // A newline is added so that the stored files end with one.
    const QString html = withMarker(buildCase(c).html()) + u'\n';
    if (update)
      writeGolden(name, html);
    // Both sides are compared as std::string so that gtest prints the differing text.
    EXPECT_EQ(html.toStdString(), readGolden(name).toStdString()) << "golden " << c.name;
  }
}

// This counts occurrences that do not overlap and narrows Qt's size type to int for EXPECT_EQ.
int count(const QString& html, const QString& part) { return int(html.count(part)); }

TEST(PageBuilder, HistoryShowsFifteenRowsAndTheTodasIconOnlyWhenRowsWereLeftOut)
{
  struct Case {
    const char* name;
    int rows;
    bool icon;
  } expected[] = {{"full", 15, true}, {"full-todas", 22, false}, {"exactly-15", 15, false}};
  for (const Case& e : expected) {
    const auto& c = *std::find_if(cases().begin(), cases().end(),
                                  [&](const GoldenCase& g) { return QLatin1String(g.name) == QLatin1String(e.name); });
    const QString html = buildCase(c).html();
    // History rows are counted by the start of their row tag with a class beginning with "t".
    EXPECT_EQ(count(html, QStringLiteral("<TR class=\"t")), e.rows) << e.name;
    EXPECT_EQ(html.contains(QStringLiteral("href=\"todasTramitas\"")), e.icon) << e.name;
  }
}

TEST(PageBuilder, ItemsAreMergedByDateAndTime)
{
  PageOptions o;
  o.now = kNow;
  o.showAll = true;
  const std::vector<HistoryTable::Entry> entries = HistoryTable::merge(full(), kNow);
  std::vector<QString> whens;
  for (const auto& e : entries)
    whens.push_back(e.when);
  // 28/12: the movement at 10:30, the appointment at 15:00 before it, the
  // clipping (date only) after it.
  ASSERT_GE(whens.size(), 4u);
  EXPECT_EQ(whens[0], QStringLiteral("28/12/2023 15:00"));
  EXPECT_EQ(whens[1], QStringLiteral("28/12/2023 10:30"));
  EXPECT_EQ(whens[2], QStringLiteral("28/12/2023"));
  EXPECT_TRUE(entries[2].html.contains(QStringLiteral("popupRecorte:98765432")));
  // The fourth entry is the received summons of 25/12, shown with seconds. The movement of that
  // day, built with i = 1, has no time.
  EXPECT_EQ(whens[3], QStringLiteral("25/12/2023 09:00:00"));
  // Newest first all the way; the undated appointment last.
  for (size_t i = 1; i + 1 < entries.size(); ++i)
    EXPECT_GE(HistoryTable::parseWhen(whens[i - 1]), HistoryTable::parseWhen(whens[i])) << i;
  EXPECT_TRUE(entries.back().html.contains(QStringLiteral("Pegar cópias")));
  EXPECT_TRUE(entries.back().html.contains(QStringLiteral("Tarefa Pendente")));
  // The clipping excerpt loses its escaped line ends.
  EXPECT_TRUE(entries[2].html.contains(QStringLiteral("Intimação da parte autora")));
}

TEST(PageBuilder, StatesShowTheirBoxes)
{
  const auto& c = *std::find_if(cases().begin(), cases().end(),
                                [](const GoldenCase& g) { return QLatin1String(g.name) == QLatin1String("suspended-hearing"); });
  const QString html = buildCase(c).html();
  EXPECT_TRUE(html.contains(QStringLiteral("<FONT COLOR=\"#FF0000\" >Suspensa</FONT>")));
  EXPECT_TRUE(html.contains(QStringLiteral("Próxima audiência marcada para <FONT COLOR=\"#FF0000\">20/02/2024</FONT> às <FONT COLOR=\"#FF0000\">09:30 </FONT>")));
  // The code nobody knows ("ERRO_SITE") gives way to the message.
  EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"msgErro\" title=\"07/01/2024 09:37:08\">Site do tribunal")));
  // The suggestion links carry the stored key and the internet number.
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"sugereChave:TJ.123\"")));
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"trocaChave=TJ.0000123-45.2020.8.17.0001\"")));
  EXPECT_TRUE(html.contains(QStringLiteral("<strong>TJPE TJ 123</strong>")));  // query type and bare number
  EXPECT_TRUE(html.contains(QStringLiteral("Este processo ainda não foi atualizado")));
}

TEST(PageBuilder, StoredTextCannotInjectMarkupOrCommandLinks)
{
  const auto& c = *std::find_if(cases().begin(), cases().end(),
                                [](const GoldenCase& g) { return QLatin1String(g.name) == QLatin1String("hostile"); });
  const QString html = buildCase(c).html();
  EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
  EXPECT_FALSE(html.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
  EXPECT_FALSE(html.contains(QStringLiteral("<iframe"), Qt::CaseInsensitive));
  EXPECT_FALSE(html.contains(QStringLiteral("<img src=x")));
  EXPECT_FALSE(html.contains(QStringLiteral("onclick")));
  // The only "fase:" link is the page's own phase link.
  EXPECT_EQ(count(html, QStringLiteral("href=\"fase:\"")), 1);
  // Ampersand, angle brackets and double quotes are escaped in the name; the apostrophe is left as
  // it is.
  EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert('nome')&lt;/script&gt; &amp; Cia &quot;Ltda&quot;")));
  // Court HTML keeps its formatting and safe links, and closes what it opened.
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://tj.example.org/doc/1\">Juntada</a>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<b>negrito</b>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"x\">Dr. X</span>")));
  // The bare "&" in the link's query string comes out as "&amp;".
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://tj.example.org/a?b=1&amp;c=2\">site</a>")));
  // The movement wrapped in a "push" span is expected to bring the push icon image.
  EXPECT_TRUE(html.contains(QStringLiteral("src=\"temas/icon-push.png\"")));
}

TEST(PageBuilder, HighlightMarksTextOnlyAndAnchorsTheFirst)
{
  const auto& c = *std::find_if(cases().begin(), cases().end(),
                                [](const GoldenCase& g) { return QLatin1String(g.name) == QLatin1String("searched"); });
  const BuiltPage page = buildCase(c);
  const QString html = page.html();
  EXPECT_TRUE(page.highlighted);
  // Only the first match gets the "destaque" anchor, so the page can scroll to it.
  EXPECT_EQ(count(html, QStringLiteral("<a name=\"destaque\">")), 1);
  const QString span = QStringLiteral("<span style=\"background-color: yellow; font-weight: bold;\">");
  EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"destaque\">") + span + QStringLiteral("Execução</span>")));
  EXPECT_TRUE(html.contains(span + QStringLiteral("execução</span> provisória")));
  EXPECT_TRUE(html.contains(span + QStringLiteral("EXECUÇÃO</span> fiscal")));
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://tj.example.org/execucao\"")));  // attribute untouched
  // There are three matches in text; the "execucao" inside the href is not counted.
  EXPECT_EQ(count(html, span), 3);
}

// The expected block shows how tabs, empty lines and "&" come out in the notes.
TEST(PageBuilder, AnnotationTabsAndEmptyLines)
{
  PageOptions o;
  o.now = kNow;
  LawsuitPageData d = withMovements(0);
  d.hasNotes = true;
  d.notes = QStringLiteral("\tA\r\n\r\n1234567\tB\r\nx&y\r\n");
  const QString html = LawsuitPageBuilder::build(d, o).html();
  // A leading tab became seven spaces, and the tab after seven characters became eight. The empty
  // line became "&nbsp;", the final "\r\n" was dropped and "&" was escaped.
  EXPECT_TRUE(html.contains(QStringLiteral("<pre class=\"anotacao\">       A\r\n&nbsp;\r\n1234567        B\r\nx&amp;y</pre>")));
  d.notesDamaged = true;
  // With the notes marked damaged and stopBeforeNotes set, the page ends right after the notes
  // heading.
  o.stopBeforeNotes = true;
  const QString stopped = LawsuitPageBuilder::build(d, o).html();
  EXPECT_TRUE(stopped.endsWith(QStringLiteral("<a name=\"anotacao\">Anotações</a></TH>")));
  // Without notes, even the notes table is not started.
  d.hasNotes = false;
  EXPECT_FALSE(LawsuitPageBuilder::build(d, o).html().contains(QStringLiteral("<TABLE class=\"tblAnotacao\"")));
}

TEST(PageBuilder, LongNamesAreSmallAndKeysSplitAtTheirFirstDot)
{
  PageOptions o;
  o.now = kNow;
  LawsuitPageData d = withMovements(0);
  // Fifty-one characters switch the name to small text; fifty do not.
  d.name = QString(51, u'N');
  EXPECT_TRUE(LawsuitPageBuilder::build(d, o).html().contains(QStringLiteral("<strong><small>") + QString(51, u'N')));
  d.name = QString(50, u'N');
  EXPECT_FALSE(LawsuitPageBuilder::build(d, o).html().contains(QStringLiteral("<strong><small>")));
  EXPECT_EQ(LawsuitPageBuilder::queryType(QStringLiteral("TJ.123")), QStringLiteral("TJ"));
  EXPECT_EQ(LawsuitPageBuilder::bareNumber(QStringLiteral("TJ.123")), QStringLiteral("123"));
  EXPECT_EQ(LawsuitPageBuilder::bareNumber(QStringLiteral("01.1.2.3")), QStringLiteral("1.2.3"));
}

TEST(HomePage, ShowsNoticesRemindersAndAppointments)
{
  HomePageData h;
  h.newVersionUrl = QStringLiteral("https://www.example.org/Pleitor-4.3.exe");
  // The notice keeps its bold tag, and its script is removed.
  h.notice = QStringLiteral("Manutenção <b>domingo</b><script>x()</script>");
  h.unlinkedClippings = 3;
  h.summonsOverdue = true;
  h.person = QStringLiteral("Maria");
  h.appointments = {QStringLiteral("<a href=\"PlxAgenda:1\" class=\"semAtraso\">16/01/2024 10:00</a> - Audiência")};
  const QString html = HomePageBuilder::build(h).join(u'\n');
  EXPECT_TRUE(html.contains(QStringLiteral("Existe uma versão mais nova do Pleitor: <a href=\"https://www.example.org/Pleitor-4.3.exe\">")));
  EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"aviso\">Manutenção <b>domingo</b></div>")));
  // The count of unlinked clippings appears in the link text after "&nbsp;".
  EXPECT_TRUE(html.contains(QStringLiteral("&nbsp;3</a> Publicações sem vínculo")));
  EXPECT_TRUE(html.contains(QStringLiteral("Há mais de 8 dias")));
  // The person's name goes into both the filter link and its caption.
  EXPECT_TRUE(html.contains(QStringLiteral("Compromissos para os próximos 5 dias.&nbsp; <small><a href=\"filtroAgendaPara:Maria\">filtro: Maria</a>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<li><a href=\"PlxAgenda:1\"")));

  HomePageData empty;
  // A javascript: URL gives no new-version line at all.
  empty.newVersionUrl = QStringLiteral("javascript:alert(1)");
  const QString none = HomePageBuilder::build(empty).join(u'\n');
  EXPECT_FALSE(none.contains(QStringLiteral("versão mais nova")));
  EXPECT_FALSE(none.contains(QStringLiteral("<div class=\"aviso\">")));
  EXPECT_TRUE(none.contains(QStringLiteral("Nenhum compromisso para os próximos 5 dias.&nbsp; <small><a href=\"filtroAgendaPara:\">filtro: [Todos]</a>")));
}

}  // namespace
