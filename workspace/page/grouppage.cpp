/*
 * Counts a folder's or court group's lawsuits by visiting in PROCESSO only the records whose
 * primary key starts with that group's prefix. It then renders the counts as a small HTML table
 * under the group's escaped title. count() and build() share no state; the caller passes the
 * Counts from one to the other.
 */
#include "workspace/page/grouppage.h"

#include "workspace/page/htmltext.h"
#include "workspace/page/pagestyle.h"

#include "storage/fieldnames.h"
#include "storage/tmoddados.h"

#include "core/keys.h"

namespace workspace {

namespace {

const char* const kFolder = QT_TRANSLATE_NOOP("GroupPage", "Pasta %1");
const char* const kLawsuits = QT_TRANSLATE_NOOP("GroupPage", "Processos");
const char* const kUnseen = QT_TRANSLATE_NOOP("GroupPage", "Com novidades não vistas");
const char* const kErrors = QT_TRANSLATE_NOOP("GroupPage", "Com erro na última atualização");
const char* const kSuspended = QT_TRANSLATE_NOOP("GroupPage", "Com atualização suspensa");
const char* const kHint =
    QT_TRANSLATE_NOOP("GroupPage", "Selecione um processo na árvore para ver seus dados e andamentos.");

}  // namespace

GroupPage::Counts GroupPage::count(storage::TmodDados& dados, int folder, int court)
{
  Counts c;
  storage::DataSet& p = dados.processo();
  // The primary key starts with the folder ("%4d"), then the court ("%4d").
  const QString prefix = core::lawsuitIndexKey(folder, court, QString()).left(court > 0 ? 8 : 4);
  for (const uint32_t recno : p.recordsWithKey(QStringLiteral("PRIMARYKEY"), prefix)) {
    // A record number the data set cannot move to is skipped and not counted.
    if (!p.go(recno))
      continue;
    ++c.lawsuits;
    // A missing Visto counts as seen and a missing Suspenso as not suspended. Erro counts only
    // when it is non-blank after trimming.
    c.unseen += !p.logical(storage::processo::Visto).value_or(true);
    c.errors += !p.text(storage::processo::Erro).trimmed().isEmpty();
    c.suspended += p.logical(storage::processo::Suspenso).value_or(false);
  }
  return c;
}

QStringList GroupPage::build(const QString& title, const QString& folder, const Counts& counts)
{
  // Labels are translated here from the untranslated source strings. Unlike the title and folder,
  // they are not HTML-escaped.
  const auto row = [](const char* label, int value) {
    return QStringLiteral("<tr><td>") + tr(label) + QStringLiteral("</td><td><strong>") +
           QString::number(value) + QStringLiteral("</strong></td></tr>");
  };
  QStringList out;
  out << PageStyle::skeleton() << QStringLiteral("<h2>") + HtmlText::escape(title) + QStringLiteral("</h2>");
  if (!folder.isEmpty())
    out << QStringLiteral("<div>") + HtmlText::escape(tr(kFolder).arg(folder)) + QStringLiteral("</div>");
  out << QStringLiteral("<br/><table>") << row(kLawsuits, counts.lawsuits) << row(kUnseen, counts.unseen)
      << row(kErrors, counts.errors) << row(kSuspended, counts.suspended) << QStringLiteral("</table>")
      << QStringLiteral("<p><em>") + tr(kHint) + QStringLiteral("</em></p>") << QStringLiteral("</body></html>");
  return out;
}

}  // namespace workspace
