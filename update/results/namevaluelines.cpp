/*
 * Looks up and writes "name=value" lines through find, the one matcher that value and set share;
 * numbered calls value with growing numeric suffixes.
 */
#include "update/results/namevaluelines.h"

namespace update {

qsizetype NameValueLines::find(const QStringList& lines, const QString& name)
{
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    // The name must be followed directly by "=": for "Nome", "nome=x" matches, but "Nome2=x" and
    // "Nome =x" do not.
    if (line.size() > name.size() && line.at(name.size()) == u'=' &&
        QStringView(line).left(name.size()).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

QString NameValueLines::value(const QStringList& lines, const QString& name)
{
  const qsizetype i = find(lines, name);
  return i < 0 ? QString() : lines.at(i).mid(name.size() + 1);
}

void NameValueLines::set(QStringList& lines, const QString& name, const QString& value)
{
  const qsizetype i = find(lines, name);
  if (i < 0)
    lines.append(name + u'=' + value);
  else
    lines[i] = name + u'=' + value;
}

QStringList NameValueLines::numbered(const QStringList& lines, const QString& name)
{
  QStringList out;
  for (int n = 1;; ++n) {
    const QString v = value(lines, name + QString::number(n));
    // A missing or empty value stops the list, so a gap at 3 hides 4 and every later number.
    if (v.isEmpty())
      break;
    out.append(v);
  }
  return out;
}

}  // namespace update
