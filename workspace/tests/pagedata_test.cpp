// The lawsuit page from the fixture tables: what the data reader copies out
// of them, the questions for a missing lawsuit and for damaged memos, the
// documents folder rule, the upcoming appointments and the database
// summary.
#include "workspacefixture.h"

#include "workspace/page/databasesummary.h"
#include "workspace/page/lawsuitpage.h"
#include "workspace/page/pagedatareader.h"
#include "workspace/page/upcomingappointments.h"

#include "storage/docsfolder.h"
#include "storage/fieldnames.h"

#include <QDir>

using namespace workspace;
using workspace::test::FixtureSession;

namespace {

// The fixture lawsuit most tests read, because it has rows in every related table: the reader test
// expects 16 movements by default and 51 with showAll, one clipping, one summons and three
// appointments.
const storage::LawsuitId kRich{2, 26, QStringLiteral("PJ.8598935-12.2016.8.17.0990")};

// Each test gets a fresh FixtureSession. The hook counters below start at zero, so each test sees
// only the hook calls it caused.
class PageData : public ::testing::Test {
protected:
  // An ASSERT in SetUp stops the test before its body runs, so no test body works on an unopened
  // session.
  void SetUp() override { ASSERT_TRUE(fx.opened); }

  // Builds a page whose hooks only count their calls, so tests can check which questions led to a
  // tree rebuild, a reselection or a notes edit.
  LawsuitPage page()
  {
    LawsuitPage::Hooks h;
    h.rebuildTree = [this] { ++rebuilds; };
    h.reselectCurrent = [this] { ++reselects; };
    h.editNotes = [this] { ++noteEdits; };
    // A fixed clock of 15/01/2024 12:00 keeps date-dependent page content stable. It matches the
    // `now` the appointments test passes by hand.
    h.clock = [] { return QDateTime(QDate(2024, 1, 15), QTime(12, 0)); };
    return LawsuitPage(fx.dados(), fx.courts, fx.inst.prompt, h);
  }

  // Rewrites one memo field of the lawsuit record in place. A failed ASSERT here returns only from
  // this helper, and the calling test goes on.
  void setMemo(const storage::LawsuitId& id, const char* field, const QString& value)
  {
    storage::DataSet& p = fx.dados().processo();
    // The seek key comes from LawsuitId::indexKey, so the primary key tag is selected before
    // seeking.
    p.selectTag(QStringLiteral("PRIMARYKEY"));
    ASSERT_TRUE(p.seek(id.indexKey()));
    p.edit();
    p.setMemo(field, value);
    ASSERT_TRUE(p.post());
  }

  FixtureSession fx;
  // Incremented by the hooks set in page(): rebuildTree, reselectCurrent and editNotes.
  int rebuilds = 0, reselects = 0, noteEdits = 0;
};

TEST_F(PageData, ReaderCopiesTheLawsuitAndWhatHangsOnIt)
{
  // The reader works straight on the data set and court table, with no page or prompt. It copies
  // the record into a LawsuitPageData.
  PageDataReader reader(fx.dados(), fx.courts);
  PageDataReader::Context ctx;
  std::optional<LawsuitPageData> d = reader.read(kRich, ctx);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->folderName, QStringLiteral("Cível - Ações de Cobrança"));
  EXPECT_EQ(d->courtShortName, QStringLiteral("TJPE"));
  EXPECT_EQ(d->name, QStringLiteral("Banco Itaú Unibanco S.A. x Célia Barbosa Nóbrega"));
  EXPECT_EQ(d->parties[0].title, QStringLiteral("Exequente"));
  EXPECT_EQ(d->parties[1].lawyers, QStringLiteral("Dr. Rômulo Tavares OAB/SP 456789"));
  EXPECT_EQ(d->lastQuery, QDate(2024, 1, 13));
  EXPECT_EQ(d->movements.size(), 16u);  // the first 15 and one more
  EXPECT_FALSE(d->outrosDamaged);
  EXPECT_TRUE(d->outros.contains(QStringLiteral("T_3=Situação")));
  EXPECT_FALSE(d->hasNotes);
  ASSERT_EQ(d->clippings.size(), 1u);
  EXPECT_EQ(d->clippings[0].code, QStringLiteral("492768427"));
  EXPECT_EQ(d->clippings[0].date, QDate(2024, 1, 2));
  ASSERT_EQ(d->summons.size(), 1u);
  EXPECT_TRUE(d->summons[0].decoded);
  EXPECT_EQ(d->summons[0].dateType, QStringLiteral("RECEPCAO"));
  EXPECT_EQ(d->summons[0].when, QDateTime(QDate(2023, 11, 25), QTime(18, 32, 46)));
  EXPECT_TRUE(d->summons[0].text.startsWith(QStringLiteral("Ciência do laudo")));
  EXPECT_EQ(d->appointments.size(), 3u);
  EXPECT_TRUE(d->hasAppointments);
  ASSERT_TRUE(d->client.has_value());
  EXPECT_FALSE(d->client->name.isEmpty());

