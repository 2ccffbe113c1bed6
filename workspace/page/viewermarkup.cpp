#include "workspace/page/viewermarkup.h"

#include <QRegularExpression>

namespace workspace {

namespace {

using Re = QRegularExpression;
constexpr auto kDotAll = QRegularExpression::DotMatchesEverythingOption;
constexpr auto kNoCase = QRegularExpression::CaseInsensitiveOption;

QString inlineStyleSheet(const QString& html, const ViewerMarkup::StyleSheetLoader& load)
{
  static const Re link(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"([^\"]*)\" />"), kNoCase);
  const QRegularExpressionMatch m = link.match(html);
  if (!m.hasMatch())
    return html;
  QString css = load ? load(m.captured(1)) : QString();
  QString out = html;
  out.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<style type=\"text/css\">") + css + QStringLiteral("</style>"));
  return out;
}

// The client line (the client's name with its picture, or the picture that
// asks for one): taken out of the body to stand beside the title.
QString takeClientLine(QString& html)
{
  static const Re re(QStringLiteral("\\n(<a title=\"(?:Cliente|Associar Cliente)\" href=\"cliente:[^\\n]*)\\n"));
  const QRegularExpressionMatch m = re.match(html);
  if (!m.hasMatch())
    return {};
  html.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("\n"));
  return m.captured(1);
}

// The title band: the header colour, no box; the title, the pencil without
// the "_" the page keeps for its own link text, the client beside them, and
// the page's icons at the right.
QString header(const QString& html, const QString& client)
{
  static const Re re(QStringLiteral("<div class=\"header[^\"]*\">\\n(.*?)<div class=\"titulo\">(.*?)</div>\\n"
                                    "<div class=\"navbar\">\\n?(.*?)</div>\\n</div>"),
                     kDotAll);
  QString out = html;
  out.replace(QStringLiteral("<a href=\"editNome:\">_<img"), QStringLiteral("<a href=\"editNome:\"><img"));
  QString clientCell = client;
  clientCell.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(re, QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"8\" "
                                 "bgcolor=\"#dfe6ee\"><tr><td valign=\"middle\">\\1<span style=\"font-size: 22px; "
                                 "font-family: Arial; font-weight: bold;\">\\2</span>&nbsp;&nbsp;") +
                      clientCell +
                      QStringLiteral("</td><td valign=\"middle\" align=\"right\" width=\"1%\" "
                                     "style=\"white-space: nowrap;\">\\3</td></tr></table>"));
  return out;
}

QString boxes(const QString& html)
{
  static const Re error(QStringLiteral("<div class=\"msgErro\"( title=\"[^\"]*\")?>(.*?)</div>"), kDotAll);
  static const Re hearing(QStringLiteral("<div class=\"audiencia\">\\n?(.*?)</div>"), kDotAll);
  QString out = html;
  out.replace(error, QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" bgcolor=\"yellow\"\\1><tr>"
                                    "<td width=\"28\" valign=\"middle\"><img src=\"temas/warning.png\"></td>"
                                    "<td valign=\"middle\"><i><b>\\2</b></i></td></tr></table>"));
  out.replace(hearing, QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" bgcolor=\"#FFCCCC\"><tr>"
                                      "<td width=\"28\" valign=\"middle\"><img src=\"temas/aviso_audiencia.gif\"></td>"
                                      "<td valign=\"middle\" style=\"font-size: 18px; color: #330000;\">\\1</td></tr></table>"));
  return out;
}

