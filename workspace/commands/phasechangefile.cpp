/*
 * Builds and records the phase-change lines. line() flattens a lawsuit's court, key and values
 * into one name=value line. record() merges that line into the file named by pathIn(): it reads
 * the old lines, replaces the first one whose name matches or appends the new one, and rewrites
 * the whole file through QSaveFile.
 */
#include "workspace/commands/phasechangefile.h"

#include "core/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace workspace {

namespace {

QString oneLine(QString text)
{
  // The CR LF pair is replaced first so it becomes a single blank; replacing CR and LF separately
  // would leave two.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

QString nameOf(const QString& line)
{
  // The name is the text before the first '='; a line with no '=' is compared whole, trimmed.
  const qsizetype eq = line.indexOf(u'=');
  return (eq < 0 ? line : line.left(eq)).trimmed();
}

}  // namespace

QString PhaseChangeFile::pathIn(const QString& programDir)
{
  return QDir(QFileInfo(programDir).absoluteFilePath()).filePath(QStringLiteral("updateFase.plx"));
}

QString PhaseChangeFile::line(const QString& courtShortName, const QString& key, const QString& phase,
                              const QString& lastMovement, const QString& situation)
{
  // Only the key is trimmed. For example, court "C1", key " 123 " and phase "Recurso" give
  // "C1.123=Recurso,<date>,<situation>".
  return oneLine(courtShortName + u'.' + key.trimmed()) + u'=' +
         oneLine(phase + u',' + lastMovement + u',' + situation);
}

bool PhaseChangeFile::record(const QString& path, const QString& line, QString* error)
{
  QStringList lines;
  QFile in(path);
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) {
      if (error)
        *error = in.errorString();
      return false;
    }
    QString text = core::fromCp1252(in.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines = text.split(u'\n');
    // A file ending in a line break splits into a final empty string; dropping it keeps each
    // rewrite from adding another blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
      lines.removeLast();
  }
  const QString name = nameOf(line);
  bool replaced = false;
  for (QString& l : lines) {
    if (nameOf(l).compare(name, Qt::CaseInsensitive) == 0) {
      l = line;
      replaced = true;
      break;
    }
  }
  if (!replaced)
    lines.append(line);

  // A missing file starts from no lines. Nothing reaches `path` unless commit() succeeds.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error)
      *error = out.errorString();
    return false;
  }
  for (const QString& l : lines)
    out.write(core::toCp1252(l) + "\r\n");
  if (!out.commit()) {
    if (error)
      *error = out.errorString();
    return false;
  }
  return true;
}

}  // namespace workspace
