/*
 * Builds the lawsuit page's history table. merge appends the movements as given, with their HTML
 * cleaned, then places each clipping, summons and appointment through insertEntry, which orders
 * entries by the date-time parseWhen reads from each entry's when. lines renders the first rows of
 * that vector and passes row texts through the caller's Highlighter, whose state carries over from
 * row to row.
 */
#include "workspace/page/historytable.h"

#include "workspace/page/highlighter.h"
#include "workspace/page/htmlcleaner.h"
#include "workspace/page/htmltext.h"

#include "core/textutil.h"

namespace workspace {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kSummonsFailed = QStringLiteral("**Falha obtendo dados da intimação");

QString esc(const QString& t) { return HtmlText::escape(t); }

QString eventName(const QString& type)
{
  if (type == u"INTIMACAO")
    return QStringLiteral("INTIMAÇÃO");
  if (type == u"CITACAO")
    return QStringLiteral("CITAÇÃO");
  return type;
}

// Keeps entries newest first. An item with empty HTML is skipped. So is any item whose when and
// html both match an entry already there, so several undecoded summons, which share an empty when
// and the failure text, leave one entry.
void insertEntry(std::vector<HistoryTable::Entry>& entries, const QString& date, const QString& time,
                 const QString& html)
{
  if (html.isEmpty())
    return;
  const QString when = (date.trimmed() + u' ' + time.trimmed()).trimmed();
  for (const HistoryTable::Entry& e : entries)
    if (e.when == when && e.html == html)
      return;
  // The item goes before the first entry that is strictly earlier, so it comes after entries with
  // an equal or later date-time. A clipping dated 12/03/2024 parses to midnight and lands after
  // that day's 10:00 movement. An unreadable when parses to the epoch and goes last.
  const QDateTime at = HistoryTable::parseWhen(when);
  auto pos = entries.begin();
  for (; pos != entries.end(); ++pos)
    if (HistoryTable::parseWhen(pos->when) < at)
      break;
  entries.insert(pos, {when, html});
}

}  // namespace

// The date comes from the first 10 characters. A rest longer than five characters is read as
// hh:mm:ss, otherwise as hh:mm, so "05/01/2024 14:30" gives 14:30. A bad time becomes midnight,
// and a bad date returns the epoch start.
QDateTime HistoryTable::parseWhen(const QString& when)
{
  const QString t = when.trimmed();
  const QDate d = QDate::fromString(t.left(10), kDateFormat);
  if (!d.isValid())
    return QDateTime::fromSecsSinceEpoch(0);
  QTime time(0, 0);
  const QString rest = t.mid(10).trimmed();
  if (!rest.isEmpty()) {
    time = QTime::fromString(rest, rest.size() > 5 ? kTimeFormat : QStringLiteral("hh:mm"));
    if (!time.isValid())
      time = QTime(0, 0);
  }
  return QDateTime(d, time);
}

// Takes core::textAfter's result for the "texto" key marker and keeps 200 characters plus "...".
// It then cuts at the first double quote past position 0, so when the value closes within those
// 200 characters, the "..." goes too.
QString HistoryTable::clippingExcerpt(const QString& publication)
{
  QString t = core::textAfter(publication, QStringLiteral("\"texto\":\""));
  t = t.left(200) + QStringLiteral("...");
  const qsizetype quote = t.indexOf(u'"');
  if (quote > 0)
    t = t.left(quote);
  // The doubled-backslash form is replaced first; doing the single form first would leave "\\n" as
  // a backslash followed by a blank.
  t.replace(QStringLiteral("\\\\n"), QStringLiteral(" "));
  t.replace(QStringLiteral("\\n"), QStringLiteral(" "));
  return t;
}

QString HistoryTable::clippingHtml(const ClippingItem& item)
{
  return QStringLiteral("<a href=\"popupRecorte:") + esc(item.code)
         + QStringLiteral("\"><img src=\"temas/icon-recorte.jpg\" title=\"DodevadIdazeveduz\" border=\"0\"> <i>")
         + esc(clippingExcerpt(item.publication)) + QStringLiteral("</i></a>");
}

