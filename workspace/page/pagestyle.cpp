/*
 * Builds the opening of every page's HTML. It is either a complete skeleton that embeds the
 * built-in rule table as a style block, or, for a named theme, a bare prologue that links to that
 * theme's style sheet. head() chooses between the two through builtIn(), and skeleton() calls
 * rules(), so the rule table is rendered again on each call. phaseClass() gives the class name
 * used for a phase, which matches the lower-case phase selectors at the end of the table.
 */
#include "workspace/page/pagestyle.h"

#include "workspace/page/htmltext.h"

#include "core/textutil.h"

#include <QStringList>

namespace workspace {

namespace {

// Selector and declarations, in the order the page's style sheet has them.
const char* const kRules[][2] = {
    {"body", "margin: 10px; font-family: Verdana, \"Arial Narrow\", \"Trebuchet MS\", Arial; "
             "background-image: url(temas/fundo2018.jpg); background-repeat: no-repeat; "
             "background-position: top left; background-color: #f2f2f2; font-size: 16px; line-height: 1.5"},
    {".tabela_home", "width: 550px"},
    {"body, td, th", "color: #000"},
    {"pre strong", "color: blue"},
    {".header", "font-size: 22px; font-weight: bold; color: black; background-image: url(\"temas/header.png\"); "
                "border: 1px solid; border-color: #000000"},
    {".titulo", "font-size: 22px; float: left; font-family: Arial, \"Arial Narrow\"; font-weight: bold; "
                "color: black; margin: 15px"},
    {"a:link", "color: #30F; text-decoration: none"},
    {"a:hover", "text-decoration: underline"},
    {".navbar", "float: left; margin-left: 30px"},
    {".navbar img", "border: none; margin-left: 20px"},
    {".navbar ul", "list-style-type: none; margin: 0; padding: 0; font-size: medium"},
    {".navbar li", "float: left; margin-left: 20px; margin-bottom: 5px; background-color: #F0F0F0; padding: 2px"},
    {".navbar li a", "background-color: #f9f9f9; color: black; text-decoration: none"},
    {".navbar li a:hover", "background-color: #111; color: white; text-decoration: none"},
    {".button", "font: bold 11px Arial; text-decoration: none; background-color: #EEEEEE; color: #333333; "
                "padding: 2px 6px 2px 6px; border-top: 1px solid #CCCCCC; border-right: 1px solid #333333; "
                "border-bottom: 1px solid #333333; border-left: 1px solid #CCCCCC"},
    {".aviso", "color: #C00; margin-left: 10px; padding: 10px"},
    {".textoPub", "background-color: white; border-style: dashed; border-width: 1px; padding: 20px; "
                  "margin-left: 15px; width: 600px"},
    {"img.logo", "float: left; margin: 0px 15px 0px 10px"},
    {"th", "background-color: #D2D2D2"},
    {"td", "text-align: top; padding-right: 5px"},
    {".tituloErro", "text-align: left; font-weight: bold; padding: 4px; width: auto; "
                    "background-image: url(temas/degradeGrayErro.jpg); background-repeat: repeat-x; "
                    "background-color: #eeee00"},
    {".msgErro", "font-style: italic; font-weight: bold; padding: 5px 5px 5px 15px; background: url(temas/warning.png); "
                 "background-position: left center; background-repeat: no-repeat; background-color: yellow; "
                 "padding: 5px 5px 5px 40px"},
    {".audiencia", "font-size: 18px; background-color: #FFC; padding: 5px 5px 5px 40px; color: #300; "
                   "background: url(temas/aviso_audiencia.gif); background-position: left center; "
                   "background-repeat: no-repeat; background-color: #FCC"},
    {".titParte", "font-weight: bold; width: 90px; color: #C30"},
    {".titAdv", "font-weight: bold; padding-bottom: 15px"},
    {".titOutro", "font-weight: bold; width: 190px"},
    {".dtTramit", "font-weight: bold; text-align: center"},
    {".anotacao", "font-family: \"Arial Narrow\", \"Trebuchet MS\", Arial, sans-serif; font-size: 16px; "
                  "background-color: #FDF1D7; word-wrap: break-word; padding: 5px 5px 5px 10px"},
    {".tblAnotacao", "border-color: #000000; border: 1px solid"},
    {".tblPartes", "padding: 8px 5px 5px 15px; line-height: 1.2; background: url(\"temas/transparencia.png\"); "
                   "background-repeat: repeat; border-color: #000000; margin-bottom: 20px; border: 1px solid"},
    {".tblOutros", "padding: 8px 5px 5px 15px; line-height: 1.2; background: url(\"temas/transparencia.png\"); "
                   "background-repeat: repeat; border-color: #000000; border: 1px solid"},
    {"tr.t0 td", "text-align: top; background-color: white"},
    {"tr.t1 td", "text-align: top; background-color: #EFEFEF"},
    {".tblTramit", "border-color: #000000; border: 1px solid"},
    {".push", "display: block; font-style: italic; color: #C03"},
    {".agenda", "width: 50%; float: left"},
    {".agenda li", "line-height: 2.5ex; margin-bottom: 5px; padding-left: 20px"},
    {".agenda li a.comAtraso:link, a.semAtraso:link", "color: black"},
    {"a.concluido:link", "color: gray"},
    {".comAtraso", "font-weight: bold; background-color: #FDFD96"},
    {".semAtraso", "font-weight: bold"},
    {".concluido", "font-weight: bold; color: gray"},
    {"hr", "color: #781A1A; height: 1px; box-shadow: none"},
    {".instrucao", "background-color: #FFF8DC"},
    {".decisao", "background-color: #00FFFF"},
    {".recurso", "background-color: #8FBC8F"},
    {".execucao", "background-color: #FF8C00"},
    {".arquivado", "background-color: gray"},
};

}  // namespace

// Each table row becomes one line, "selector { declarations; }". The closing semicolon is added
// here, so table entries leave it off: {"th", "background-color: #D2D2D2"} gives "th {
// background-color: #D2D2D2; }". Table order is kept, which matters because under equal
// specificity a later rule overrides an earlier one.
QString PageStyle::rules()
{
  QStringList lines;
  for (const auto& r : kRules)
    lines << QString::fromUtf8(r[0]) + QStringLiteral(" { ") + QString::fromUtf8(r[1]) + QStringLiteral("; }");
  // Joined with newlines and with no trailing newline; skeleton() supplies the line breaks around
  // the block.
  return lines.join(u'\n');
}

// The returned text ends right after <body>, so the page content is appended directly to it.
QString PageStyle::skeleton()
{
  return QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                        "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\" />"
                        "<title>Pleitor</title><style type=\"text/css\">\n")
         + rules() + QStringLiteral("\n</style></head><body>");
}

bool PageStyle::builtIn(const QString& theme)
{
  // Trimming first means a setting such as " Padrão " still counts as built-in, and a blank
  // setting does too.
  const QString t = theme.trimmed();
  // The comparison is case-sensitive, so "padrão" is taken as a theme file name.
  return t.isEmpty() || t == QStringLiteral("Padrão");
}

QString PageStyle::head(const QString& theme)
{
  // A named theme yields only an upper-case <HTML> prologue with a stylesheet link and <BODY>; it
  // has no head, title or built-in rules.
  if (builtIn(theme))
    return skeleton();
  // The trimmed name is passed through HtmlText::attribute for use inside the quoted href, so the
  // theme "Azul " gives href "temas\Azul.css" with a backslash separator.
  return QStringLiteral("<HTML><link rel=\"stylesheet\" type=\"text/css\" href=\"temas\\") + HtmlText::attribute(theme.trimmed())
         + QStringLiteral(".css\" /><BODY>");
}

QString PageStyle::phaseClass(const QString& phase)
{
  // core::foldUpper folds accents and upper-cases, then the result is lower-cased, so " Decisão "
  // becomes "decisao" and matches the ".decisao" rule.
  return core::foldUpper(phase.trimmed()).toLower();
}

}  // namespace workspace
