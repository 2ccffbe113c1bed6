/*
 * Holds the fixed list of archived files with their progress weights and whether they are
 * mandatory, and maps stored names onto files on disk. Lookups ignore case. Table files resolve to
 * the lower-case names of the table definitions, and other files to whichever existing name
 * matches.
 */
#include "backup/backupfiles.h"

#include "backup/archiveerrors.h"

#include "storage/tabledefinitions.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>

namespace backup {

namespace {

const char* const kIncomplete =
    QT_TRANSLATE_NOOP("BackupFiles", "A cópia de segurança está incompleta: falta o arquivo %1");

// "processo.dbf" for "Processo.dbf"; empty when the name is no table file.
QString tableFileName(const QString& storedName)
{
  const QString lower = storedName.toLower();
  for (const storage::TableSpec& spec : storage::TableDefinitions::all()) {
    // Only a .dbf or .fpt of a defined table qualifies, and the whole stored name is returned
    // lowered.
    const QString base = QLatin1String(spec.fileBase);
    if (lower == base + QStringLiteral(".dbf") || lower == base + QStringLiteral(".fpt"))
      return lower;
  }
  return {};
}

}  // namespace

const std::array<BackupEntry, 16>& BackupFiles::all()
{
  // The weights total 102, and ArchiveProgress caps the bar at 100, so the last entries finish at
  // the top.
  static const std::array<BackupEntry, 16> entries{{
      {"Pasta.dbf", 3, true},
      {"Processo.dbf", 20, true},
      {"Links.dbf", 2, true},
      {"Processo.fpt", 48, true},
      {"Agenda.dbf", 8, true},
      {"Clientes.dbf", 2, true},
      {"ProcsCliente.dbf", 2, true},
      {"CCorrente.dbf", 2, true},
      {"LogPlx.log.0", 2, false},
      {"LogPlx.log.1", 2, false},
      {"PushAux.dbf", 2, false},
      {"plxPush.cfg", 2, false},
      {"RECORTE.DBF", 2, false},
      {"RECORTE.FPT", 3, false},
      {"INTIMACAO.DBF", 1, false},
      {"INTIMACAO.FPT", 1, false},
  }};
  return entries;
}

const BackupEntry* BackupFiles::find(const QString& storedName)
{
  for (const BackupEntry& e : all())
    if (storedName.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
      return &e;
  return nullptr;
}

int BackupFiles::weightBefore(const QString& storedName)
{
  int sum = 0;
  for (const BackupEntry& e : all()) {
    // Links.dbf returns 3 + 20 = 23, the weights of Pasta.dbf and Processo.dbf.
    if (storedName.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
      return sum;
    sum += e.weight;
  }
  // Returns -1 only for names outside the list. ArchiveProgress calls this only after find
  // succeeded.
  return -1;
}

QStringList BackupFiles::mandatory()
{
  QStringList names;
  for (const BackupEntry& e : all())
    if (e.always)
      names << QLatin1String(e.name);
  return names;
}

void BackupFiles::requireMandatory(const QStringList& storedNames)
{
  for (const QString& name : mandatory())
    if (!storedNames.contains(name, Qt::CaseInsensitive))
      throw EDescomprimeError(QCoreApplication::translate("BackupFiles", kIncomplete).arg(name),
                              QStringLiteral("mandatory file missing from the archive"));
}

QStringList BackupFiles::matching(const QString& dir, const QString& name)
{
  QStringList found;
  for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
    if (f.compare(name, Qt::CaseInsensitive) == 0)
      found << f;
  return found;
}

QString BackupFiles::locate(const QString& dataDir, const QString& storedName)
{
  const QDir dir(dataDir);
  const QString table = tableFileName(storedName);
  // The lookup tries the table's lower-case name first, then the exact stored name, then the first
  // case variant in entryList order.
  if (!table.isEmpty() && QFileInfo(dir.filePath(table)).isFile())
    return dir.filePath(table);
  if (QFileInfo(dir.filePath(storedName)).isFile())
    return dir.filePath(storedName);
  const QStringList found = matching(dataDir, storedName);
  return found.isEmpty() ? QString() : dir.filePath(found.first());
}

QString BackupFiles::targetName(const QString& dataDir, const QString& storedName)
{
  const QString table = tableFileName(storedName);
  if (!table.isEmpty())
    return table;
  const QStringList found = matching(dataDir, storedName);
  // A non-table file keeps an existing case variant, so a restore overwrites it instead of adding
  // a second file.
  return found.isEmpty() ? storedName : found.first();
}

}  // namespace backup
