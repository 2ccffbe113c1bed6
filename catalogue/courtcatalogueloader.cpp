// Loading the court catalogue, restoring it from the start-up backup.
#include "catalogue/courtcatalogueloader.h"

#include "core/prompt.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace catalogue {

namespace {

//: Caption of the catalogue messages.
const char* const kCaption = QT_TRANSLATE_NOOP("CourtCatalogueLoader", "Atenção");
//: The court catalogue is missing or could not be read; the program cannot start.
const char* const kUnreadable = QT_TRANSLATE_NOOP(
    "CourtCatalogueLoader",
    "\"orgaos.xml\" não encontrado ou falha na criação da lista de órgãos. Não será possível iniciar o "
    "Pleitor.\r\nPode ser necessário reinstalar o Pleitor utilizando a conta de administrador do Windows.");
//: The court catalogue and its backup name no court; the program cannot start.
const char* const kCorrupted = QT_TRANSLATE_NOOP(
    "CourtCatalogueLoader",
    "Arquivo \"orgaos.xml\" está corrompido. Não será possível iniciar o Pleitor. Entre em contato com a "
    "Vexmar ou reinstale o Pleitor.");

// Copies `from` over `to` through a temporary file beside `to`.
bool copyOver(const QString& from, const QString& to)
{
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly))
    return false;
  QTemporaryFile temp(to + QStringLiteral(".XXXXXX"));
  if (!temp.open() || temp.write(source.readAll()) != source.size() || !temp.flush())
    return false;
  temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  temp.close();
  if (!platform::moveFile(temp.fileName(), to))
    return false;
  temp.setAutoRemove(false);
  return true;
}

bool usable(const CourtCatalogue::ReadResult& r) { return r.readable && r.courts > 0; }

}  // namespace

CourtCatalogueLoader::CourtCatalogueLoader(CourtCatalogue& catalogue, core::Prompt& prompt)
    : catalogue_(catalogue), prompt_(prompt)
{
}

QString CourtCatalogueLoader::startupBackupPath() const { return catalogue_.filePath() + QStringLiteral(".bak"); }

bool CourtCatalogueLoader::load()
{
  const QString file = catalogue_.filePath();
  const QString backup = startupBackupPath();
  if (!QFileInfo::exists(file))
    platform::moveFile(backup, file);

  CourtCatalogue::ReadResult r = catalogue_.reload();
  if (!usable(r) && QFileInfo::exists(backup)) {
    copyOver(backup, file);
    r = catalogue_.reload();
  }
  if (!r.readable)
    prompt_.error(tr(kCaption), tr(kUnreadable));
  if (r.courts == 0)
    prompt_.error(tr(kCaption), tr(kCorrupted));
  if (!usable(r))
    return false;

  if (!QFileInfo::exists(backup))
    copyOver(file, backup);
  return true;
}

}  // namespace catalogue
