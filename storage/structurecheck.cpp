#include "storage/structurecheck.h"

#include "storage/appointmentupgrade.h"
#include "storage/structurefile.h"
#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace storage {

namespace {

const char* const kCaptionAttention = QT_TRANSLATE_NOOP("StructureCheck", "Atenção");
const char* const kOthersRunning = QT_TRANSLATE_NOOP(
    "StructureCheck",
    "Não foi possível atualizar o Banco de Dados. Há mais de um usuário utilizando o Pleitor.\r\n\r\n"
    "Encerre todas as instâncias do Pleitor em execução na rede e tente novamente.");
const char* const kNotUpdated = QT_TRANSLATE_NOOP("StructureCheck", "Não foi possivel atualizar banco de dados");
const char* const kSplashBackup = QT_TRANSLATE_NOOP("StructureCheck", "fazendo backup dos dados");
const char* const kSplashChecking = QT_TRANSLATE_NOOP("StructureCheck", "Verificando estrutras do banco de dados.");

}  // namespace

void StructureCheck::upgradeStructureFile()
{
  d_.log(QStringLiteral("Banco possivelmente antigo. Verificando a necessidade de conversão"));
  if (!d_.probeExclusive()) {
    d_.prompt().warning(tr(kCaptionAttention), tr(kOthersRunning));
    d_.log(QStringLiteral("Não foi possível atualizar o Banco de Dados. Outras máquinas em uso na rede..."));
    throw core::Error(tr(kNotUpdated));
  }
  d_.setDefaultExclusive(true);
  d_.deleteIndexFiles();
  d_.log(QStringLiteral("Preparando atualização do banco de dados"));
  d_.releaseLock();
  StructureFile::write(d_.programDir() + QLatin1String(StructureFile::kFileName));
}

bool StructureCheck::run()
{
  const QString path = d_.programDir() + QLatin1String(StructureFile::kFileName);
  bool ok = true;
  try {
    if (StructureFile::needsRewrite(path)) {
      upgradeStructureFile();
      d_.splash(tr(kSplashBackup));
      d_.log(QStringLiteral("backup - atualização do banco"));
      if (d_.services_.backup)
        d_.services_.backup(BackupKind::PreUpdate);
    }
    d_.splash(tr(kSplashChecking));
    bool restructured = false;
    bool indexes = false;
    for (const auto& [name, def] : StructureFile::read(path)) {
      const TableSpec* spec = TableDefinitions::byName(name);
      const QString file =
          d_.dataDir() + (spec ? QLatin1String(spec->fileBase) : name.toLower()) + QStringLiteral(".dbf");
      if (!QFileInfo::exists(file))
        continue;
      const std::string p = file.toStdString();
      xbase::Table::StructureDiff diff;
      try {
        diff = xbase::Table::compareStructure(p, def);
      } catch (const xbase::Error& e) {
        // An index that cannot be read is built again from the definition.
        if (e.kind() != xbase::ErrorKind::DamagedIndex)
          throw;
        diff.tags = true;
      }
      if (diff.fields) {
        xbase::Table::restructure(p, def);
        restructured = true;
        indexes = indexes || diff.tags;
      } else if (diff.tags) {
        xbase::TableOptions options;
        options.exclusive = true;
        options.openIndex = false;
        xbase::Table t = xbase::Table::open(p, options);
        t.createIndex(def.tags);
        t.close();
        indexes = true;
      }
    }
    if (restructured)
      d_.log(QStringLiteral("atualizando estruturas do banco de dados."));
    if (indexes) {
      d_.log(QStringLiteral("atualizando índices do banco de dados."));
      AppointmentUpgrade(d_).run();
    }
  } catch (const core::Error& e) {
    d_.log(e.detail().isEmpty() ? e.message() : e.message() + QStringLiteral(" - ") + e.detail());
    ok = false;
  } catch (const xbase::Error& e) {
    d_.log(QString::fromStdString(e.what()));
    ok = false;
  }
  d_.splash(QString());
  return ok;
}

}  // namespace storage
