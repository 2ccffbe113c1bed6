#include "core/serviceaddresses.h"

#include "core/config.h"
#include "core/error.h"
#include "core/inifile.h"

namespace core {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kControl = QStringLiteral("URL_CONTROLEPLX");
const QString kFiles = QStringLiteral("URL_ARQUIVOS");
const QString kPublication = QStringLiteral("URL_PUBLICACAO");
const QString kSuggestion = QStringLiteral("URL_SUGESTAO");
const QString kUpdateDomain = QStringLiteral("DOMINIO_ATUALIZACAO");

QUrl address(const core::IniFile& ini, const QString& key)
{
  const QString text = ini.readString(kGlobal, key).trimmed();
  if (text.isEmpty())
    return {};
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

}  // namespace

ServiceAddresses ServiceAddresses::read(const core::TConfig& config)
{
  const core::IniFile ini(config.sharedFilePath());
  QString domain = ini.readString(kGlobal, kUpdateDomain).trimmed().toLower();
  if (domain.isEmpty())
    domain = QStringLiteral("vexmar.com.br");
  return {address(ini, kFiles), address(ini, kPublication), address(ini, kSuggestion), domain};
}

bool ServiceAddresses::pointAll(const QString& sharedFile, const QString& base, QString* error)
{
  QString root = base;
  while (root.endsWith(u'/'))
    root.chop(1);
  try {
    core::IniFile ini(sharedFile);
    ini.writeString(kGlobal, kControl, root + QStringLiteral("/controle-plx/v3"));
    ini.writeString(kGlobal, kFiles, root + QStringLiteral("/plx2/"));
    ini.writeString(kGlobal, kPublication, root + QStringLiteral("/publicacao/"));
    ini.writeString(kGlobal, kSuggestion, root + QStringLiteral("/orgaos/v1"));
    ini.flush();
    return true;
  } catch (const core::Error& e) {
    if (error)
      *error = e.detail().isEmpty() ? e.message() : e.detail();
    return false;
  }
}

}  // namespace core
