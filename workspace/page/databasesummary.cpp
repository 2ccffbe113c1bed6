/*
 * Scans every PROCESSO record once while holding the data module busy. It writes HTML lines with
 * the counts of all, suspended, erroneous and idle lawsuits. A failure during the scan replaces
 * the figures with an escaped message.
 */
#include "workspace/page/databasesummary.h"

#include "workspace/page/htmltext.h"

#include "storage/fieldnames.h"
#include "storage/lawsuitrecords.h"
#include "storage/tmoddados.h"

namespace workspace {

void DatabaseSummary::append(QStringList& out, const QDate& today)
{
  // The Busy guard is held until append returns, across the whole scan.
  storage::TmodDados::Busy busy(d_);
  out << QStringLiteral("<br/><strong>Processos no Pleitor em ") + today.toString(QStringLiteral("dd/MM/yyyy"))
             + QStringLiteral("</strong><br/>")
      << QStringLiteral("<table>") << QStringLiteral("</table>");
  int total = 0, suspended = 0, errors = 0, idle = 0;
  try {
    xbase::Table& t = d_.processo().table();
    const size_t fSuspended = t.field(storage::processo::Suspenso), fError = t.field(storage::processo::Erro),
                 fLastMove = t.field(storage::processo::DtUltTram), fLastQuery = t.field(storage::processo::DtUltCons);
    // top() and skip(1) return false when there is no record to move to; eof() is checked as well,
    // so an empty table counts zero.
    for (bool more = t.top(); more && !t.eof(); more = t.skip(1)) {
      ++total;
      const bool isSuspended = t.logical(fSuspended).value_or(false);
      suspended += isSuspended;
      // Any non-empty Erro text counts here, even one made only of blanks.
      errors += !t.text(fError).empty();
      // An empty or malformed date gives an invalid QDate, which is passed to isIdle as it is.
      const QDate moved = QDate::fromString(QString::fromStdString(t.date(fLastMove)), QStringLiteral("yyyyMMdd"));
      const QDate queried = QDate::fromString(QString::fromStdString(t.date(fLastQuery)), QStringLiteral("yyyyMMdd"));
      idle += storage::LawsuitRecords::isIdle(isSuspended, moved, queried);
    }
    // The idle line and its "otimizar:" link appear only when at least one lawsuit is idle.
    if (idle > 0)
      out << QStringLiteral("Processos sem movimentação há mais de 3 anos: ") + QString::number(idle)
                 + QStringLiteral(" <a title=\"Suspende os processos\" style=\"link{ color: red;}\" href=\"otimizar:\">Otimizar banco!</a><br/><br/>");
    out << QStringLiteral("processos com problemas na atualização: <a style=\"link{ color: red;}\" href=\"localiza:14\">")
               + QString::number(errors) + QStringLiteral("</a><br/>")
        << QStringLiteral("processos suspensos: <a href=\"localiza:12\">") + QString::number(suspended) + QStringLiteral("</a>")
        << QStringLiteral("<div style=\"font-weight: bold;\">") << QStringLiteral("Total de processos: ") + QString::number(total)
        << QStringLiteral("</div>");
  } catch (const std::exception& e) {
    // The heading lines are already in out. All figure lines are appended only after the loop, so
    // a failure during the scan leaves none of them.
    out << QStringLiteral("<p>Coleta de informações interrompida inesperadamente</p>")
        << QStringLiteral("Mensagem: ") + HtmlText::escape(QString::fromUtf8(e.what()));
  }
}

}  // namespace workspace
