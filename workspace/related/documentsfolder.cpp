#include "workspace/related/documentsfolder.h"

#include "storage/docsfolder.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace workspace {

namespace {

const char* const kCannotCreate = QT_TRANSLATE_NOOP(
    "DocumentsFolder", "Não foi possível criar diretório para armazenar o documento.\r\n"
                       "Verifique as permissões e compartilhamentos da instalação do Pleitor.");

// Enough numbered names for any folder a person fills by hand.
constexpr int kMaxNumberedNames = 10000;

bool entryExists(const QString& path)
{
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// "name.ext" for n == 1, else "name (n).ext"; a name without a suffix (or
// one that is only a suffix, ".profile") takes the number at its end.
QString numberedName(const QString& fileName, int n)
{
  if (n == 1)
    return fileName;
  const QString tag = QStringLiteral(" (%1)").arg(n);
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot <= 0)
    return fileName + tag;
  return fileName.left(dot) + tag + fileName.mid(dot);
}

// Qt's trash (6.4) moves an entry into the current directory when it cannot
// make the home trash, as when $XDG_DATA_HOME does not exist yet. The home
// trash is made here first; without it nothing is handed to the trash.
bool homeTrashReady()
{
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data))
    return false;
  const QString trash = data + QStringLiteral("/Trash");
  if (QFileInfo(trash).isDir())
    return true;
  return QDir(data).mkdir(QStringLiteral("Trash"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
         QFileInfo(trash).isDir();
}

// Invariant 3. QFile::moveToTrash renames the link itself into the trash;
// it refuses a dangling link and picks the trash of the target's file
// system, where a link elsewhere cannot be renamed to.
bool moveToTrash(const QString& path)
{
  const bool isLink = QFileInfo(path).isSymLink();
  if (homeTrashReady() && QFile::moveToTrash(path))
    return true;
  return isLink && QFileInfo(path).isSymLink() && QFile::remove(path);
}

}  // namespace

DocumentsFolder DocumentsFolder::open(const QString& programDir, const QString& number)
{
  const std::optional<QString> path = storage::DocsFolder::ensure(programDir, number);
  if (!path)
    throw core::Error(tr(kCannotCreate), storage::DocsFolder::root(programDir) + u'/' +
                                             storage::DocsFolder::name(number));
  return DocumentsFolder(*path, number);
}

DocumentsFolder DocumentsFolder::open(const QString& programDir, const QString& number, const QString& subfolder)
{
  const DocumentsFolder lawsuit = open(programDir, number);
  QString relative = subfolder;
  relative.replace(u'\\', u'/');
  const QString path = QDir::cleanPath(lawsuit.path_ + u'/' + relative);
  if (path != lawsuit.path_ && !path.startsWith(lawsuit.path_ + u'/'))
    throw core::Error(tr(kCannotCreate), path);
  if (!QDir().mkpath(path))
    throw core::Error(tr(kCannotCreate), path);
  return DocumentsFolder(path, number);
}

QFileInfoList DocumentsFolder::entries() const
{
  return QDir(path_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                   QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
}

QString DocumentsFolder::add(const QString& file) const
{
  const QFileInfo source(file);
  if (file.isEmpty() || !source.isFile())
    return {};
  const QString target = QDir::cleanPath(source.absoluteFilePath());
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const QString link = path_ + u'/' + numberedName(source.fileName(), n);
    if (entryExists(link))
      continue;
    if (QFile::link(target, link))
      return link;
    // Taken in the meantime: try the next name; anything else is a failure.
    if (!entryExists(link))
      return {};
  }
  return {};
}

QString DocumentsFolder::entryPath(const QString& entry) const
{
  return QDir::cleanPath(QDir(path_).absoluteFilePath(entry));
}

bool DocumentsFolder::contains(const QString& entry) const
{
  if (entry.isEmpty())
    return false;
  const QString path = entryPath(entry);
  return path.size() > path_.size() + 1 && path.startsWith(path_ + u'/') && path.indexOf(u'/', path_.size() + 1) < 0;
}

bool DocumentsFolder::rename(const QString& entry, const QString& newName) const
{
  if (!contains(entry) || newName.isEmpty() || newName == QStringLiteral(".") || newName == QStringLiteral("..") ||
      newName.contains(u'/') || newName.contains(u'\\'))
    return false;
  const QString from = entryPath(entry);
  const QString to = path_ + u'/' + newName;
  if (!entryExists(from) || entryExists(to))
    return false;
  return QDir(path_).rename(QFileInfo(from).fileName(), newName);
}

QStringList DocumentsFolder::remove(const QStringList& entries) const
{
  QStringList left;
  for (const QString& entry : entries)
    if (!contains(entry) || !moveToTrash(entryPath(entry)))
      left.append(entry);
  return left;
}

}  // namespace workspace
