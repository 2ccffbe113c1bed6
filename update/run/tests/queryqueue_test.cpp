// The query queue's lines and operations, and the occurrence list.
#include "update/run/occurrencelist.h"
#include "update/run/queryqueue.h"

#include "core/scriptedprompt.h"

#include <gtest/gtest.h>

using namespace update;

namespace {

// Parses timestamps in the yyyy-MM-dd HH:mm form. Any other text gives an invalid QDateTime.
QDateTime at(const char* text)
{
  return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(QueryQueue, LinesCarryCourtFolderKeyDateAndMeta)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  ASSERT_TRUE(q.incluiConsulta(12, 7, QString(), at("2024-03-05 14:07"), QStringLiteral("cnj.0001234-56.2020.8.26.0100")));
  // A null QDateTime is written as twelve zeros in the line.
  ASSERT_TRUE(q.incluiConsulta(3, 112, QStringLiteral("{\"k\":1}"), QDateTime(), QStringLiteral("Ap.55")));
  // Each line is the court, a dot, the folder right-aligned in four places, a dot, the upper-cased
  // key, then "=". After that comes the date as yyyyMMddHHmm or zeros, a space and the meta.
  EXPECT_EQ(q.lines(), (QStringList{"7.  12.CNJ.0001234-56.2020.8.26.0100=202403051407 ",
                                    "112.   3.AP.55=000000000000 {\"k\":1}"}));
  EXPECT_EQ(q.contaConsulta(), 2);

  const auto first = q.leConsulta(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->court, 7);
  EXPECT_EQ(first->folder, 12);
  EXPECT_EQ(first->key, QStringLiteral("CNJ.0001234-56.2020.8.26.0100"));
  EXPECT_EQ(first->meta, QString());
  const auto second = q.leConsulta(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->meta, QStringLiteral("{\"k\":1}"));
  // A valid inclusion shows no message.
  EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST(QueryQueue, BadInputIsToldAndLeftOut)
{
  struct Case {
    int folder;
    int court;
    QString meta;
    QString key;
  };
  // Each case must be refused: "=" in the key, a line break in the key, a line break in the meta,
  // court 0, and a blank key.
  const Case cases[] = {
      {1, 7, {}, "A=B"},
      {1, 7, {}, "A\nB"},
      {1, 7, "{\"a\":\n1}", "A.B"},
      {1, 0, {}, "A.B"},
      {1, 7, {}, "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    core::ScriptedPrompt prompt;
    QueryQueue q(prompt);
    EXPECT_FALSE(q.incluiConsulta(c.folder, c.court, c.meta, QDateTime(), c.key));
    EXPECT_EQ(q.contaConsulta(), 0);
    // Each refusal shows exactly one message, whatever the reason.
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().first().caption, QStringLiteral("Atenção"));
    EXPECT_TRUE(prompt.messages().first().text.startsWith(QStringLiteral("O processo ") + c.key +
                                                           QStringLiteral(" não pode ser incluído na consulta. Msg: ")));
  }
}

TEST(QueryQueue, SortedByCourtTextThenOldestQueryKeepingTies)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  q.incluiConsulta(1, 7, {}, at("2024-01-02 10:00"), QStringLiteral("B"));
  q.incluiConsulta(2, 12, {}, at("2024-01-01 10:00"), QStringLiteral("C"));
  q.incluiConsulta(3, 7, {}, QDateTime(), QStringLiteral("A"));
  q.incluiConsulta(4, 7, {}, at("2024-01-02 10:00"), QStringLiteral("D"));
  q.incluiConsulta(5, 26, {}, at("2023-01-01 10:00"), QStringLiteral("E"));
  // Traced: C (court 12) and E (court 26) come first. Then court 7: A with no date, then B and D,
  // which share a date and keep their insertion order.
  q.ordenaConsulta();
  QStringList keys;
  for (int i = 0; i < q.contaConsulta(); ++i)
    keys << q.leConsulta(i)->key;
  // "12." < "26." < "7." as text; within court 7 the never-queried first,
  // equal dates in the order they came.
  EXPECT_EQ(keys, (QStringList{"C", "E", "A", "B", "D"}));
}

TEST(QueryQueue, RemoveAndClear)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  // Three lines that differ only in case, key length or folder, so a removal must match folder,
  // court and the upper-cased key.
  q.incluiConsulta(1, 7, {}, QDateTime(), QStringLiteral("ab.1"));
  q.incluiConsulta(1, 7, {}, QDateTime(), QStringLiteral("AB.10"));
  q.incluiConsulta(10, 7, {}, QDateTime(), QStringLiteral("AB.1"));
  EXPECT_TRUE(q.removeConsulta(1, 7, QStringLiteral("Ab.1")));  // key compared upper-cased
  // No folder-1 line with that key remains, so it returns false and the folder-10 line is
  // untouched.
  EXPECT_FALSE(q.removeConsulta(1, 7, QStringLiteral("AB.1")));
  ASSERT_EQ(q.contaConsulta(), 2);
  // AB.10 survives, so the key is matched whole, not as a prefix.
  EXPECT_EQ(q.leConsulta(0)->key, QStringLiteral("AB.10"));
  EXPECT_EQ(q.leConsulta(1)->folder, 10);
  q.limpaConsulta();
  EXPECT_EQ(q.contaConsulta(), 0);
}

TEST(QueryQueue, UnreadableLineIsTold)
{
  core::ScriptedPrompt prompt;
  QueryQueue q(prompt);
  // Reading index 0 of an empty queue gives no value and shows the read error through the prompt.
  EXPECT_FALSE(q.leConsulta(0));
  EXPECT_TRUE(prompt.saw(QStringLiteral("Erro na leitura dos processo pendentes de consulta")));
}

TEST(OccurrenceList, EntriesByPrimaryKeyAndNotes)
{
  OccurrenceList list;
  list.add(12, 112, QStringLiteral("cnj.1"), QStringLiteral("PROCESSO_NAO_ENCONTRADO: sem\nregistro"));
  // A raw primary key: two four-place fields, then the key padded to 100 characters.
  list.add(QStringLiteral("   1   7") + QStringLiteral("A=B").leftJustified(100), QStringLiteral("x"));
  list.addNote(QStringLiteral("Erro. Não foi possível limpar cache do robot. Talvez em uso por outro usuário."));
  ASSERT_EQ(list.size(), 3);
  const auto e = list.entry(0);
  EXPECT_EQ(e.folder, 12);
  EXPECT_EQ(e.court, 112);
  EXPECT_EQ(e.key, QStringLiteral("CNJ.1"));
  // The key comes back upper-cased, and the line break in the message becomes a space.
  EXPECT_EQ(e.message, QStringLiteral("PROCESSO_NAO_ENCONTRADO: sem registro"));
  EXPECT_EQ(list.displayText(0), QStringLiteral("CNJ.1 - PROCESSO_NAO_ENCONTRADO: sem registro"));
  // A key holding "=" is still split at the primary key's end.
  EXPECT_EQ(list.entry(1).key, QStringLiteral("A=B"));
  EXPECT_EQ(list.entry(1).message, QStringLiteral("x"));
  EXPECT_EQ(list.displayText(2),
            QStringLiteral("Erro. Não foi possível limpar cache do robot. Talvez em uso por outro usuário."));
  list.clear();
  EXPECT_TRUE(list.isEmpty());
}

}  // namespace