// An undecoded summons gives the failure text with no link. "EXPEDICAO" adds the sent icon, and
// "RECEPCAO" adds the received icon, linked only if item.link passes isSafeLink. Any other date
// type shows just the summons link.
QString HistoryTable::summonsHtml(const SummonsItem& item, const QString& number)
{
  if (!item.decoded)
    return kSummonsFailed;
  const QString text =
      QStringLiteral("<a href=\"popupIntimacao:") + esc(item.hash) + QStringLiteral("\"> ") + esc(item.text) + QStringLiteral("</a>");
  const QString event = esc(eventName(item.eventType));
  const QString icon = QStringLiteral("<img src=\"temas/icon-intimacao.png\" title=\"Intimação\" border=\"0\"> ");
  QString out;
  if (item.dateType == u"EXPEDICAO") {
    out = icon + QStringLiteral("<img src=\"temas/email.png\" title=\"Expedida\" border=\"0\"> ") + event
          + QStringLiteral(" Expedida: <i>") + text + QStringLiteral("</i>");
  } else if (item.dateType == u"RECEPCAO") {
    const QString received = QStringLiteral("<img src=\"temas/email_open.png\" title=\"Recebida\" border=\"0\">");
    if (HtmlText::isSafeLink(item.link)) {
      const QString link = esc(item.link);
      out = icon + QStringLiteral("<a href=\"") + link + QStringLiteral("\">") + received + QStringLiteral("</a> ") + event
            + QStringLiteral(" <a href=\"") + link + QStringLiteral("\">Recebida</a>: <i>") + text + QStringLiteral("</i>");
    } else {
      out = icon + received + u' ' + event + QStringLiteral(" Recebida: <i>") + text + QStringLiteral("</i>");
    }
  } else {
    out = text;
  }
  if (item.hasDocuments)
    out += QStringLiteral("&nbsp;<a href=\"intimacaoDoc:") + esc(number) + QStringLiteral("\\intimacao\\")
           + esc(item.documentPath)
           + QStringLiteral("\"><img src=\"temas/attach.png\" title=\"Documento anexo\" border=\"0\">[Documentos]</a>");
  return out;
}

// Compares against now minus one day. With now at 10/03 15:00, an item concluded on 08/03 is gray,
// with the conclusion date as tip. An unconcluded item dated 09/03 (midnight, before the limit),
// or one with no date, is yellow and pending. An item dated or concluded on 10/03 keeps the pale
// default and has no tip.
QString HistoryTable::appointmentHtml(const AppointmentItem& item, const QDateTime& now)
{
  QString style = QStringLiteral("background-color: #ffffc7; font-style: italic;");
  QString tip;
  const QDateTime dayAgo = now.addDays(-1);
  if (item.concluded.isValid() && item.concluded.startOfDay() < dayAgo) {
    style = QStringLiteral("color: gray; font-style: italic;");
    tip = QStringLiteral("Compromisso Concluído em ") + item.concluded.toString(kDateFormat);
  } else if (!item.concluded.isValid() && (!item.date.isValid() || item.date.startOfDay() < dayAgo)) {
    style = QStringLiteral("background-color: yellow; font-style: italic;");
    tip = QStringLiteral("Tarefa Pendente");
  }
  return QStringLiteral("<a href=\"PlxAgenda:") + esc(item.created)
         + QStringLiteral("\"><img src=\"temas/icon-calendario.png\" title=\"Compromisso na agenda\" border=\"0\"></a>&nbsp;<span title=\"")
         + esc(tip) + QStringLiteral("\" style=\"") + style + QStringLiteral("\">") + esc(item.text)
         + QStringLiteral("</span>");
}

