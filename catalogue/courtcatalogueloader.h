// Loading the court catalogue with its safety net (the session does it at
// the end of its open; the new-lawsuit command again after a refresh
// replaced the file):
//
//   1. "orgaos.xml" missing: the start-up backup "orgaos.xml.bak" is renamed
//      to it (failures ignored).
//   2. The lists are built from the file.
//   3. When the file could not be read or names no court, the start-up
//      backup is copied over it and the lists are built again.
//   4. Still unreadable: "\"orgaos.xml\" não encontrado ou falha na criação
//      da lista de órgãos. ..." (error, "Atenção"); still no court: "Arquivo
//      \"orgaos.xml\" está corrompido. ..." (error, "Atenção"). Either one
//      makes the catalogue unusable and the session counts as not opened.
//   5. With a usable catalogue and no start-up backup yet, the file is
//      copied to it (failures ignored): the backup is the first sound
//      catalogue seen and is not renewed later.
//
// Files are replaced through a temporary copy in the same folder, so a copy
// that fails half-way never leaves a damaged catalogue.
#pragma once

#include "catalogue/courtcatalogue.h"

#include "storage/courtcataloguecheck.h"

#include <QCoreApplication>

namespace core {
class Prompt;
}

namespace catalogue {

class CourtCatalogueLoader : public storage::CourtCatalogueCheck {
  Q_DECLARE_TR_FUNCTIONS(CourtCatalogueLoader)
public:
  CourtCatalogueLoader(CourtCatalogue& catalogue, core::Prompt& prompt);

  // The start-up backup: the catalogue's path + ".bak".
  QString startupBackupPath() const;

  // Steps 1-5 above; false when the catalogue cannot be used (the user has
  // been told).
  bool load();
  bool checkCatalogue() override { return load(); }

private:
  CourtCatalogue& catalogue_;
  core::Prompt& prompt_;
};

}  // namespace catalogue
