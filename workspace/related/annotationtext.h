// The texts of the annotation editor: a lawsuit's annotation (the memo
// ANOTACAO under its header line) and a clipping's text, as the editor
// shows them and as they are stored.
//
// The one-line form is how an annotation reaches the log and the change
// log: a typed backslash followed by "n" becomes two backslashes and "n",
// then every line break becomes a backslash and "n", so the two never mix.
#pragma once

#include <QString>

namespace workspace {

class AnnotationText {
public:
  static QString oneLine(const QString& text);

  // The editor's text of a stored annotation: the header line (when the
  // memo carries `header`) taken off, line breaks as the editor has them,
  // and an empty line at the end when the last line holds text.
  static QString forEditor(const QString& memo, const QString& header);
  // The memo of the editor's text: the header line, then the text with CR LF
  // line breaks.
  static QString forMemo(const QString& editorText, const QString& header);

  // A clipping's stored text in the editor: CRs dropped, every stored
  // backslash-"n" a line break; a trailing empty line is dropped (a last
  // line holding text never is).
  static QString publicationForEditor(const QString& stored);
  // The editor's text stored: each line break as backslash-"n".
  static QString publicationForStore(const QString& editorText);
};

}  // namespace workspace
