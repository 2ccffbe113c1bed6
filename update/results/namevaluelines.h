// Lists of "name=value" lines: the OUTROS memo's content and the plug-ins'
// answer lists. Names compare without regard to case; the first line of a
// name counts.
#pragma once

#include <QString>
#include <QStringList>

namespace update {

class NameValueLines {
public:
  // The value of the first line named `name`; empty when none.
  static QString value(const QStringList& lines, const QString& name);
  // Replaces the first line named `name` by name=value, or appends it.
  static void set(QStringList& lines, const QString& name, const QString& value);
  // The values of name + 1, name + 2, ... up to the first empty one.
  static QStringList numbered(const QStringList& lines, const QString& name);

private:
  // Index of the first line named `name`, or -1.
  static qsizetype find(const QStringList& lines, const QString& name);
};

}  // namespace update
