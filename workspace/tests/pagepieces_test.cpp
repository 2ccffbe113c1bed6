// The pieces the pages are made of: escaping, the court HTML cleaner, the
// highlighter, the movement memo reader, the other-information pairs and
// the viewer's markup pass.
#include "workspace/page/highlighter.h"
#include "workspace/page/htmlcleaner.h"
#include "workspace/page/htmltext.h"
#include "workspace/page/movementreader.h"
#include "workspace/page/otherinfo.h"
#include "workspace/page/viewermarkup.h"

#include <gtest/gtest.h>

using namespace workspace;

namespace {

TEST(HtmlText, EscapesAndChecksLinks)
{
  // The four HTML-special characters <, >, & and " become entities, and all other text is kept.
  EXPECT_EQ(HtmlText::escape(QStringLiteral("a<b>&\"c\"")), QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot;"));
  // Each case pairs an address with the expected verdict. The address is streamed into the failure
  // message so a failing case can be found.
  struct Case {
    const char* address;
    bool safe;
  } cases[] = {{"https://tj.example.org/x", true}, {"http://a.b", true},         {"mailto:a@b.c", true},
               {"HTTPS://A.B", true},              {"javascript:alert(1)", false}, {"java\tscript:x", false},
               {"fase:", false},                   {"popupRecorte:1", false},      {"//evil.org", false},
               {"data:text/html,x", false},        {"https:", false},             {"", false}};
  // Accepted: http, https and mailto with something after the colon, in any letter case. Refused:
  // script and data schemes, a tab inside the scheme, protocol-relative addresses, the program's
  // own fase: and popupRecorte: schemes, a bare "https:" and the empty string.
  for (const Case& c : cases)
    EXPECT_EQ(HtmlText::isSafeLink(QString::fromLatin1(c.address)), c.safe) << c.address;
}

// The cases together cover tags, attributes, entities and nesting. Tag names are lowercased.
// Unclosed inline tags are closed at the end, stray closing tags are dropped, and misnested closes
// are put in order. Script and style blocks go with their content, even when that content holds
// '<'. Table, image and comment markup go but their text stays.
TEST(HtmlCleaner, KeepsFormattingAndSafeLinksOnly)
{
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Juntada<br>de petição", "Juntada<br>de petição"},
      {"<B>Negrito</B> e <i>itálico", "<b>Negrito</b> e <i>itálico</i>"},
      {"a<script>alert(1)</script>b", "ab"},
      {"a<SCRIPT type=x>if (a<b) x()</SCRIPT>b", "ab"},
      {"<style>body{}</style>texto", "texto"},
      {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=' JavaScript:alert(1)' title=t>x</a>", "<a title=\"t\">x</a>"},
      {"<a href=\"https://tj.example.org/d?a=1&b=2\" onclick=\"x()\">doc</a>",
       "<a href=\"https://tj.example.org/d?a=1&amp;b=2\">doc</a>"},
      {"<a href=\"fase:\">fase</a>", "<a>fase</a>"},
      {"<img src=x onerror=alert(1)>foto", "foto"},
      {"<span class=\"push\" style=\"x\">p</span>", "<span class=\"push\">p</span>"},
      {"<span class=\"a\" onmouseover=\"x\">p</span>", "<span class=\"a\">p</span>"},
      {"<div class=\"x;y\">d</div>", "<div>d</div>"},
      {"<font color=\"red\" face=\"Arial\">f</font>", "<font color=\"red\" face=\"Arial\">f</font>"},
      {"</b>solto</i><u>aberto", "solto<u>aberto</u>"},
      {"<b><i>x</b>y", "<b><i>x</i></b>y"},
      {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
      {"&amp; &nbsp; &#233; &x", "&amp; &nbsp; &#233; &amp;x"},
      {"<!-- comentário -->visível", "visível"},
      {"<table><tr><td>célula</td></tr></table>", "célula"},
      {"fim <b", "fim &lt;b"},
      {"<br/><hr />", "<br><hr>"},
  };
  // Attributes: href is dropped for script or fase: addresses (even with a leading space), event
  // handlers and style are dropped, a class holding ';' is dropped, and font color and face are
  // kept. A bare '&' or '<' in text is escaped, known entities are kept, an unfinished tag at the
  // end becomes text, and br/ and hr / become br and hr.
  for (const Case& c : cases)
    EXPECT_EQ(HtmlCleaner::clean(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Matching ignores case and accents, so "execucao" marks both "Execução" and "EXECUÇÃO". Only text
// between tags is marked, never attribute values or entity names.
TEST(Highlighter, MarksTextNodesOnly)
{
  // The inline style of every highlight. Only the first one is wrapped in the "destaque" anchor as
  // well.
  const QString on = QStringLiteral("<span style=\"background-color: yellow; font-weight: bold;\">");
  const QString first = QStringLiteral("<a name=\"destaque\">") + on;
  struct Case {
    const char* html;
    const char* term;
    QString out;
  } cases[] = {
      {"Execução e EXECUÇÃO", "execucao",
       first + QStringLiteral("Execução</span> e ") + on + QStringLiteral("EXECUÇÃO</span>")},
      {"<a href=\"execucao\">nada</a>", "execucao", QStringLiteral("<a href=\"execucao\">nada</a>")},
      {"<b title=\"prazo\">prazo</b>", "prazo", QStringLiteral("<b title=\"prazo\">") + first + QStringLiteral("prazo</span></b>")},
      {"a&amp;b", "amp", QStringLiteral("a&amp;b")},
      {"texto", "  ", QStringLiteral("texto")},
      {"texto", "", QStringLiteral("texto")},
      {"sem", "outro", QStringLiteral("sem")},
  };
  // A fresh Highlighter for each case, so each case's first match carries the anchor. A blank or
  // whitespace-only term changes nothing.
  for (const Case& c : cases) {
    Highlighter h;
    EXPECT_EQ(h.apply(QString::fromUtf8(c.html), QString::fromUtf8(c.term)), c.out) << c.html;
  }
  // Only the first highlight of the page carries the anchor.
  Highlighter h;
  h.apply(QStringLiteral("um prazo"), QStringLiteral("prazo"));
  EXPECT_TRUE(h.anchored());
  EXPECT_EQ(h.apply(QStringLiteral("outro prazo"), QStringLiteral("prazo")),
            QStringLiteral("outro ") + on + QStringLiteral("prazo</span>"));
}

// Six Dt entries give three movements. An empty Dt_2 continues entry 1 after a br. Entry 4 repeats
// entry 3 and is dropped, entry 5 has empty text and is dropped, and entry 6 is kept. The chave
// and dtAlteracao lines are not entries.
TEST(MovementReader, ReadsEntriesContinuationsAndLimit)
{
  const QString memo = QStringLiteral(
      "chave=    1   7TJ.1   &Tramita\r\n"
      "Dt_1=28/12/2023\r\nHr_1=16:46\r\nTxt_1=Designada audiência\r\n"
      "Dt_2=\r\nTxt_2=continua aqui\r\n"
      "Dt_3=18/12/2023\r\nTxt_3=Juntada\r\n"
      "Dt_4=18/12/2023\r\nTxt_4=Juntada\r\n"
      "Dt_5=17/12/2023\r\nTxt_5=\r\n"
      "Dt_6=16/12/2023\r\nHr_6=08:00\r\nTxt_6=Distribuído\r\n"
      "dtAlteracao=2024-01-09 08:54:00\r\n");
  const std::vector<Movement> all = MovementReader::read(memo);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].date, QStringLiteral("28/12/2023"));
  EXPECT_EQ(all[0].time, QStringLiteral("16:46"));
  EXPECT_EQ(all[0].html, QStringLiteral("Designada audiência<br/>continua aqui"));
  EXPECT_EQ(all[1].html, QStringLiteral("Juntada"));  // the identical fourth is dropped
  EXPECT_TRUE(all[1].time.isEmpty());
  EXPECT_EQ(all[2].html, QStringLiteral("Distribuído"));  // the empty fifth is dropped
  // The second argument caps the result, so 2 of the 3 movements come back.
  EXPECT_EQ(MovementReader::read(memo, 2).size(), 2u);
  // A memo with only its chave line yields no movements.
  EXPECT_TRUE(MovementReader::read(QStringLiteral("chave= x&Tramita\r\n")).empty());
}

// T_ and D_ markers match in either case, and the number after the underscore is optional. A title
// with no D gives an empty value. A D line after a finished pair (D_9) is skipped, and MsgErro and
// meta lines are skipped too. Values are kept as raw HTML.
TEST(OtherInfo, PairsFromMarkerLines)
{
  const auto pairs = OtherInfo::pairs(QStringLiteral(
      "\r\nMsgErro=10/01/2024 10:00:00 --erro\r\nT_1=Classe\r\nD_1=Procedimento <b>Comum</b>\r\nt_2=Situação\r\n"
      "d_2=Em andamento\r\nT_3=Só título\r\nT_Assunto\r\nD_Dano moral\r\nD_9=sem título\r\nmeta={\"DT_1\":\"x\"}\r\n"));
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0], (OtherInfo::Pair{QStringLiteral("Classe"), QStringLiteral("Procedimento <b>Comum</b>")}));
  EXPECT_EQ(pairs[1], (OtherInfo::Pair{QStringLiteral("Situação"), QStringLiteral("Em andamento")}));
  EXPECT_EQ(pairs[2], (OtherInfo::Pair{QStringLiteral("Só título"), QString()}));
  EXPECT_EQ(pairs[3], (OtherInfo::Pair{QStringLiteral("Assunto"), QStringLiteral("Dano moral")}));
}

// Floated divs and boxed tables become plain tables. The header div and the background image go,
// the client link moves into the title band, the error div gets a warning icon, and the hearing
// box gets its own icon.
TEST(ViewerMarkup, TurnsFloatsAndBoxesIntoTables)
{
  const QString built = QStringLiteral(
      "<html><head><style>\nbody { margin: 10px; background-image: url(temas/fundo2018.jpg); background-repeat: no-repeat; "
      "background-position: top left; background-color: #f2f2f2; }\n</style></head><body>\n"
      "<div class=\"header execucao\">\n<div class=\"titulo\"><strong>Nome</strong> <small><a href=\"editNome:\">_<img "
      "src=\"temas/pencil.png\"></a></small></div>\n<div class=\"navbar\">\n"
      "<a href=\"PlxAgenda\"><img src=\"temas/x.png\"></a>\n</div>\n</div>\n"
      "<a title=\"Cliente\" href=\"cliente:Ana\"><img border=\"0\" src=\"temas/partes_chamada.gif\"/> Ana</a>\n"
      "<div class=\"msgErro\" title=\"t\">ERRO msg</div>\n<div class=\"audiencia\">\nPróxima audiência\n</div>\n"
      "<TABLE class=\"tblTramit\" WIDTH=\"100%\" CELLSPACING=\"1\" CELLPADDING=\"2\"><TH width=\"70\">Data</TH>\n"
      "<TR class=\"t1\"><TD class=\"txtTramit\">x</TD></TR>\n</TABLE>\n"
      "Fase: <span class=\"recurso\">&nbsp;</span> <a title=\"fase do processo\" href=\"fase:\">Recurso</a><br/>\n"
      "</BODY></HTML>");
  const QString out = ViewerMarkup::adapt(built);
  EXPECT_FALSE(out.contains(QStringLiteral("class=\"header")));
  EXPECT_FALSE(out.contains(QStringLiteral("fundo2018")));
  // The title band: no "_" before the pencil, the client beside the title.
  EXPECT_TRUE(out.contains(QStringLiteral("<strong>Nome</strong> <small><a href=\"editNome:\"><img src=\"temas/pencil.png\">"
                                          "</a></small></span>&nbsp;&nbsp;<a title=\"Cliente\" href=\"cliente:Ana\">")));
  // The client link is moved, not copied, so it appears only once.
  EXPECT_EQ(out.count(QStringLiteral("cliente:Ana")), 1);
  EXPECT_TRUE(out.contains(QStringLiteral("Ana</a></td><td valign=\"middle\" align=\"right\"")));
  EXPECT_TRUE(out.contains(QStringLiteral("<img src=\"temas/warning.png\"></td><td valign=\"middle\"><i><b>ERRO msg</b></i>")));
  EXPECT_TRUE(out.contains(QStringLiteral("<img src=\"temas/aviso_audiencia.gif\">")));
  // No box around every cell; the stripes and the header set rows apart.
  EXPECT_TRUE(out.contains(QStringLiteral("<TABLE class=\"tblTramit\" WIDTH=\"100%\" CELLPADDING=\"4\" border=\"0\" cellspacing=\"0\">")));
  // Cells of t1 rows get a stripe colour. A header cell outside a row is wrapped in a TR with its
  // own colour and left alignment.
  EXPECT_TRUE(out.contains(QStringLiteral("<TR class=\"t1\"><TD bgcolor=\"#EFEFEF\" class=\"txtTramit\">x</TD></TR>")));
  EXPECT_TRUE(out.contains(QStringLiteral("<TR><TH width=\"70\" bgcolor=\"#D2D2D2\" align=\"left\">Data</TH></TR>")));
  // The phase line is a paragraph of its own, aligned with the tables.
  EXPECT_TRUE(out.contains(QStringLiteral("<p style=\"margin-top: 6px; margin-bottom: 6px;\">Fase: <span class=\"recurso\">")));

  // A second argument loads linked stylesheets. It gets the href exactly as written, backslash
  // included, and the link tag is replaced by an inline style holding the returned text.
  const QString themed = ViewerMarkup::adapt(
      QStringLiteral("<HTML><link rel=\"stylesheet\" type=\"text/css\" href=\"temas\\Sobrio.css\" /><BODY>x"),
      [](const QString& path) { return path == u"temas\\Sobrio.css" ? QStringLiteral("body { color: red; }") : QString(); });
  EXPECT_EQ(themed, QStringLiteral("<HTML><style type=\"text/css\">body { color: red; }</style><BODY>x"));
}

}  // namespace
