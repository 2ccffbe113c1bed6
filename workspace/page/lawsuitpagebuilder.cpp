/*
 * Builds a lawsuit's page as a list of HTML lines from a LawsuitPageData and PageOptions alone.
 * build appends sections in a fixed order: the themed head, the header, suggestions, error, update
 * line, hearing, client, parties, phase, other information with related lawsuits, the history
 * table, the annotations and then the closing tags. Plain stored text passes through esc, while
 * OUTROS titles and values pass through HtmlCleaner. One Highlighter serves both the history table
 * and the annotations, and whether it set an anchor becomes BuiltPage::highlighted. The "Situação"
 * value found among the other information is returned beside the lines.
 */
#include "workspace/page/lawsuitpagebuilder.h"

#include "workspace/page/highlighter.h"
#include "workspace/page/historytable.h"
#include "workspace/page/htmlcleaner.h"
#include "workspace/page/htmltext.h"
#include "workspace/page/otherinfo.h"
#include "workspace/page/pagestyle.h"

#include "storage/queryerrors.h"

#include "core/textutil.h"

namespace workspace {

namespace {

// Day/month/year format shared by the last-update line and the next-hearing line.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QString esc(const QString& t) { return HtmlText::escape(t); }

// With a name, the name is the bold part, and court plus number follow in small print after the
// pencil link. Without a name, court and number are bold themselves. The court text becomes a link
// only when HtmlText::isSafeLink accepts the stored court page address.
QString titleLine(const LawsuitPageData& d)
{
  const QString type = LawsuitPageBuilder::queryType(d.number);
  const QString court = esc(d.courtShortName + u' ' + type);
  const QString courtPart = HtmlText::isSafeLink(d.courtPageUrl)
                                ? QStringLiteral("<a title=\"página do tribunal\" href=\"") + esc(d.courtPageUrl)
                                      + QStringLiteral("\">") + court + QStringLiteral("</a>")
                                : court;
  // For a number "A.123 " this gives "123", while the query type from before the dot goes beside
  // the court short name.
  const QString bare = esc(LawsuitPageBuilder::bareNumber(d.number));
  const QString pencil = QStringLiteral("<a href=\"editNome:\">_<img src=\"temas/pencil.png\" border=\"0\" title=\"Edita título\"></a>");
  QString inner;
  if (!d.name.isEmpty()) {
    QString name = esc(d.name);
    // The 50-character limit counts the stored name, before escaping.
    if (d.name.size() > 50)
      name = QStringLiteral("<small>") + name + QStringLiteral("</small>");
    inner = QStringLiteral("<strong>") + name + QStringLiteral("</strong> <small>") + pencil + QStringLiteral("&nbsp; (")
            + courtPart + u' ' + bare + QStringLiteral(")</small>");
  } else {
    inner = QStringLiteral("<strong>") + courtPart + u' ' + bare + QStringLiteral("</strong> ") + pencil;
  }
  return QStringLiteral("<div class=\"titulo\">") + inner + QStringLiteral("</div>");
}

// Names are separated by CR LF. The field's title appears only in the first row, and later rows
// get an empty title cell. The lawyer row depends only on lawyerTitle, so it can appear even when
// no name row did.
QStringList partyRows(const PartyField& f)
{
  QStringList rows;
  bool first = true;
  for (const QString& name : f.names.split(QStringLiteral("\r\n"))) {
    // Stops at the first empty piece, so a trailing CR LF adds no blank row, and any names after a
    // blank line are not shown.
    if (name.isEmpty())
      break;
    rows << QStringLiteral("<TR><TD class=\"titParte\">") + (first ? esc(f.title) : QString())
                + QStringLiteral("</TD><TD class=\"nomeParte\">") + esc(name) + QStringLiteral("</TD></TR>");
    first = false;
  }
  if (!f.lawyerTitle.isEmpty())
    rows << QStringLiteral("<TR><TD class=\"titAdv\">") + esc(f.lawyerTitle) + QStringLiteral("</TD><TD class=\"nomeAdv\">")
                + esc(f.lawyers) + QStringLiteral("</TD></TR>");
  return rows;
}

// Returns nothing when there are no related lawsuits; otherwise it gives a heading row with
// relatedCode, then at most one row per entry.
QStringList relatedRows(const LawsuitPageData& d)
{
  QStringList rows;
  if (d.related.empty())
    return rows;
  rows << QStringLiteral("<TR><TD class=\"procRel\">Cód.Proc Relacionado</TD><TD class=\"procRel\">") + esc(d.relatedCode)
              + QStringLiteral("</TD></TR>");
  for (const RelatedLawsuit& r : d.related) {
    // Links appear only when the tree has a selection and the entry has a value, and inTree, set
    // by the data reader from the tree hook, picks which link. Otherwise only the description is
    // shown, and an entry with neither a value nor a description is dropped.
    if (d.treeHasSelection && !r.value.isEmpty()) {
      const QString number = core::textAfterUntrimmed(r.value, QStringLiteral(":"));
      const QString value = esc(r.value);
      const QString link = r.inTree ? QStringLiteral("<a href=\"localizaChave=") + value
                                          + QStringLiteral("\" name=\"localizaChave\">[ver]</a>")
                                    : QStringLiteral("<a href=\"cadastraChave=") + value
                                          + QStringLiteral("\" name=\"cadastraChave\">[Cadastrar]</a>");
      // A blank description falls back to the number taken from after the ":" in the value.
      const QString description = r.description.trimmed().isEmpty() ? number : r.description;
      rows << QStringLiteral("<TR><TD></TD><TD class=\"procRel\">") + link + u' ' + esc(description)
                  + QStringLiteral("</TD></TR>");
    } else if (!r.description.isEmpty()) {
      rows << QStringLiteral("<TR><TD></TD><TD class=\"procRel\">") + esc(r.description) + QStringLiteral("</TD></TR>");
    }
  }
  return rows;
}

// A tab at position p (from 1 in its line) becomes 8 - (p mod 8) blanks.
QString expandTabs(QString line)
{
  // Each pass replaces the first remaining tab, and the inserted blanks contain none, so the loop
  // ends. Later tabs are measured in the already expanded line.
  for (qsizetype p = line.indexOf(u'\t'); p >= 0; p = line.indexOf(u'\t')) {
    const int pos = int(p) + 1;
    line.replace(p, 1, QString(8 - pos % 8, u' '));
  }
  return line;
}

}  // namespace

QString LawsuitPageBuilder::queryType(const QString& number) { return core::textBefore(number, QStringLiteral(".")); }

// Without a dot the whole number is kept, trimmed.
QString LawsuitPageBuilder::bareNumber(const QString& number)
{
  const qsizetype dot = number.indexOf(u'.');
  return dot < 0 ? number.trimmed() : number.mid(dot + 1).trimmed();
}

BuiltPage LawsuitPageBuilder::build(const LawsuitPageData& d, const PageOptions& o)
{
  BuiltPage page;
  QStringList& out = page.lines;
  Highlighter highlighter;
  // The phase class is escaped once and reused on the header div, the parties table and the phase
  // marker.
  const QString phaseClass = esc(PageStyle::phaseClass(d.phase));

  out << PageStyle::head(o.theme);
  out << QStringLiteral("<small><img src=\"temas/folder.png\" border=\"0\" title=\"Pasta\"> ") + esc(d.folderName)
             + QStringLiteral("</small>");
  out << QStringLiteral("<div class=\"header ") + phaseClass + QStringLiteral("\">");
  // The back arrow appears only when the back memory holds "chave:"; an empty memory gives none.
  if (d.backMemory.contains(QLatin1String("chave:")))
    out << QStringLiteral("<a href=\"back:") + esc(d.backMemory)
               + QStringLiteral("\"><img src=\"temas/back.gif\" alt=\"voltar\" align=\"left\" border=\"0\" title=\"Voltar\"></a>");
  out << titleLine(d);

  out << QStringLiteral("<div class=\"navbar\">");
  const QString number = esc(d.number);
  // The derived and originating links carry the escaped number behind a "2" or "0" prefix in their
  // href.
  if (d.hasDerived)
    out << QStringLiteral("<a href=\"2") + number
               + QStringLiteral("\" target=\"Principal\"><img src=\"temas/derivado6.png\" alt=\"Derivado\" border=\"0\"></a>");
  if (d.hasOriginating)
    out << QStringLiteral("<a href=\"0") + number
               + QStringLiteral("\" target=\"Principal\"><img src=\"temas/originario6.png\" alt=\"Originário\" border=\"0\"></a>");
  if (d.hasDocuments)
    out << QStringLiteral("<a href=\"docsassociados:") + number
               + QStringLiteral("\" ><img src=\"temas/icon-documentos.png\"  alt=\"Docs Associados\" title=\"Documentos associados\" border=\"0\"/></a>");
  if (d.hasNotes)
    out << QStringLiteral("<a href=\"#anotacao\" name=\"p1\"><img src=\"temas/icon-anotacao-maior.png\"  alt=\"Anotações\" title=\"Anotações\" border=\"0\"/></a>");
  if (d.hasAppointments)
    out << QStringLiteral("<a href=\"PlxAgenda\" name=\"agenda\"><img src=\"temas/icon-calendario-maior.png\"  alt=\"Ver agenda\" title=\"Ver agenda\" border=\"0\"/></a>");
  out << QStringLiteral("</div>") << QStringLiteral("</div>");

  // Offered only when the trimmed internet number is non-empty and differs from the stored number
  // as it stands, untrimmed.
  const QString suggested = d.internetNumber.trimmed();
  if (!suggested.isEmpty() && suggested != d.number)
    out << QStringLiteral(" Sugestão: <a href=\"trocaChave=") + esc(suggested)
               + QStringLiteral("\" name=\"trocaChave\">clique aqui para trocar número para ") + esc(suggested)
               + QStringLiteral("</a>");
  // Shown only when there is no valid last-query date and an error is stored, the error is not a
  // CAPTCHA one, and the message is not the not-yet-queried one.
  if (!d.lastQuery.isValid() && !d.error.isEmpty() && !d.error.contains(QLatin1String("CAPTCHA"))
      && !d.errorMessage.contains(QLatin1String("Processo ainda não consultado")))
    out << QStringLiteral(" Sugestão: <a href=\"sugereChave:") + number
               + QStringLiteral("\">clique aqui para alterar o processo para outro Tipo de Consulta</a>");
  // The error's time, when valid, goes into the div's title attribute; the visible text is
  // QueryErrors::describe of the code and message.
  if (!d.error.isEmpty())
    out << QStringLiteral("<div class=\"msgErro\" title=\"")
               + esc(d.errorTime.isValid() ? d.errorTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString())
               + QStringLiteral("\">") + esc(storage::QueryErrors::describe(d.error, d.errorMessage))
               + QStringLiteral("</div>");

  out << QStringLiteral("<div style=\"font-size: x-small; text-align: right;\">");
  if (d.lastQuery.isValid())
    out << QStringLiteral("<img src=\"temas/icon-clock.png\" width=\"8\" height=\"8\" alt=\"\"/> Este processo foi atualizado pela última vez em ")
               + d.lastQuery.toString(kDateFormat) + QStringLiteral(" - ") + esc(d.lastQueryTime);
  else
    out << QStringLiteral("Este processo ainda não foi atualizado");
  out << QStringLiteral("</div>");

  if (d.suspended)
    out << QStringLiteral("A consulta deste processo está <FONT COLOR=\"#FF0000\" >Suspensa</FONT><br/>");
  if (d.nextHearing.isValid()) {
    out << QStringLiteral("<div class=\"audiencia\">");
    // Only the first five characters of the stored time are shown, so "14:30:00" reads "14:30".
    out << QStringLiteral("Próxima audiência marcada para <FONT COLOR=\"#FF0000\">") + d.nextHearing.toString(kDateFormat)
               + QStringLiteral("</FONT> às <FONT COLOR=\"#FF0000\">") + esc(d.nextHearingTime.left(5))
               + QStringLiteral(" </FONT>");
    out << QStringLiteral("</div>");
  }

  // A linked client gets a "cliente:" link carrying its name; otherwise an icon link with an empty
  // "cliente:" command is shown.
  if (d.client) {
    QString line = QStringLiteral("<a title=\"Cliente\" href=\"cliente:") + esc(d.client->name)
                   + QStringLiteral("\"><img border=\"0\" src=\"temas/partes_chamada.gif\"/> ") + esc(d.client->name)
                   + QStringLiteral("</a>");
    const QString email = d.client->email.trimmed();
    // An e-mail address that is blank or contains ":" gets no mail link at all.
    if (!email.isEmpty() && !email.contains(u':'))
      line += QStringLiteral("&nbsp;<small><a title=\"enviar email\" href=\"mailTo:") + esc(email)
              + QStringLiteral("\"><img border=\"0\" width=\"19\" height=\"15\" src=\"temas/email5.gif\" alt=\"enviar email\" /></a></small>");
    out << line;
  } else {
    out << QStringLiteral("<a title=\"Associar Cliente\" href=\"cliente:\"><img border=\"0\" src=\"temas/user-question.png\"/></a>");
  }

  QStringList parties;
  for (const PartyField& f : d.parties)
    parties << partyRows(f);
  // The parties table is written only when at least one of the three fields yielded a row.
  if (!parties.isEmpty()) {
    out << QStringLiteral("<TABLE class=\"tblPartes ") + phaseClass + QStringLiteral("\" WIDTH=\"100%\">");
    out << parties;
    out << QStringLiteral("</TABLE>");
  }

  // The phase line, or the link to assign a phase, appears only when the lawsuit has a valid
  // last-movement date.
  if (d.lastMovement.isValid()) {
    if (!d.phase.isEmpty())
      out << QStringLiteral("Fase: <span class=\"") + phaseClass
                 + QStringLiteral("\">&nbsp;</span> <a title=\"fase do processo\" href=\"fase:\">") + esc(d.phase)
                 + QStringLiteral("</a><br/>");
    else
      out << QStringLiteral("<a href=\"fase:\">Atribuir uma Fase ao processo</a><br/>");
  }

  QStringList other;
  for (const OtherInfo::Pair& p : OtherInfo::pairs(d.outros)) {
    // If the "Situação" title repeats, the last value stays in page.situation; every pair, that
    // one included, still gets its row.
    if (p.first == u"Situação")
      page.situation = p.second;
    other << QStringLiteral("<TR><TD class=\"titOutro\">") + HtmlCleaner::clean(p.first)
                 + QStringLiteral("</TD><TD class=\"valOutro\">") + HtmlCleaner::clean(p.second) + QStringLiteral("</TD></TR>");
  }
  const QStringList related = relatedRows(d);
  // The table opens when any of its four sources has content. Relator and revisor rows come first,
  // then the other information, then the related lawsuits.
  if (!other.isEmpty() || !related.isEmpty() || !d.relator.isEmpty() || !d.revisor.isEmpty()) {
    out << QStringLiteral("<TABLE class=\"tblOutros\" WIDTH=\"100%\">");
    if (!d.relator.isEmpty())
      out << QStringLiteral("<TR><TD>Relator</TD>") << QStringLiteral("<TD>") + esc(d.relator) + QStringLiteral("</TD></TR>");
    if (!d.revisor.isEmpty())
      out << QStringLiteral("<TR><TD>Revisor</TD>") << QStringLiteral("<TD>") + esc(d.revisor) + QStringLiteral("</TD></TR>");
    out << other << related;
    out << QStringLiteral("</TABLE>");
  }

  // The history table shares the highlighter, so a hit there already counts toward
  // page.highlighted.
  out << HistoryTable::lines(HistoryTable::merge(d, o.now), o, highlighter);

  if (d.hasNotes) {
    out << QStringLiteral("<TABLE class=\"tblAnotacao\" WIDTH=\"100%\" CELLSPACING=0><TH colspan=\"100\" class=\"titAnotacao\"><a name=\"anotacao\">Anotações</a></TH>");
    // Here the page ends with the annotations table open and no closing tags, and highlighted
    // reflects the history alone.
    if (d.notesDamaged && o.stopBeforeNotes) {
      page.highlighted = highlighter.anchored();
      return page;  // the annotation editor takes over; the page stays unfinished
    }
    // Damaged annotations that are not to be repaired give an empty pre block. Dropping a last
    // empty piece means a trailing CR LF adds no extra line.
    QStringList lines = d.notesDamaged ? QStringList() : d.notes.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
      lines.removeLast();
    QStringList shown;
    for (const QString& line : lines) {
      // Tabs are expanded before escaping, so the column arithmetic works on the stored
      // characters, not on entities.
      const QString text = esc(expandTabs(line));
      shown << (text.isEmpty() ? QStringLiteral("&nbsp;") : text);
    }
    QString notes = shown.join(QStringLiteral("\r\n"));
    // Highlighting runs on the already escaped and joined text.
    if (o.notesSearch)
      notes = highlighter.apply(notes, *o.notesSearch);
    out << QStringLiteral("<TR><TD><pre class=\"anotacao\">") + notes + QStringLiteral("</pre></TD></TR>");
    out << QStringLiteral("</TABLE>");
    out << QStringLiteral("<FONT COLOR=\"#0000FF\"><br><a HREF=\"#p1\"><img src=\"temas/volta.gif\" alt=\"Volta\" title=\"Retornar\" border=\"0\"></img></a></FONT>");
  }

  out << QStringLiteral("<p><hr/>") << QStringLiteral("</BODY></HTML>");
  // Reached only when the page is complete, so highlighted covers both the history and the
  // annotations.
  page.highlighted = highlighter.anchored();
  return page;
}

}  // namespace workspace
