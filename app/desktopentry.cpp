/*
 * Writes the desktop shortcut file. text() builds the entry: fixed keys, then Exec, Path and an
 * optional Icon, with values escaped. ensure() writes it only when it is missing. Exec is built in
 * two layers: quoteExec() wraps the path for the launcher's command line, then escapeValue()
 * escapes that result as a plain string value. A reader undoes the string escaping first, then the
 * quoting.
 */
#include "app/desktopentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace app {

namespace {

// Backslash, line ends and tabs escaped as string values of a desktop entry
// want them.
QString escapeValue(const QString& value)
{
  // Characters other than the four listed are copied unchanged, so an empty value stays empty.
  QString out;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

QString DesktopEntry::desktopFolder()
{
  return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString DesktopEntry::quoteExec(const QString& path)
{
  // Inside double quotes, '"', '`', '$' and '\' take a backslash; '%' is
  // doubled (field codes).
  QString quoted = QStringLiteral("\"");
  for (const QChar c : path) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  quoted += u'"';
  return quoted;
}

QString DesktopEntry::text(const QString& programFile, const QString& programDir, const QString& iconFile)
{
  QString t = QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=Pleitor\n"
                             "Comment=Pleitor\n");
  // Order matters. The path a\b quotes to "a\\b", and escaping that gives "a\\\\b". A 50% in the
  // path becomes 50%% and is not touched again.
  t += QStringLiteral("Exec=") + escapeValue(quoteExec(programFile)) + u'\n';
  t += QStringLiteral("Path=") + escapeValue(programDir) + u'\n';
  // With an empty iconFile the entry gets no Icon line at all.
  if (!iconFile.isEmpty())
    t += QStringLiteral("Icon=") + escapeValue(iconFile) + u'\n';
  t += QStringLiteral("Terminal=false\n"
                      "Categories=Office;\n");
  return t;
}

bool DesktopEntry::ensure(const QString& folder, const QString& programFile, const QString& programDir,
                          const QString& iconFile, QString* error)
{
  if (folder.isEmpty()) {
    if (error)
      *error = QStringLiteral("sem pasta de área de trabalho");
    return false;
  }
  const QString path = QDir(folder).filePath(fileName());
  // An existing file is kept untouched, even when its text differs from what text() would write.
  if (QFileInfo::exists(path))
    return true;
  if (!QDir().mkpath(folder)) {
    if (error)
      *error = QCoreApplication::translate("DesktopEntry", "não foi possível criar %1").arg(folder);
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit(). A failing write
  // or permission step therefore leaves no partial shortcut. The || chain stops at the first
  // failing step, and that step's errorString() becomes the reason.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text(programFile, programDir, iconFile).toUtf8()) < 0 ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther) ||
      !file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace app
