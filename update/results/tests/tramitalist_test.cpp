// The history list and its memo lines: adding entries, reading memo lines
// (continuations, times, unreadable dates), merging stored and new entries,
// and the lines written back.
#include "update/results/tramitalines.h"
#include "update/results/tramitalist.h"

#include <gtest/gtest.h>

using update::TramitaLines;
using update::TramitaList;

namespace {

// Flattens a list into its entry lines, first to last, so whole lists compare in one expectation;
// each line already carries date, time and text.
QStringList linesOf(const TramitaList& list)
{
  QStringList out;
  for (int i = 0; i < list.count(); ++i)
    out.append(list.at(i).line());
  return out;
}

// Builds memo lines from UTF-8 literals, so texts such as "Sentença" keep their accented letters.
QStringList memo(std::initializer_list<const char*> lines)
{
  QStringList out;
  for (const char* l : lines)
    out.append(QString::fromUtf8(l));
  return out;
}

TEST(TramitaList, AddingEntries)
{
  TramitaList list;
  // Every value is trimmed first, so this becomes "10/01/2024 14:05=Despacho", the line the
  // repeated call below is compared against.
  list.incluiAndamento(QStringLiteral(" 10/01/2024 "), QStringLiteral(" 14:05 "), false, QStringLiteral(" Despacho "));
  // With no time the line has no space either: "09/01/2024=Conclusos".
  list.incluiAndamento(QStringLiteral("09/01/2024"), QString(), false, QStringLiteral("Conclusos"));
  // The identical line again, and an empty text: nothing is added.
  list.incluiAndamento(QStringLiteral("10/01/2024"), QStringLiteral("14:05"), false, QStringLiteral("Despacho"));
  // Whitespace trims to an empty text, which makes no entry and is not counted.
  list.incluiAndamento(QStringLiteral("08/01/2024"), QString(), false, QStringLiteral("   "));
  // Same text at another time is another entry.
  list.incluiAndamento(QStringLiteral("10/01/2024"), QStringLiteral("15:00"), false, QStringLiteral("Despacho"));
  EXPECT_EQ(linesOf(list), (QStringList{QStringLiteral("10/01/2024 14:05=Despacho"),
                                        QStringLiteral("09/01/2024=Conclusos"),
                                        QStringLiteral("10/01/2024 15:00=Despacho")}));
  EXPECT_EQ(list.added(), 3);
  // The first entry is the first one added, since none of these went in at the front.
  EXPECT_EQ(list.primeiroAndamento(), QStringLiteral("10/01/2024 14:05=Despacho"));
}

TEST(TramitaList, EntriesAtTheFrontKeepTheirOrderAndEmptyTextsDoNotMoveThem)
{
  TramitaList list;
  list.incluiAndamento(QStringLiteral("01/01/2024"), QString(), false, QStringLiteral("old"));
  // The counter belongs to the last operation: a new read starts it at 0.
  list.mesclaTramita(QStringList());
  // The counter is 0, so "a" goes in at position 0 and the counter becomes 1; had it stayed at 1
  // from the first call, "a" would have landed after "old".
  list.incluiAndamento(QStringLiteral("03/01/2024"), QString(), true, QStringLiteral("a"));
  // An empty text neither goes in nor moves the counter, so "b" still lands at position 1, right
  // after "a".
  list.incluiAndamento(QStringLiteral("03/01/2024"), QString(), true, QString());
  list.incluiAndamento(QStringLiteral("02/01/2024"), QString(), true, QStringLiteral("b"));
  EXPECT_EQ(linesOf(list), (QStringList{QStringLiteral("03/01/2024=a"), QStringLiteral("02/01/2024=b"),
                                        QStringLiteral("01/01/2024=old")}));
}

TEST(TramitaList, TextsWithLineBreaksStayOnOneLine)
{
  TramitaList list;
  // CR LF counts as one break, so four parts get three "<br>"; this is "<br>", not the "<br/>"
  // that joins continuation lines.
  list.incluiAndamento(QStringLiteral("01/01/2024"), QString(), false, QStringLiteral("a\r\nb\rc\nd"));
  // With no time the entry writes no Hr_ line.
  EXPECT_EQ(list.textoTramita(),
            (QStringList{QStringLiteral("Dt_1=01/01/2024"), QStringLiteral("Txt_1=a<br>b<br>c<br>d")}));
}

// One memo read: the lines given, and the entry lines the list must hold afterwards.
struct ReadCase {
  const char* what;
  QStringList lines;
  QStringList entries;
};

TEST(TramitaList, ReadingMemoLines)
{
  // For a text before any date, the empty Dt_1 only sets the continuation flag; as no entry is
  // open yet, Txt_1 opens one with an empty date, giving "=Resultado parcial".
  const ReadCase cases[] = {
      {"header, times, dtAlteracao and foreign lines are handled",
       memo({"chave=    2  26PJ.1&Tramita", "Dt_1=12/01/2024", "Hr_1=16:05", "Txt_1=Juntada", "checagem= PJ.1",
             "Dt_2=10/01/2024", "Txt_2=Conclusos", "dtAlteracao=2024-01-15 09:30:12"}),
       {QStringLiteral("12/01/2024 16:05=Juntada"), QStringLiteral("10/01/2024=Conclusos")}},
      {"an empty Dt_ continues the entry before it; its Hr_ is ignored",
       memo({"Dt_1=12/01/2024", "Hr_1=16:05", "Txt_1=Sentença", "Dt_2=", "Hr_2=23:59", "Txt_2=parte 2",
             "Dt_3=", "Txt_3=parte 3", "Dt_4=11/01/2024", "Txt_4=Antes"}),
       {QStringLiteral("12/01/2024 16:05=Sentença<br/>parte 2<br/>parte 3"), QStringLiteral("11/01/2024=Antes")}},
      {"the time of one entry does not pass to the next",
       memo({"Dt_1=12/01/2024", "Hr_1=16:05", "Txt_1=a", "Dt_2=11/01/2024", "Txt_2=b"}),
       {QStringLiteral("12/01/2024 16:05=a"), QStringLiteral("11/01/2024=b")}},
      {"the last entry keeps having no time",
       memo({"Dt_1=12/01/2024", "Txt_1=a"}), {QStringLiteral("12/01/2024=a")}},
      {"identical lines are read once", memo({"Dt_1=12/01/2024", "Txt_1=a", "Dt_2=12/01/2024", "Txt_2=a"}),
       {QStringLiteral("12/01/2024=a")}},
      {"a text before any date is an entry without a date", memo({"Dt_1=", "Txt_1=Resultado parcial"}),
       {QStringLiteral("=Resultado parcial")}},
      {"entries without text are dropped", memo({"Dt_1=12/01/2024", "Txt_1=", "Dt_2=11/01/2024", "Txt_2=b"}),
       {QStringLiteral("11/01/2024=b")}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TramitaList list;
    // An entry loading must drop: carregaTramita clears the list, hash and counter first, which is
    // why added() equals the expected entry count.
    list.incluiAndamento(QStringLiteral("01/01/2000"), QString(), false, QStringLiteral("replaced"));
    list.carregaTramita(c.lines);
    EXPECT_EQ(linesOf(list), c.entries);
    EXPECT_EQ(list.added(), c.entries.size());
  }
}

TEST(TramitaList, WrittenLinesReadBackToTheSameEntries)
{
  // The empty Dt_2 makes Txt_2 a continuation of entry 1; the quotes and "=" in the link stay in
  // the text, as only a line's first "=" splits it.
  const QStringList stored = memo({"Dt_1=12/01/2024", "Hr_1=16:05", "Txt_1=<a href=\"https://x.org/1\">Juntada</a>",
                                   "Dt_2=", "Txt_2=continua", "Dt_3=10/01/2024", "Txt_3=Conclusos"});
  TramitaList list;
  list.carregaTramita(stored);
  // Writing renumbers: the continuation has no lines of its own any more, so Conclusos becomes
  // entry 2.
  const QStringList written = list.textoTramita();
  EXPECT_EQ(written, memo({"Dt_1=12/01/2024", "Hr_1=16:05",
                           "Txt_1=<a href=\"https://x.org/1\">Juntada</a><br/>continua", "Dt_2=10/01/2024",
                           "Txt_2=Conclusos"}));
  // Reading the written lines must give the same entries, so a memo can be read and written again
  // without changing.
  TramitaList again;
  again.carregaTramita(written);
  EXPECT_EQ(linesOf(again), linesOf(list));
  // join ends every line with CR LF, the last one too; split drops the empty piece after that
  // final break and gives the lines back.
  EXPECT_EQ(TramitaLines::split(TramitaLines::join(written)), written);
}

struct MergeCase {
  const char* what;
  QStringList list;    // memo lines of the list merged into
  QStringList merged;  // memo lines merged in
  // The entry lines after the merge, merged ones first.
  QStringList entries;
  // What added() must report: only the entries merged in.
  int added;
};

TEST(TramitaList, MergingKeepsWhatIsNotOlderThanTheListsFirstEntry)
{
  // In the first case the reference is 10/01/2024 09:00, key 202401100900; 09/01/2024 gives
  // 202401090000, below it, so the read ends there and 13/01/2024 is never seen. In the fourth,
  // "3x" is not a number, so the first key is kNoKey.
  const MergeCase cases[] = {
      {"newer entries go in front, in order; the first older one stops the read",
       memo({"Dt_1=10/01/2024", "Hr_1=09:00", "Txt_1=c"}),
       memo({"Dt_1=12/01/2024", "Txt_1=a", "Dt_2=11/01/2024", "Hr_2=08:00", "Txt_2=b", "Dt_3=09/01/2024",
             "Txt_3=old", "Dt_4=13/01/2024", "Txt_4=after the stop"}),
       {QStringLiteral("12/01/2024=a"), QStringLiteral("11/01/2024 08:00=b"), QStringLiteral("10/01/2024 09:00=c")},
       2},
      {"an entry the list holds is not added twice; the same moment is not older",
       memo({"Dt_1=10/01/2024", "Txt_1=c"}),
       memo({"Dt_1=10/01/2024", "Txt_1=c", "Dt_2=10/01/2024", "Txt_2=d"}),
       {QStringLiteral("10/01/2024=d"), QStringLiteral("10/01/2024=c")}, 1},
      {"an entry without time compares as 00:00", memo({"Dt_1=10/01/2024", "Hr_1=00:00", "Txt_1=c"}),
       memo({"Dt_1=10/01/2024", "Txt_1=d"}),
       {QStringLiteral("10/01/2024=d"), QStringLiteral("10/01/2024 00:00=c")}, 1},
      {"a first entry whose date cannot be read ranks lowest: everything is merged",
       memo({"Dt_1=3x/01/2024", "Txt_1=broken"}),
       memo({"Dt_1=12/01/2024", "Txt_1=a", "Dt_2=01/01/2020", "Txt_2=b"}),
       {QStringLiteral("12/01/2024=a"), QStringLiteral("01/01/2020=b"), QStringLiteral("3x/01/2024=broken")}, 2},
      {"an empty list takes every entry", {}, memo({"Dt_1=12/01/2024", "Txt_1=a", "Dt_2=01/01/2020", "Txt_2=b"}),
       {QStringLiteral("12/01/2024=a"), QStringLiteral("01/01/2020=b")}, 2},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TramitaList list;
    // Loading sets the reference: the sort key of the list's first entry, which merged entries may
    // not fall below.
    list.carregaTramita(c.list);
    list.mesclaTramita(c.merged);
    EXPECT_EQ(linesOf(list), c.entries);
    EXPECT_EQ(list.added(), c.added);
  }
}

TEST(TramitaList, OlderEntriesAppendedAfterTheOldest)
{
  TramitaList stored;
  // s2 at 10:00 is later than the answer's oldest moment, 09:00, so it is not kept; s3, without
  // time, counts as 00:00 and is earlier.
  stored.carregaTramita(memo({"Dt_1=12/01/2024", "Txt_1=s1", "Dt_2=10/01/2024", "Hr_2=10:00", "Txt_2=s2",
                              "Dt_3=10/01/2024", "Txt_3=s3", "Dt_4=08/01/2024", "Txt_4=s4"}));
  TramitaList fresh;
  // The empty Dt_3 makes "sem data" a continuation of n2, not an entry of its own, so the oldest
  // key comes from n2.
  fresh.carregaTramita(memo({"Dt_1=11/01/2024", "Txt_1=n1", "Dt_2=10/01/2024", "Hr_2=09:00", "Txt_2=n2",
                             "Dt_3=", "Txt_3=sem data"}));
  // The oldest dated entry of the answer: 10/01/2024 09:00.
  ASSERT_EQ(fresh.oldestKey(), 202401100900);
  // Only s3 and s4 are below 202401100900; s1 and s2 fall in the time the answer covers.
  fresh.appendOlderThan(stored, fresh.oldestKey());
  EXPECT_EQ(linesOf(fresh), (QStringList{QStringLiteral("11/01/2024=n1"),
                                         QStringLiteral("10/01/2024 09:00=n2<br/>sem data"),
                                         QStringLiteral("10/01/2024=s3"), QStringLiteral("08/01/2024=s4")}));
  // appendOlderThan restarts the counter, so it reports just the two copied entries.
  EXPECT_EQ(fresh.added(), 2);
}

TEST(TramitaLines, SortKeys)
{
  // In "9:05" the colon sits at 1, so the hour has one digit: 905. "24:00" has an hour above 23,
  // so the time counts as 0. "31/02/2020" passes, as the day is only checked against 1-31.
  // "5/2/2024" has 8 characters, not 10.
  const std::tuple<const char*, const char*, qint64> cases[] = {
      {"05/02/2024", "14:30", 202402051430}, {" 05/02/2024 ", "9:05", 202402050905},
      {"05/02/2024", "", 202402050000},      {"05/02/2024", "24:00", 202402050000},
      {"31/02/2020", "", 202002310000},      {"5/2/2024", "", TramitaLines::kNoKey},
      {"32/01/2024", "", TramitaLines::kNoKey}, {"05/13/2024", "", TramitaLines::kNoKey},
      {"", "10:00", TramitaLines::kNoKey},
  };
  for (const auto& [date, time, key] : cases)
    EXPECT_EQ(TramitaLines::sortKey(QString::fromUtf8(date), QString::fromUtf8(time)), key) << date << " " << time;
  // The yyyymmddhhmm layout makes numeric order follow time across a year's end: 202312312359 is
  // below 202401010000.
  EXPECT_LT(TramitaLines::sortKey(u"31/12/2023", u"23:59"), TramitaLines::sortKey(u"01/01/2024", u""));
}

}  // namespace