  // The same reader and context are used again with only showAll changed. This lifts the movement
  // limit from 16 to all 51.
  ctx.showAll = true;
  EXPECT_EQ(reader.read(kRich, ctx)->movements.size(), 51u);

  // Both link directions of the middle lawsuit of the fixture's chain.
  const std::optional<LawsuitPageData> b =
      reader.read({5, 101, QStringLiteral("01.9831097-54.2015.4.05.8300")}, ctx);
  // The middle lawsuit of the fixture chain has a link in each direction, so both flags must be
  // set on one record.
  ASSERT_TRUE(b.has_value());
  EXPECT_TRUE(b->hasDerived);
  EXPECT_TRUE(b->hasOriginating);
}

TEST_F(PageData, MissingLawsuitGivesAnEmptyPageAndOffersARebuild)
{
  LawsuitPage p = page();
  // A real page is built first so that the buffer is not empty. The later checks then show that a
  // failed build clears it.
  ASSERT_TRUE(p.montaPaginaProcesso(kRich, false, false));
  ASSERT_FALSE(p.buffer().isEmpty());
  EXPECT_EQ(p.situation(), QStringLiteral("Em andamento"));

  const storage::LawsuitId missing{2, 26, QStringLiteral("PJ.0000000-00.0000.0.00.0000")};
  // Prompt answers are queued before the call that asks. Here "No" declines the rebuild, so the
  // rebuild hook is not called.
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  EXPECT_FALSE(p.montaPaginaProcesso(missing, false, false));
  EXPECT_TRUE(p.buffer().isEmpty());  // not the page of whatever record was current
  EXPECT_EQ(fx.inst.prompt.messages().back().text, LawsuitPage::kMissingQuestion);
  EXPECT_EQ(rebuilds, 0);
  // With "Yes" the rebuild hook runs once, but the build still fails and the buffer stays empty.
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);
  EXPECT_FALSE(p.montaPaginaProcesso(missing, false, false));
  EXPECT_TRUE(p.buffer().isEmpty());
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(PageData, DamagedMemosAskAndGoOn)
{
  // An Outros memo the page treats as damaged. Its D_1 text is later checked to be missing from
  // the HTML.
  setMemo(kRich, storage::processo::Outros, QStringLiteral("T_1=Classe\r\nD_1=sem cabeçalho\r\n"));
  // An annotation memo whose chave line names another lawsuit, followed by a 200-character line.
  setMemo(kRich, storage::processo::Anotacao,
          QStringLiteral("chave= outro processo&Anotacao\r\n") + QString(200, u'n') + QStringLiteral("\r\n"));
  LawsuitPage p = page();
  // Answers are used in the order the questions come: the Outros question first, then the notes
  // question. The "Yes" leads to one rebuild and one reselection.
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);  // rebuild the tree
  fx.inst.prompt.answer(core::Prompt::Answer::No);   // ignore the annotations
  // Damaged memos do not stop the build. The page is still made after both questions.
  ASSERT_TRUE(p.montaPaginaProcesso(kRich, false, false));
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(reselects, 1);
  EXPECT_TRUE(fx.inst.prompt.saw(LawsuitPage::kDamagedOutrosQuestion));
  EXPECT_TRUE(fx.inst.prompt.saw(LawsuitPage::kDamagedNotesQuestion));
  const QString html = p.html();
  EXPECT_FALSE(html.contains(QStringLiteral("sem cabeçalho")));  // no other-information rows
  // When the notes repair is declined, the page shows an empty annotation block.
  EXPECT_TRUE(html.contains(QStringLiteral("<pre class=\"anotacao\"></pre>")));
  EXPECT_TRUE(html.endsWith(QStringLiteral("</BODY></HTML>")));

  // Second pass: the rebuild is declined and the repair accepted. The editNotes hook runs once,
  // and the returned HTML ends at the notes heading instead of the closing BODY tag.
  fx.inst.prompt.answer(core::Prompt::Answer::No);
  fx.inst.prompt.answer(core::Prompt::Answer::Yes);  // repair the annotations
  ASSERT_TRUE(p.montaPaginaProcesso(kRich, false, false));
  EXPECT_EQ(noteEdits, 1);
  EXPECT_TRUE(p.html().endsWith(QStringLiteral("Anotações</a></TH>")));
}

