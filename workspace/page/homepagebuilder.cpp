/*
 * Writes the home page as a list of HTML lines. The style skeleton comes first, then optional
 * blocks in a fixed order: the insecure-mode warning, the newer version, the server notice and the
 * clippings and summons reminders. The agenda block comes last and closes the body and the
 * document. Values from HomePageData are escaped, the notice is cleaned, and the appointment lines
 * go in as given. message pairs the skeleton with HTML taken unchanged.
 */
#include "workspace/page/homepagebuilder.h"

#include "workspace/page/htmlcleaner.h"
#include "workspace/page/htmltext.h"
#include "workspace/page/pagestyle.h"

namespace workspace {

namespace {
QString esc(const QString& t) { return HtmlText::escape(t); }
}  // namespace

QStringList HomePageBuilder::message(const QString& html) { return {PageStyle::skeleton(), html}; }

QStringList HomePageBuilder::build(const HomePageData& d)
{
  QStringList out;
  out << PageStyle::skeleton();
  if (d.insecure)
    out << QStringLiteral("<div class=\"msgErro\">Pleitor em modo inseguro.<br/> Certificados nesse computador estão "
                          "inválidos e os dados em risco.<br/> Para mais informações <a href=\"")
               + esc(d.certificateHelpUrl) + QStringLiteral("\">clique aqui</a> ou entre em <a href=\"") + esc(d.contactUrl)
               + QStringLiteral("\">contato com o suporte</a>.</div><br/>");
  // The version link appears only when the address passes isSafeLink. It is written trimmed, the
  // same way isSafeLink reads it.
  if (HtmlText::isSafeLink(d.newVersionUrl))
    out << QStringLiteral("<div><img src=\"temas/pointer3.png\" border=\"0\"> Existe uma versão mais nova do Pleitor: <a href=\"")
               + esc(d.newVersionUrl.trimmed()) + QStringLiteral("\">Clique aqui para baixar</a></div><br/>");
  // Cleaning comes before the emptiness test, so a notice holding only dropped markup, such as a
  // script, shows no block.
  const QString notice = HtmlCleaner::clean(d.notice.trimmed());
  if (!notice.isEmpty())
    out << QStringLiteral("<div class=\"aviso\">") + notice + QStringLiteral("</div><br/>");
  if (d.unlinkedClippings > 0)
    out << QStringLiteral("<div><a href=\"btnRecorte\"><img src=\"temas/icon-recorte.jpg\" title=\"DodevadIdazeveduz\" border=\"0\">&nbsp;")
               + QString::number(d.unlinkedClippings)
               + QStringLiteral("</a> Publicações sem vínculo na caixa de entrada</div><br/>");
  if (d.summonsOverdue)
    out << QStringLiteral("<div><a href=\"btnIntimacao\"><img src=\"temas/icon-intimacao.png\" title=\"Intimação\" border=\"0\">&nbsp;</a> Há mais de ")
               + QStringLiteral("8") + QStringLiteral(" dias que você não procura por novas Intimações.</div>");

  const QString person = esc(d.person);
  const QString filter = QStringLiteral("filtro: ") + (d.person.isEmpty() ? QStringLiteral("[Todos]") : person);
  out << QStringLiteral("<div class=\"agenda\"><a href=\"btnAgenda\"><img src=\"temas/agenda.png\" alt=\"Agenda de Compromissos\" border=\"0\"/></a>");
  // Closes the paragraph opened in either branch below.
  const QString filterLink = QStringLiteral(" dias.&nbsp; <small><a href=\"filtroAgendaPara:") + person
                             + QStringLiteral("\">") + filter + QStringLiteral("</a></small></p>");
  if (d.appointments.isEmpty()) {
    out << QStringLiteral("<p>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Nenhum compromisso para os próximos ")
               + QString::number(d.daysAhead) + filterLink;
  } else {
    out << QStringLiteral("<p>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Compromissos para os próximos ")
               + QString::number(d.daysAhead) + filterLink;
    out << QStringLiteral("<ul>");
    // Appointment lines are not escaped here, so callers must pass ready HTML.
    for (const QString& line : d.appointments)
      out << QStringLiteral("<li>") + line + QStringLiteral("</li><hr/>");
    out << QStringLiteral("</ul>");
  }
  out << QStringLiteral("</div>") << QStringLiteral("</body></html>");
  return out;
}

}  // namespace workspace