// Movements are neither sorted nor checked for duplicates. The reserve fits every item, so the
// later inserts never reallocate.
std::vector<HistoryTable::Entry> HistoryTable::merge(const LawsuitPageData& data, const QDateTime& now)
{
  std::vector<Entry> entries;
  entries.reserve(data.movements.size() + data.clippings.size() + data.summons.size() + data.appointments.size());
  for (const Movement& m : data.movements)
    entries.push_back({(m.date + u' ' + m.time).trimmed(), HtmlCleaner::clean(m.html)});
  for (const ClippingItem& c : data.clippings)
    insertEntry(entries, c.date.isValid() ? c.date.toString(kDateFormat) : QString(), {}, clippingHtml(c));
  for (const SummonsItem& s : data.summons) {
    // An undecoded summons has no usable date, so it gets an empty when, which sorts last.
    if (!s.decoded) {
      insertEntry(entries, {}, {}, summonsHtml(s, data.number));
      continue;
    }
    insertEntry(entries, s.when.date().toString(kDateFormat), s.when.time().toString(kTimeFormat),
                summonsHtml(s, data.number));
  }
  for (const AppointmentItem& a : data.appointments)
    insertEntry(entries, a.date.isValid() ? a.date.toString(kDateFormat) : QString(), a.time,
                appointmentHtml(a, now));
  return entries;
}

QStringList HistoryTable::lines(const std::vector<Entry>& entries, const PageOptions& options,
                                Highlighter& highlighter)
{
  QStringList out;
  if (entries.empty())
    return out;
  const int count = int(entries.size());
  const int limit = options.showAll ? -1 : PageOptions::kHistoryLimit;
  // With showAll, limit is -1 and every entry shows. Otherwise at most kHistoryLimit rows show, or
  // fewer when there are fewer entries.
  const int rows = limit >= 0 && limit <= count ? limit : count;
  out << QStringLiteral("<BR/><a name=\"andamentos\"></a><TABLE class=\"tblTramit\" WIDTH=\"100%\" CELLSPACING=\"1\" "
                        "CELLPADDING=\"2\"><TH width=\"70\">Data</TH><TH width=\"60\">Hora</TH><TH>Texto</TH>");
  for (int i = 0; i < rows; ++i) {
    const Entry& e = entries[size_t(i)];
    const qsizetype space = e.when.indexOf(u' ');
    const QString date = space < 0 ? e.when : e.when.left(space);
    QString time = space < 0 ? QString() : e.when.mid(space + 1);
    QString text = e.html;
    if (options.historySearch) {
      const PageOptions::Search& s = *options.historySearch;
      const QDate day = QDate::fromString(date, kDateFormat);
      // When searching by period, only dates strictly between from and to are highlighted, and
      // unreadable dates never are. Rows cut by the limit never reach the highlighter.
      if (!s.byPeriod || (day.isValid() && day > s.from && day < s.to))
        text = highlighter.apply(text, s.text);
    }
    // Midnight or missing times print as a blank cell.
    const QString shownTime =
        time.isEmpty() || time == u"00:00" || time == u"00:00:00" ? QStringLiteral("&nbsp;") : esc(time);
    if (e.html.startsWith(QLatin1String("<span class=\"push\"")))
      text = QStringLiteral("<img src=\"temas/icon-push.png\" title=\"Push\" border=\"0\"> ") + text;
    out << (i % 2 ? QStringLiteral("<TR class=\"t1\">") : QStringLiteral("<TR class=\"t0\">"))
               + QStringLiteral("<TD VALIGN=\"TOP\" class=\"dtTramit\">") + esc(date) + QStringLiteral(" </TD>")
               + QStringLiteral("<TD VALIGN=\"TOP\" class=\"hrTramit\">") + shownTime + QStringLiteral(" </TD>")
               + QStringLiteral("<TD class=\"txtTramit\">") + text + QStringLiteral(" </TD></TR>");
  }
  out << QStringLiteral("</TABLE>");
  // The show-all link appears only when rows were cut.
  if (rows < count)
    out << QStringLiteral("<br/><a href=\"todasTramitas\"><img src=\"temas/icon-mostrar-todos.png\" border=\"0\"></a>");
  return out;
}

}  // namespace workspace
