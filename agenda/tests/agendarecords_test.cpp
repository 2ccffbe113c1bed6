// The agenda's data operations on a copy of an existing installation: summons
// tasks made once per lawsuit and start, the automatic hearing entry kept in
// step with the lawsuit's next hearing, and identities that never collide.
#include "clockedinstallation.h"

#include "agenda/agendarecords.h"
#include "storage/fieldnames.h"

#include "core/keys.h"

#include <QSet>

using agenda::AgendaRecords;
using storage::DataSet;
using storage::TmodDados;

namespace {

// The session's fixed now; its milliseconds (.123) appear in every stamp the tests make, and the
// clock never advances within a test.
const QDateTime kNow(QDate(2024, 1, 15), QTime(10, 0, 0, 123));

// A lawsuit given by folder, court and key, the three parts of its index key.
struct Lawsuit {
  int folder;
  int court;
  QString key;
};

// A lawsuit of the installation with a hearing entry ("Audiência: Conciliação"
// on 21/03/2024 10:30) and one without any.
const Lawsuit kWithHearing{3, 26, QStringLiteral("NJ.6130221-96.2012.8.17.0810")};
// Has no appointment entries in the copied data, so inserts against it start from nothing.
const Lawsuit kWithout{2, 26, QStringLiteral("PJ.4494018-54.2009.8.17.0990")};

// gtest builds a new fixture per test, and SetUp copies the installation again, so writes in one
// test never reach another.
class AgendaOnInstallation : public storage::test::ClockedInstallation {
protected:
  AgendaOnInstallation() : ClockedInstallation(kNow) {}

  DataSet& a() { return d().agenda(); }

