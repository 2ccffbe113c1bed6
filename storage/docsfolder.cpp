#include "storage/docsfolder.h"

#include <QDir>
#include <QFileInfo>

namespace storage {

namespace {

bool isUnsafe(QChar ch)
{
  return ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 0x20 || ch.unicode() == 0x7f;
}

// Rules 1 and 2 of the header: separators, colons and control characters
// become "_", and every ".." is broken up.
QString confined(QString text)
{
  for (QChar& ch : text)
    if (isUnsafe(ch))
      ch = u'_';
  while (text.contains(QStringLiteral("..")))
    text.replace(QStringLiteral(".."), QStringLiteral("._"));
  return text;
}

bool entryExists(const QString& path)
{
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// The folder's place, without looking at the disk; empty when refused.
QString location(const QString& programDir, const QString& number)
{
  const QString base = DocsFolder::root(programDir) + u'/';
  const QString full = QDir::cleanPath(base + DocsFolder::name(number));
  if (!full.startsWith(base) || full.size() == base.size() || full.indexOf(u'/', base.size()) >= 0)
    return {};
  return full;
}

// Where the earlier layout kept the folder: programDir/Docs<key>. Empty
// when that would be the documents root itself (an empty number).
QString oldLocation(const QString& programDir, const QString& number)
{
  const QString safe = confined(number);
  if (safe.isEmpty())
    return {};
  return QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("Docs") + safe));
}

// Moves an old-style folder to `target` when there is one and `target`
// is free.
void adoptOldFolder(const QString& programDir, const QString& number, const QString& target)
{
  const QString old = oldLocation(programDir, number);
  if (old.isEmpty() || !QFileInfo(old).isDir() || entryExists(target))
    return;
  if (QDir().mkpath(DocsFolder::root(programDir)))
    QDir().rename(old, target);
}

}  // namespace

QString DocsFolder::name(const QString& number)
{
  QString text = number;
  for (const QChar separator : {u'/', u'\\'}) {
    const qsizetype at = text.indexOf(separator);
    if (at >= 0)
      text.remove(at, 1);
  }
  text = confined(text);
  if (text.isEmpty() || text == QStringLiteral("."))
    return QStringLiteral("_");
  return text;
}

QString DocsFolder::root(const QString& programDir)
{
  return QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("Docs")));
}

QString DocsFolder::path(const QString& programDir, const QString& number)
{
  const QString target = location(programDir, number);
  if (!target.isEmpty())
    adoptOldFolder(programDir, number, target);
  return target;
}

std::optional<QString> DocsFolder::ensure(const QString& programDir, const QString& number)
{
  const QString target = path(programDir, number);
  if (target.isEmpty() || !QDir().mkpath(target) || !QFileInfo(target).isDir())
    return std::nullopt;
  return target;
}

bool DocsFolder::rename(const QString& programDir, const QString& oldNumber, const QString& newNumber)
{
  const QString from = path(programDir, oldNumber);
  const QString to = path(programDir, newNumber);
  if (from.isEmpty() || to.isEmpty())
    return false;
  if (from == to || !QFileInfo(from).isDir() || entryExists(to))
    return true;
  return QDir().rename(from, to);
}

}  // namespace storage
