// A home folder of the test's own while it lives: HOME and XDG_DATA_HOME
// point into a temporary folder (on the same disk as the test's files), so
// whatever goes to the desktop trash lands there, never in the user's
// trash; both are given back at the end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace workspace::test {

class TrashHome {
public:
  TrashHome() : saved_{qgetenv("HOME"), qgetenv("XDG_DATA_HOME")}
  {
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/data")).toLocal8Bit());
  }
  ~TrashHome()
  {
    restore("HOME", saved_.first);
    restore("XDG_DATA_HOME", saved_.second);
  }
  TrashHome(const TrashHome&) = delete;
  TrashHome& operator=(const TrashHome&) = delete;

  bool isValid() const { return home_.isValid(); }
  // Where a trashed entry of that name goes.
  QString trashed(const QString& name) const { return home_.path() + QStringLiteral("/data/Trash/files/") + name; }

private:
  static void restore(const char* name, const QByteArray& value)
  {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  QTemporaryDir home_;
  std::pair<QByteArray, QByteArray> saved_;
};

}  // namespace workspace::test