TEST_F(PageData, EmptyDocumentsFolderIsRemovedAndShowsNoIcon)
{
  // The documents folder path comes from the program directory and the lawsuit key.
  const QString docs = storage::DocsFolder::path(fx.dados().programDir(), kRich.key);
  ASSERT_TRUE(QDir().mkpath(docs));
  LawsuitPage p = page();
  ASSERT_TRUE(p.montaPaginaProcesso(kRich, false, false));
  // Building the page deletes an empty documents folder, and no docsassociados link is written.
  EXPECT_FALSE(QDir(docs).exists());
  EXPECT_FALSE(p.html().contains(QStringLiteral("docsassociados:")));

  // One zero-byte file is enough to keep the folder and bring back the link. Only its presence
  // counts, not its size.
  ASSERT_TRUE(QDir().mkpath(docs));
  QFile f(docs + QStringLiteral("/peticao.pdf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(p.montaPaginaProcesso(kRich, false, false));
  EXPECT_TRUE(p.html().contains(QStringLiteral("href=\"docsassociados:PJ.8598935-12.2016.8.17.0990\"")));
}

TEST_F(PageData, UpcomingAppointmentsFollowHorizonAndPerson)
{
  UpcomingAppointments upcoming(fx.dados(), fx.courts);
  // The same instant as the page clock in page().
  const QDateTime now(QDate(2024, 1, 15), QTime(12, 0));
  // An appointment identifier used only to find its line. The line itself shows the date
  // 18/03/2024 18:00.
  const QString march = QStringLiteral("2024-01-15T07:52:36.187-03:00");
  // A 5-day horizon from 15/01 ends long before March. 70 days reaches 25/03 (16 days left in
  // January, 29 in February, 25 in March), which covers the 18/03 appointment.
  EXPECT_FALSE(upcoming.lines({}, 5, now).join(u'\n').contains(march));
  const QStringList far = upcoming.lines(QStringLiteral("1024"), 70, now);
  // value(0) gives an empty string when nothing matched, so the ASSERT below also catches a
  // missing line.
  const QString line = far.filter(march).value(0);
  ASSERT_FALSE(line.isEmpty());
  EXPECT_TRUE(line.contains(QStringLiteral("class=\"semAtraso\">18/03/2024 18:00</a> - Audiência: Conciliação (CEJUSC)")));
  EXPECT_TRUE(line.contains(QStringLiteral("<a href=\"localizaChave=26:PJ.8598935-12.2016.8.17.0990\"")));
  EXPECT_TRUE(line.endsWith(QStringLiteral("Tribunal de Justiça de Pernambuco")));
  // Ended in November: gone. Started in December, never ended: overdue.
  EXPECT_TRUE(far.filter(QStringLiteral("2023-10-21T18:22:06.228-03:00")).isEmpty());
  EXPECT_TRUE(far.filter(QStringLiteral("2023-11-18T12:52:39.631-03:00")).value(0).contains(
      QStringLiteral("title=\"tarefa pendente\" class=\"comAtraso\">07/12/2023 10:30</a>")));
  // Another person's appointment is left out.
  EXPECT_TRUE(far.filter(QStringLiteral("2024-01-15T07:13:33.755-03:00")).isEmpty());
  // With an empty person argument the other person's appointment is listed again, so the empty
  // argument applies no person filter.
  EXPECT_FALSE(upcoming.lines({}, 70, now).filter(QStringLiteral("2024-01-15T07:13:33.755-03:00")).isEmpty());
  // Dated lines in date order after the pending ones.
  QDateTime last;
  // The loop takes the 16 characters after the first '>', which is the length of a stamp such as
  // "18/03/2024 18:00". Lines where these do not parse are skipped. `last` starts as a null
  // QDateTime, which orders before any valid one.
  for (const QString& l : far) {
    const qsizetype gt = l.indexOf(u'>');
    const QDateTime when = QDateTime::fromString(l.mid(gt + 1, 16), QStringLiteral("dd/MM/yyyy hh:mm"));
    if (!when.isValid())
      continue;
    EXPECT_LE(last, when);
    last = when;
  }
}

TEST_F(PageData, DatabaseSummaryCountsTheLawsuits)
{
  QStringList lines;
  // append adds to the caller's list and does not replace it. The date given is shown in
  // dd/MM/yyyy form in the heading.
  DatabaseSummary(fx.dados()).append(lines, QDate(2024, 1, 15));
  const QString html = lines.join(u'\n');
  EXPECT_TRUE(html.contains(QStringLiteral("Processos no Pleitor em 15/01/2024")));
  EXPECT_TRUE(html.contains(QStringLiteral("Total de processos: 400")));
  // The count of 16 is a link, so the suspended lawsuits can be found from the summary.
  EXPECT_TRUE(html.contains(QStringLiteral("processos suspensos: <a href=\"localiza:12\">16</a>")));
  EXPECT_TRUE(html.contains(QStringLiteral("href=\"localiza:14\">24</a>")));
}

}  // namespace
