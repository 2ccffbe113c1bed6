/*
 * Converts annotation and clipping texts between memo, editor, store and one-line log forms. Every
 * conversion first passes through withLf, so CR LF pairs and lone CRs all become LF.
 */
#include "workspace/related/annotationtext.h"

namespace workspace {

namespace {
const QString kEscape = QStringLiteral("\\n");

// The editor works with LF line breaks.
QString withLf(QString text)
{
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  // Pairs are replaced first, so any CR left over is a stray one and is dropped.
  text.remove(u'\r');
  return text;
}
}  // namespace

QString AnnotationText::oneLine(const QString& text)
{
  QString out = text;
  // Backslashes are doubled before breaks become escapes, so the two stay apart. A typed
  // backslash-"n", then a break, then "b" comes out as backslash, backslash, "n", backslash, "n",
  // "b".
  out.replace(kEscape, QStringLiteral("\\\\n"));
  out = withLf(out);
  out.replace(u'\n', kEscape);
  return out;
}

QString AnnotationText::forEditor(const QString& memo, const QString& header)
{
  QString text = withLf(memo);
  const QString headerLine = withLf(header).trimmed();
  // The first line is dropped whenever the header text appears anywhere in the memo. A memo with
  // no line break then becomes empty.
  if (!headerLine.isEmpty() && text.contains(headerLine)) {
    const qsizetype end = text.indexOf(u'\n');
    text = end < 0 ? QString() : text.mid(end + 1);
  }
  const qsizetype lastBreak = text.lastIndexOf(u'\n');
  const QString lastLine = text.mid(lastBreak + 1);
  // "x" becomes "x\n", while "x\n" is left as it is because its last line is empty.
  if (!lastLine.trimmed().isEmpty())
    text += u'\n';
  return text;
}

QString AnnotationText::forMemo(const QString& editorText, const QString& header)
{
  QString text = withLf(editorText);
  text.replace(u'\n', QLatin1String("\r\n"));
  QString headerLine = header;
  // A header given without CR LF gets one, so the text always starts on its own line.
  if (!headerLine.endsWith(QLatin1String("\r\n")))
    headerLine += QLatin1String("\r\n");
  return headerLine + text;
}

QString AnnotationText::publicationForEditor(const QString& stored)
{
  QString text = stored;
  text.remove(u'\r');
  // This is not the reverse of oneLine: every stored backslash-"n", doubled backslash or not,
  // becomes a line break.
  text.replace(kEscape, QStringLiteral("\n"));
  if (text.endsWith(u'\n'))
    text.chop(1);  // the empty line after the last break, never a line of text
  return text;
}

QString AnnotationText::publicationForStore(const QString& editorText)
{
  QString text = withLf(editorText);
  text.replace(u'\n', kEscape);
  return text;
}

}  // namespace workspace