  // Record numbers of the lawsuit's entries with origin mark `mark`.
  std::vector<uint32_t> entries(const Lawsuit& l, const QString& mark)
  {
    // The mark follows the lawsuit's index key, so the lookup keeps only entries of that origin:
    // "*" for hearings, "I" for summons.
    return a().recordsWithKey(QStringLiteral("IXPROCESSO"), core::lawsuitIndexKey(l.folder, l.court, l.key) + mark);
  }
  // Positions AGENDA on the lawsuit's single entry with `mark`.
  void goTo(const Lawsuit& l, const QString& mark)
  {
    const auto rows = entries(l, mark);
    // A fatal assertion in a helper returns only from the helper; the calling test goes on with
    // the failure already recorded.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(a().go(rows.front()));
  }
  int logCount(const QString& part)
  {
    int n = 0;
    // Counts lines that contain part, so the expected text may be just a piece of a longer log
    // line.
    for (const QString& line : inst.logLines())
      n += line.contains(part) ? 1 : 0;
    return n;
  }
};

TEST_F(AgendaOnInstallation, SummonsTaskIsMadeOncePerLawsuitAndStart)
{
  AgendaRecords agenda(d());
  const QDateTime start(QDate(2024, 1, 20), QTime(9, 15));
  const QDateTime end(QDate(2024, 1, 22), QTime(18, 0));
  const QString text = QStringLiteral("INTIMAÇÃO (TRTSP) PUBLICACAO em 19/01/2024\r\nPrazo para manifestação");
  ASSERT_TRUE(agenda.insereCompromisso(text, kWithout.folder, kWithout.key, kWithout.court, end, start));
  // insereCompromisso looked up on IXDATA but restores PRIMARYKEY on the way out.
  EXPECT_EQ(a().selectedTag(), QStringLiteral("PRIMARYKEY"));

  goTo(kWithout, QStringLiteral("I"));
  EXPECT_EQ(a().date(storage::agenda::Data), start.date());
  EXPECT_EQ(a().text(storage::agenda::Hora), QStringLiteral("09:15"));
  EXPECT_EQ(a().text(storage::agenda::Compromiss), text);
  EXPECT_EQ(a().text(storage::agenda::ChaveProc), kWithout.key);
  EXPECT_EQ(a().date(storage::agenda::DtConcluso), end.date());
  EXPECT_EQ(a().text(storage::agenda::HrConcluso), QStringLiteral("18:00"));
  // This is the first write at the fixed clock, so the stamp carries its exact time with no
  // millisecond added; the test pins the length at 29 characters.
  EXPECT_TRUE(a().text(storage::agenda::DtCriacao).startsWith(QStringLiteral("2024-01-15T10:00:00.123")));
  EXPECT_EQ(a().text(storage::agenda::DtCriacao).size(), 29);

  // The same lawsuit and start again: only the log line.
  EXPECT_FALSE(agenda.insereCompromisso(QStringLiteral("outro"), kWithout.folder, kWithout.key, kWithout.court,
                                        QDateTime(), start));
  // Different text and no end made no difference: the IXDATA key holds only start and lawsuit, so
  // the count stays one.
  EXPECT_EQ(entries(kWithout, QStringLiteral("I")).size(), 1u);
  // The expected line has no space between "processo" and the key, matching how insereCompromisso
  // joins them.
  EXPECT_EQ(logCount(QStringLiteral("já existe compromisso nessa data 20/01/2024 09:15:00 para o processo") +
                     kWithout.key),
            1);
  EXPECT_EQ(a().selectedTag(), QStringLiteral("PRIMARYKEY"));

  // Another start of the same lawsuit is another task; no end leaves the
  // conclusion empty.
  ASSERT_TRUE(agenda.insereCompromisso(text, kWithout.folder, kWithout.key, kWithout.court, QDateTime(),
                                       start.addDays(1)));
  // The next day changes the yyyyMMdd part of the IXDATA key, so this task is appended.
  EXPECT_EQ(entries(kWithout, QStringLiteral("I")).size(), 2u);
}

TEST_F(AgendaOnInstallation, IdentitiesMadeInABurstStayDistinct)
{
  // The clock does not move: every stamp must still be new.
  AgendaRecords agenda(d());
  // Five hearings at the same fixed now: newStamp must move each stamp past the ones already
  // written, one millisecond at a time.
  QSet<QString> stamps;
  for (int i = 0; i < 5; ++i) {
    const QString key = QStringLiteral("TJ.000000%1-00.2024.8.26.0100").arg(i);
    // Each key is new, so every call takes the insert path and asks newStamp for an identity.
    agenda.atualizaAudienciaAgenda(2, 7, key, QStringLiteral("10/02/2024"), QStringLiteral("14:00"),
                                   QStringLiteral("Una"), false);
    goTo({2, 7, key}, QStringLiteral("*"));
    stamps.insert(a().text(storage::agenda::DtCriacao));
  }
  EXPECT_EQ(stamps.size(), 5);
  for (const QString& s : stamps)
    EXPECT_EQ(s.size(), 29) << s.toStdString();
}

TEST_F(AgendaOnInstallation, NewHearingEntryCarriesTheLawsuitAndItsTimes)
{
  AgendaRecords agenda(d());
  // Lower-case key, time with the old trailing ":".
  agenda.atualizaAudienciaAgenda(kWithout.folder, kWithout.court, kWithout.key.toLower(),
                                 QStringLiteral("05/03/2024"), QStringLiteral("14:30:"),
                                 QStringLiteral("Instrução - 2ª Vara"), false);
  // The hearing path has no tag restorer, so the IXPROCESSO lookup is what remains selected.
  EXPECT_EQ(a().selectedTag(), QStringLiteral("IXPROCESSO"));
  goTo(kWithout, QStringLiteral("*"));
  EXPECT_EQ(a().date(storage::agenda::Data), QDate(2024, 3, 5));
  EXPECT_EQ(a().text(storage::agenda::Hora), QStringLiteral("14:30"));
  EXPECT_EQ(a().date(storage::agenda::DtConcluso), QDate(2024, 3, 5));
  EXPECT_EQ(a().text(storage::agenda::HrConcluso), QStringLiteral("14:30"));
  // A lower-case key was passed, but the stored key matches the constant, which is already
  // upper-case, because writeHearing stores it through indexUpper; goTo found exactly one entry
  // for it.
  EXPECT_EQ(a().text(storage::agenda::ChaveProc), kWithout.key);
  EXPECT_EQ(a().text(storage::agenda::Compromiss), QStringLiteral("Audiência: Instrução - 2ª Vara"));
  EXPECT_EQ(a().text(storage::agenda::Automatico), QStringLiteral("*"));
  EXPECT_EQ(a().text(storage::agenda::DtCriacao).size(), 29);
  // The log keeps the caller's lower-case key and shows the time with its trailing colon already
  // dropped.
  EXPECT_EQ(logCount(QStringLiteral("Insere Audiência: 05/03/2024 14:30 ") + kWithout.key.toLower() +
                     QStringLiteral(" - Instrução - 2ª Vara")),
            1);

  // Without a text the entry names the lawsuit.
  agenda.atualizaAudienciaAgenda(kWithout.folder, kWithout.court, kWithout.key, QStringLiteral("06/03/2024"),
                                 QStringLiteral("09:00"), QString(), false);
  // The same single entry, edited in place: an empty text never counts as unchanged, so the entry
  // is rewritten with the lawsuit's name.
  goTo(kWithout, QStringLiteral("*"));
  EXPECT_EQ(a().text(storage::agenda::Compromiss), QStringLiteral("Audiência do processo ") + kWithout.key);
}

TEST_F(AgendaOnInstallation, ExistingHearingEntryIsKeptChangedOrCleared)
{
  AgendaRecords agenda(d());
  // Positions on the existing hearing entry and records its identity, which every later write must
  // keep.
  goTo(kWithHearing, QStringLiteral("*"));
  const QString identity = a().text(storage::agenda::DtCriacao);
  // Mark it as synchronised: a write must clear the mark, no write keeps it.
  a().edit();
  a().setText(storage::agenda::Sync, QStringLiteral("S"));
  a().setText(storage::agenda::De, QStringLiteral("1021"));
  ASSERT_TRUE(a().post());

  struct Step {
    const char* what;
    QString date, time, text;
    bool clear;
    int entries;           // "*" entries afterwards
    QString compromiss;    // when one is left
    QString hour;
    QString sync;
  };
  // The steps run in order on the same entry, each starting from what the previous one left.
  const Step steps[] = {
      {"same hearing reported again writes nothing", QStringLiteral("21/03/2024"), QStringLiteral("10:30"),
       QStringLiteral("Conciliação"), false, 1, QStringLiteral("Audiência: Conciliação"), QStringLiteral("10:30"),
       QStringLiteral("S")},
      {"blank date without the clear flag leaves the entry", QString(), QString(), QString(), false, 1,
       QStringLiteral("Audiência: Conciliação"), QStringLiteral("10:30"), QStringLiteral("S")},
      {"a new time is written and the sync mark cleared", QStringLiteral("21/03/2024"), QStringLiteral("11:00"),
       QStringLiteral("Conciliação"), false, 1, QStringLiteral("Audiência: Conciliação"), QStringLiteral("11:00"),
       QString()},
      {"an unconfirmed hearing keeps date and time, new text", QStringLiteral("21/03/2024"),
       QStringLiteral("11:00"), QStringLiteral("NÃO CONFIRMADA (!)"), false, 1,
       QStringLiteral("Audiência: NÃO CONFIRMADA (!)"), QStringLiteral("11:00"), QString()},
      {"blank date with the clear flag deletes the entry", QString(), QString(), QString(), true, 0, QString(),
       QString(), QString()},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    agenda.atualizaAudienciaAgenda(kWithHearing.folder, kWithHearing.court, kWithHearing.key, s.date, s.time,
                                   s.text, s.clear);
    const auto rows = entries(kWithHearing, QStringLiteral("*"));
    ASSERT_EQ(int(rows.size()), s.entries);
    if (s.entries == 0)
      continue;
    ASSERT_TRUE(a().go(rows.front()));
    // writeHearing stamps only an entry that lacks DTCRIACAO, so the identity read before the
    // steps survives the rewrites.
    EXPECT_EQ(a().text(storage::agenda::DtCriacao), identity);
    EXPECT_EQ(a().text(storage::agenda::Compromiss), s.compromiss);
    EXPECT_EQ(a().text(storage::agenda::Hora), s.hour);
    EXPECT_EQ(a().text(storage::agenda::HrConcluso), s.hour);
    EXPECT_EQ(a().text(storage::agenda::Sync), s.sync);
    // De is blank exactly when Sync is: a write blanks both, and a skipped call touches neither.
    EXPECT_EQ(a().text(storage::agenda::De).isEmpty(), s.sync.isEmpty());
  }
  // Steps three and four each log Altera Audiência with the new time of 11:00.
  EXPECT_EQ(logCount(QStringLiteral("Altera Audiência: 21/03/2024 11:00 ") + kWithHearing.key), 2);
  // The delete logs the entry's stored time, 11:00 from the earlier steps, not the blank values it
  // was given.
  EXPECT_EQ(logCount(QStringLiteral("Limpando Compromisso da audiência: 21/03/2024 11:00 ") + kWithHearing.key), 1);
  // The text passed to post shows up once per real write, here steps three and four.
  EXPECT_EQ(logCount(QStringLiteral("Altera Audiência na Agenda (auto)")), 2);
}

TEST_F(AgendaOnInstallation, UnreadableDateIsLoggedAndWritesNothing)
{
  AgendaRecords agenda(d());
  // The date is not blank, so the call passes the early checks and logs Insere; writeHearing then
  // throws on the unparsable date before any EditScope exists.
  agenda.atualizaAudienciaAgenda(kWithout.folder, kWithout.court, kWithout.key, QStringLiteral("32/13/2024"),
                                 QStringLiteral("10:00"), QStringLiteral("Una"), false);
  EXPECT_TRUE(entries(kWithout, QStringLiteral("*")).empty());
  EXPECT_EQ(logCount(QStringLiteral("Erro ao inserir/alterar compromisso na agenda (auto)")), 1);
  // No append was started, so the table is still browsing.
  EXPECT_EQ(a().state(), xbase::Table::State::Browse);
}

}  // namespace
