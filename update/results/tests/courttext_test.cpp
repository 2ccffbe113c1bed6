// Court texts made safe for the lawsuit record (line breaks, LINK metas),
// party names and titles, and the next-hearing decision of a robot answer.
#include "update/results/courttext.h"
#include "update/results/partynames.h"
#include "update/results/robothearing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using update::CourtText;
using update::HearingFields;
using update::PartyNames;
using update::RobotHearing;

namespace {

// Checks, without an installation, the text helpers the result writer relies on. CourtText turns
// court text into one stored line, with line breaks as "<br>" and LINK metas as anchors.
// PartyNames judges names made of initials and builds a lawsuit title and a lawyer list.
// RobotHearing::decide maps the stored hearing, an optional audiencia object and the clock to new
// fields, an agenda report and a description. Each test walks a table of inputs and expected
// outputs, tagging a failure with its input or case name.
QJsonArray metas(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

TEST(CourtText, LineBreaksBecomeBr)
{
  // Each CR LF pair, lone CR and lone LF counts as one break. In "a\n\r\nb\r\r" the LF and the CR
  // LF give two "<br>" before b, and the two lone CRs give two after it.
  const std::pair<const char*, const char*> cases[] = {
      {"a\r\nb", "a<br>b"}, {"a\rb", "a<br>b"}, {"a\nb", "a<br>b"}, {"a\n\r\nb\r\r", "a<br><br>b<br><br>"},
      {"sem quebra", "sem quebra"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(CourtText::oneLine(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(CourtText, LinkMetas)
{
  struct Case {
    const char* what;
    const char* text;
    const char* metas;
    const char* out;
  };
  // inicio and fim are 1-based and inclusive, so inicio 1 and fim 7 on "Juntada de petição" cover
  // "Juntada". fim 0 means the end of the text. Working from the last meta to the first keeps an
  // anchor inserted later in the text from shifting the positions of earlier metas.
  const Case cases[] = {
      {"a range becomes a link", "Juntada de petição",
       R"([{"tipoMeta":"LINK","inicio":1,"fim":7,"valor":"https://pje.example.org/doc?id=7&t=1"}])",
       R"(<a href="https://pje.example.org/doc?id=7&amp;t=1">Juntada</a> de petição)"},
      {"fim 0 runs to the end; any case of LINK", "Ver documento",
       R"([{"tipoMeta":"link","inicio":5,"fim":0,"valor":"http://x.org/d"}])",
       R"(Ver <a href="http://x.org/d">documento</a>)"},
      {"positions are clamped to the text", "abc",
       R"([{"tipoMeta":"LINK","inicio":0,"fim":99,"valor":"https://x.org"}])", R"(<a href="https://x.org">abc</a>)"},
      {"applied from the last to the first", "um dois",
       R"([{"tipoMeta":"LINK","inicio":1,"fim":2,"valor":"https://a.org"},
           {"tipoMeta":"LINK","inicio":4,"fim":7,"valor":"https://b.org"}])",
       R"(<a href="https://a.org">um</a> <a href="https://b.org">dois</a>)"},
      {"the address is escaped", "x", R"([{"tipoMeta":"LINK","inicio":1,"fim":1,"valor":"https://a.org/?q=\"><b>"}])",
       R"(<a href="https://a.org/?q=&quot;&gt;&lt;b&gt;">x</a>)"},
      {"only http and https addresses", "abc",
       R"x([{"tipoMeta":"LINK","inicio":1,"fim":3,"valor":"javascript:alert(1)"},
           {"tipoMeta":"LINK","inicio":1,"fim":3,"valor":"file:///etc/passwd"},
           {"tipoMeta":"LINK","inicio":1,"fim":3,"valor":"pje.example.org/doc"}])x",
       "abc"},
      {"an empty range and other kinds change nothing", "abc",
       R"([{"tipoMeta":"LINK","inicio":3,"fim":2,"valor":"https://a.org"},
           {"tipoMeta":"NEGRITO","inicio":1,"fim":3,"valor":"https://a.org"}])",
       "abc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CourtText::applyLinkMetas(QString::fromUtf8(c.text), metas(c.metas)), QString::fromUtf8(c.out))
        << c.what;
}

TEST(CourtText, DatesAndTimes)
{
  // shortTime zero-pads the hour and drops seconds. It gives an empty string for an hour out of
  // range or for no input.
  EXPECT_EQ(CourtText::shortTime(QStringLiteral("9:05")), QStringLiteral("09:05"));
  EXPECT_EQ(CourtText::shortTime(QStringLiteral("14:30:59")), QStringLiteral("14:30"));
  EXPECT_EQ(CourtText::shortTime(QStringLiteral("25:00")), QString());
  EXPECT_EQ(CourtText::shortTime(QString()), QString());
  // isoDate needs a real calendar date in "yyyy-MM-dd" form, optionally followed by "T" and a
  // time. 2023-02-29 fails because 2023 is not a leap year, and a one-digit month or a space
  // before the time also gives an empty result.
  const std::pair<const char*, const char*> dates[] = {
      {"2024-01-12T16:05:00", "12/01/2024"}, {"2024-02-29", "29/02/2024"}, {"2023-02-29", ""},
      {"2024-13-01", ""},  {"2024-1-12", ""}, {"2024-01-12 16:05", ""}, {"ontem", ""},
  };
  for (const auto& [iso, dmy] : dates)
    EXPECT_EQ(CourtText::isoDate(QString::fromUtf8(iso)), QString::fromUtf8(dmy)) << iso;
}

TEST(PartyNames, AbbreviatedNamesAndTitles)
{
  // A lone initial such as "J.", a two-letter initial such as "Jo." and lower-case "j.s. Souza"
  // are not taken as abbreviated.
  const std::pair<const char*, bool> names[] = {
      {"a. Silva", true},   {"J.S. Souza", true},     {"J. Souza", true},  {"a. b.", true},
      {"João Souza", false}, {"Silva x Souza", false}, {"J.", false},       {"Jo. Souza", false},
      {"j.s. Souza", false},
  };
  for (const auto& [name, abbreviated] : names)
    EXPECT_EQ(PartyNames::looksAbbreviated(QString::fromUtf8(name)), abbreviated) << name;

  // Only the first line of side A is used, and a long side is cut to 27 characters plus "...". An
  // abbreviated side is left empty around " x ", an empty B drops " x ", and one abbreviated side
  // with the other blank gives nothing.
  const std::tuple<const char*, const char*, const char*> titles[] = {
      {"Maria Silva\r\nJosé Silva", "Banco X S.A.", "Maria Silva x Banco X S.A."},
      {"Companhia de Saneamento Básico do Estado", "Ana", "Companhia de Saneamento Bás... x Ana"},
      {"M. Silva", "Ana Souza", " x Ana Souza"},
      {"Ana Souza", "", "Ana Souza"},
      {"J. Souza", "  ", ""},
  };
  for (const auto& [a, b, title] : titles)
    EXPECT_EQ(PartyNames::title(QString::fromUtf8(a), QString::fromUtf8(b)), QString::fromUtf8(title)) << a;

  // Each lawyer is the name as given, a space and the OAB number, so a trailing space in the name
  // leaves two spaces. A lawyer without a number is the name alone, and entries are joined with ",
  // " and CR LF.
  EXPECT_EQ(PartyNames::lawyers({{QStringLiteral("Ana Lima "), QStringLiteral("OAB/PE 1")},
                                 {QStringLiteral("Rui Melo"), QString()},
                                 {QStringLiteral("Eva Reis"), QStringLiteral("OAB/SP 2")}}),
            QStringLiteral("Ana Lima  OAB/PE 1, \r\nRui Melo, \r\nEva Reis OAB/SP 2"));
}

TEST(RobotHearing, NextHearingAfterAnAnswer)
{
  // With this clock the one-day cutoff is 14/01/2024 10:00, and "today" is the 15th.
  const QDateTime now(QDate(2024, 1, 15), QTime(10, 0));
  const HearingFields none;
  const HearingFields future{QDate(2024, 3, 21), QStringLiteral("10:30")};
  const HearingFields past{QDate(2024, 1, 10), QStringLiteral("09:00")};
  const HearingFields today{QDate(2024, 1, 15), QStringLiteral("16:00")};
  const auto audiencia = [](const char* json) {
    return std::optional<QJsonObject>(QJsonDocument::fromJson(QByteArray(json)).object());
  };
  struct Case {
    const char* what;
    HearingFields stored;
    std::optional<QJsonObject> audiencia;
    bool clear;
    HearingFields fields;
    const char* agendaDate;
    const char* agendaTime;
    const char* text;
  };
  // A hearing at 14/01 15:00 is 19 hours old, still later than the cutoff. A stored hearing on the
  // 15th is neither after nor before today, so it is kept and reported without text. With the
  // switch on, a new hearing is still reported with its text, but its fields end cleared.
  const Case cases[] = {
      {"a coming hearing is stored with its text", none,
       audiencia(R"({"data":"2024-02-20T14:30:00","local":"Sala 3","descricao":"Conciliação"})"), false,
       {QDate(2024, 2, 20), QStringLiteral("14:30")}, "20/02/2024", "14:30", "Sala 3 Conciliação"},
      {"less than a day ago still counts", none, audiencia(R"({"data":"2024-01-14T15:00:00","local":"Sala 1"})"),
       false, {QDate(2024, 1, 14), QStringLiteral("15:00")}, "14/01/2024", "15:00", "Sala 1"},
      {"an older hearing is ignored", future, audiencia(R"({"data":"2024-01-10T09:00:00","local":"Sala 1"})"),
       false, future, "", "", ""},
      {"no date: a stored hearing is unconfirmed and cleared", future, audiencia(R"({"data":""})"), false, none,
       "21/03/2024", "10:30", "NÃO CONFIRMADA (!)"},
      {"no audiencia: a coming stored hearing is unconfirmed and kept", future, std::nullopt, false, future,
       "21/03/2024", "10:30", "NÃO CONFIRMADA (!)"},
      {"no audiencia: a past stored hearing is cleared", past, std::nullopt, false, none, "10/01/2024", "09:00", ""},
      {"no audiencia: today's hearing stays as it is", today, std::nullopt, false, today, "15/01/2024", "16:00", ""},
      {"the clear-hearings switch clears a coming hearing", none,
       audiencia(R"({"data":"2024-02-20T14:30:00","local":"Sala 3"})"), true, none, "20/02/2024", "14:30", "Sala 3"},
      {"nothing stored, nothing reported", none, std::nullopt, false, none, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RobotHearing h = RobotHearing::decide(c.stored, c.audiencia, now, c.clear);
    EXPECT_EQ(h.fields.date, c.fields.date);
    EXPECT_EQ(h.fields.time, c.fields.time);
    EXPECT_EQ(h.agendaDate, QString::fromUtf8(c.agendaDate));
    EXPECT_EQ(h.agendaTime, QString::fromUtf8(c.agendaTime));
    EXPECT_EQ(h.text, QString::fromUtf8(c.text));
  }
  // An audiencia with a date but neither "local" nor "descricao" yields a log note: a fixed phrase
  // followed by the object as compact JSON.
  const RobotHearing silent =
      RobotHearing::decide(none, audiencia(R"({"data":"2024-02-20T14:30:00"})"), now, false);
  EXPECT_EQ(silent.note, QStringLiteral(R"(Audiencia sem texto. {"data":"2024-02-20T14:30:00"})"));
}

}  // namespace
