// PageStyle: the head every built page starts with. Without a theme it is
// the skeleton with the built-in style rules; with a theme (the setting
// "CSS", other than empty or "Padrão") a link to "temas\" + theme + ".css".
#pragma once

#include <QString>

namespace workspace {

class PageStyle {
public:
  // The skeleton: <html> with the XHTML namespace, head with the content
  // type, title "Pleitor" and the style rules, then <body>.
  static QString skeleton();
  // The built-in style rules, one per line.
  static QString rules();
  // The head of a lawsuit page for a theme name.
  static QString head(const QString& theme);
  static bool builtIn(const QString& theme);
  // The class name of a phase: accent-folded upper case, then lower case
  // ("Execução" -> "execucao").
  static QString phaseClass(const QString& phase);
};

}  // namespace workspace