// Tables read like a document: no boxes around every cell, the label
// columns as wide as their longest label, the history set apart by its
// header and its striped rows; every table starts where the text does.
QString tables(const QString& html)
{
  QString out = html;
  const QString open = QStringLiteral(" border=\"0\" cellspacing=\"0\"");
  static const Re parties(QStringLiteral("<TABLE class=\"(tblPartes|tblOutros)[^\"]*\" WIDTH=\"100%\">"));
  out.replace(parties, QStringLiteral("<TABLE class=\"\\1\" WIDTH=\"100%\" cellpadding=\"3\"") + open + u'>');
  out.replace(QStringLiteral("<TABLE class=\"tblTramit\" WIDTH=\"100%\" CELLSPACING=\"1\" CELLPADDING=\"2\">"),
              QStringLiteral("<TABLE class=\"tblTramit\" WIDTH=\"100%\" CELLPADDING=\"4\"") + open + u'>');
  out.replace(QStringLiteral("<TABLE class=\"tblAnotacao\" WIDTH=\"100%\" CELLSPACING=0>"),
              QStringLiteral("<TABLE class=\"tblAnotacao\" WIDTH=\"100%\" CELLPADDING=\"4\"") + open + u'>');
  out.replace(QStringLiteral("<TH width=\"70\">"), QStringLiteral("<TH width=\"70\" bgcolor=\"#D2D2D2\" align=\"left\">"));
  out.replace(QStringLiteral("<TH width=\"60\">"), QStringLiteral("<TH width=\"60\" bgcolor=\"#D2D2D2\" align=\"left\">"));
  out.replace(QStringLiteral("<TH>Texto</TH>"), QStringLiteral("<TH bgcolor=\"#D2D2D2\" align=\"left\">Texto</TH>"));
  // The annotations have one column; the viewer would make a hundred.
  out.replace(QStringLiteral("<TH colspan=\"100\" class=\"titAnotacao\">"),
              QStringLiteral("<TH class=\"titAnotacao\" bgcolor=\"#D2D2D2\" align=\"left\">"));
  // Row stripes: the viewer colours cells, not rows.
  out.replace(QStringLiteral("<TD VALIGN=\"TOP\" class=\"dtTramit\">"),
              QStringLiteral("<TD VALIGN=\"TOP\" class=\"dtTramit\" width=\"95\" style=\"font-weight: bold; white-space: nowrap;\">"));
  out.replace(QStringLiteral("<TD VALIGN=\"TOP\" class=\"hrTramit\">"),
              QStringLiteral("<TD VALIGN=\"TOP\" class=\"hrTramit\" width=\"60\" style=\"white-space: nowrap;\">"));
  static const Re striped(QStringLiteral("<TR class=\"t1\">(.*?)</TR>"));
  QString striping;
  qsizetype at = 0;
  for (auto it = striped.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    striping += QStringView(out).mid(at, m.capturedStart() - at);
    striping += QStringLiteral("<TR class=\"t1\">") + m.captured(1).replace(QStringLiteral("<TD "), QStringLiteral("<TD bgcolor=\"#EFEFEF\" ")) + QStringLiteral("</TR>");
    at = m.capturedEnd();
  }
  striping += QStringView(out).mid(at);
  out = striping;
  // Label cells take the width of their longest label (1% and no wrap).
  out.replace(QStringLiteral("<TD class=\"titParte\">"),
              QStringLiteral("<TD class=\"titParte\" width=\"1%\" style=\"font-weight: bold; color: #CC3300; white-space: nowrap;\">"));
  out.replace(QStringLiteral("<TD class=\"titAdv\">"),
              QStringLiteral("<TD class=\"titAdv\" width=\"1%\" style=\"font-weight: bold; white-space: nowrap;\">"));
  out.replace(QStringLiteral("<TD class=\"titOutro\">"),
              QStringLiteral("<TD class=\"titOutro\" width=\"1%\" style=\"font-weight: bold; white-space: nowrap;\">"));
  out.replace(QStringLiteral("<TR><TD>Relator</TD>"),
              QStringLiteral("<TR><TD width=\"1%\" style=\"font-weight: bold; white-space: nowrap;\">Relator</TD>"));
  out.replace(QStringLiteral("<TR><TD>Revisor</TD>"),
              QStringLiteral("<TR><TD width=\"1%\" style=\"font-weight: bold; white-space: nowrap;\">Revisor</TD>"));
  out.replace(QStringLiteral("<TR><TD><pre class=\"anotacao\">"), QStringLiteral("<TR><TD bgcolor=\"#FDF1D7\"><pre class=\"anotacao\">"));
  return out;
}

// Loose lines between the tables (the phase, the suspended notice) become
// paragraphs, so they start where the tables do.
QString looseLines(const QString& html)
{
  static const Re re(QStringLiteral("\\n((?:Fase: <span class=|<a href=\"fase:\">|A consulta deste processo está )[^\\n]*)"
                                    "<br/>\\n"));
  QString out = html;
  out.replace(re, QStringLiteral("\n<p style=\"margin-top: 6px; margin-bottom: 6px;\">\\1</p>\n"));
  return out;
}

// The viewer puts header cells written straight after <TABLE> into one
// cell; a row around them keeps them apart.
QString headerRows(const QString& html)
{
  static const Re re(QStringLiteral("(<TABLE[^>]*>)((?:<TH[^>]*>.*?</TH>)+)"), kDotAll | kNoCase);
  QString out = html;
  out.replace(re, QStringLiteral("\\1<TR>\\2</TR>"));
  return out;
}

// The "last update" line: right-aligned, small, a block of its own.
QString updateLine(const QString& html)
{
  static const Re re(QStringLiteral("<div style=\"font-size: x-small; text-align: right;\">\\n(.*?)\\n</div>"), kDotAll);
  QString out = html;
  out.replace(re, QStringLiteral("<p align=\"right\" style=\"font-size: 11px; margin-top: 2px; margin-bottom: 6px;\">\\1</p>"));
  return out;
}

QString agenda(const QString& html)
{
  static const Re re(QStringLiteral("<div class=\"agenda\">(.*)</div>\\n</body></html>"), kDotAll);
  QString out = html;
  out.replace(re, QStringLiteral("<table width=\"60%\" cellpadding=\"4\"><tr><td>\\1</td></tr></table>\n</body></html>"));
  return out;
}

}  // namespace

QString ViewerMarkup::adapt(const QString& html, const StyleSheetLoader& loadStyleSheet)
{
  QString out = inlineStyleSheet(html, loadStyleSheet);
  out.replace(QStringLiteral("background-image: url(temas/fundo2018.jpg); background-repeat: no-repeat; "
                             "background-position: top left; "),
              QString());
  const QString client = takeClientLine(out);
  out = header(out, client);
  out = boxes(out);
  out = tables(out);
  out = looseLines(out);
  out = agenda(out);
  out = headerRows(out);
  out = updateLine(out);
  return out;
}

}  // namespace workspace
