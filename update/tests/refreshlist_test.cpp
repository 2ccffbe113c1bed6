// The file server's list walk, accepted names, time stamps and the list
// fetch's error text.
#include "update/refreshlist.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using update::RefreshEntry;
using update::RefreshList;

namespace {

// Collects each entry the list yields as "name|stamp", in order, so a case can state the whole
// walk as one list; the loop stops when next() yields nothing.
QStringList walk(const QString& text)
{
  QStringList out;
  RefreshList list(text);
  while (const auto e = list.next())
    out.append(e->name + u'|' + e->stamp);
  return out;
}

}  // namespace

TEST(RefreshList, Walk)
{
  // Each case pairs a list text with the walk it must give: CR before LF and spaces around '=' are
  // dropped, the value keeps everything after the first '=' ("x=1=2" gives "1=2"), and a line
  // without '=' gives an empty name.
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {
      {"a.so=20240101000000\r\nb.xml = 20240102000000 \r\n", {"a.so|20240101000000", "b.xml|20240102000000"}},
      {"a=1\nb=2", {"a|1", "b|2"}},                // the last line needs no LF
      {"a=1\n\n  \nb=2\n", {"a|1", "b|2"}},        // the rest is trimmed before each line
      {"a=1", {}},                                  // no LF at all: nothing
      {"\na=1\n", {}},                              // an empty first line ends the walk
      {"x=1=2\nnoequals\n", {"x|1=2", "|noequals"}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(walk(QString::fromLatin1(c.text)), c.lines) << c.text;
  // size() agrees with the walk: the blank line after "a=1" is trimmed away with the rest, so both
  // entries count.
  EXPECT_EQ(RefreshList(QStringLiteral("a=1\n\nb=2\n")).size(), 2);
}

TEST(RefreshList, BareFileNames)
{
  for (const char* ok : {"orgaos.xml", "trib7.so", "lib_x-1.2.so", "a"})
    EXPECT_TRUE(RefreshList::isBareFileName(QString::fromLatin1(ok))) << ok;
  // Refused: empty and dot names, either path separator, ".." anywhere in the name, spaces,
  // non-ASCII letters, ':' and '~'.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "x..y", "a b", "ação.so", "a:b", "~x"})
    EXPECT_FALSE(RefreshList::isBareFileName(QString::fromUtf8(bad))) << bad;
}

TEST(RefreshList, Stamps)
{
  const QDateTime t(QDate(2024, 3, 9), QTime(23, 59, 58), QTimeZone::utc());
  EXPECT_EQ(RefreshList::stampOf(t), QStringLiteral("20240309235958"));
  // The same instant seen from a zone three hours behind UTC gives the same digits, so stampOf
  // writes the instant in UTC whatever zone the value carries.
  EXPECT_EQ(RefreshList::stampOf(t.toTimeZone(QTimeZone(-3 * 3600))), QStringLiteral("20240309235958"));

  // isCurrent allows up to 3 s either way: 23:59:58 against 00:00:01 the next day is 3 s apart and
  // current, 00:00:02 is 4 s and not; a stamp that is not 14 characters, an empty local stamp or
  // month 13 is never current.
  const struct {
    const char* local;
    const char* server;
    bool current;
  } cases[] = {
      {"20240309235958", "20240309235958", true},
      {"20240309235958", "20240310000001", true},   // 3 s, across midnight
      {"20240310000001", "20240309235958", true},
      {"20240309235958", "20240310000002", false},  // 4 s
      {"20240309235958", "2024030923595", false},   // not 14 characters
      {"", "20240309235958", false},                // no local file
      {"20241309235958", "20241309235958", false},  // not a time
  };
  for (const auto& c : cases)
    EXPECT_EQ(RefreshList::isCurrent(QString::fromLatin1(c.local), QString::fromLatin1(c.server)), c.current)
        << c.local << " " << c.server;
}

TEST(RefreshList, ListErrorText)
{
  const struct {
    const char* message;
    const char* text;
  } cases[] = {
      {"Falha ao abrir URL https://x/plx2/versao.php", "Falha ao abrir"},
      {"Erro http://x/plx2/versao.php URL", "Erro http://x/plx2/versao.php"},  // "URL" first
      {"Socket error at http://x/", "Socket error at"},
      {"URL inválida", ""},
      {"Connection refused", "Connection refused"},
  };
  // The message is cut before "URL" when it holds one, otherwise before "http", and trimmed; a
  // message that starts with "URL" leaves nothing, and one with neither word comes back whole.
  for (const auto& c : cases)
    EXPECT_EQ(RefreshList::listErrorText(QString::fromUtf8(c.message)), QString::fromUtf8(c.text)) << c.message;
}
