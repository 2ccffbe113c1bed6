// The desktop shortcut: an XDG desktop entry "Pleitor.desktop" in the
// user's desktop folder that starts the program in its own folder. Made
// only when the file is not there, so a shortcut the user changed stays.
#pragma once

#include <QString>

namespace app {

class DesktopEntry {
public:
  static QString fileName() { return QStringLiteral("Pleitor.desktop"); }
  // The user's desktop folder (empty when the system names none).
  static QString desktopFolder();

  // The entry's text: name and comment "Pleitor", the program as command,
  // the program directory as working directory, the icon when given.
  static QString text(const QString& programFile, const QString& programDir, const QString& iconFile = {});

  // Creates folder + "Pleitor.desktop" (executable, as desktops want of a
  // launcher) unless it exists. False with the reason when it cannot.
  static bool ensure(const QString& folder, const QString& programFile, const QString& programDir,
                     const QString& iconFile = {}, QString* error = nullptr);

  // A program path quoted for the entry's "Exec" key.
  static QString quoteExec(const QString& path);
};

}  // namespace app
