#include "core/settingsfiles.h"

#include "core/error.h"
#include "core/firstrun.h"
#include "core/installpaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace core {

namespace {

//: A setting could not be written: file name, key, value (hidden for secrets), system's reason.
const char* const kWriteFailed = QT_TRANSLATE_NOOP("TConfig", "Exceção gravando %1! %2 %3 %4");
//: Passwords found in the shared settings file could not be moved to the user's own file.
const char* const kSecretsNotMoved =
    QT_TRANSLATE_NOOP("TConfig", "Não foi possível mover as senhas para %1: %2 (%3)");

const QString kGlobalSession = QStringLiteral("USUARIO");

}  // namespace

SettingsFiles::SettingsFiles(SettingsEnvironment& environment) : env_(environment)
{
  if (!env_.reportError)
    env_.reportError = [](const QString& message) { qWarning().noquote() << message; };
  const InstallationDirs dirs =
      prepareInstallationDirs(env_.programDir, env_.dataRoot, env_.programDirSettingsFile);
  programDir_ = dirs.programDir;
  localDir_ = dirs.local.path;
  noLocalProfile_ = dirs.local.noLocalProfile;
  dataDir_ = dirs.dataDir;
  parentDir_ = dirs.parentDir;
  shared_ = std::make_unique<IniFile>(sharedFilePath());
}

SettingsFiles::~SettingsFiles() = default;

void SettingsFiles::handleFirstRun(const QString& backupDir)
{
  const QStringList problems =
      handleFirstRunMarker({programDir_, dataDir_, localDir_, backupDir, env_.parkedBackupDir});
  for (const QString& problem : problems)
    env_.reportError(problem);
}

void SettingsFiles::openSecrets(Scrambler& scrambler)
{
  secrets_ = std::make_unique<SecretStore>(localDir_, scrambler);
  try {
    shared_->reloadIfChanged();
    secrets_->takeOver(*shared_);
  } catch (const Error& e) {
    env_.reportError(QCoreApplication::translate("TConfig", kSecretsNotMoved)
                         .arg(secrets_->path(), e.message(), e.detail()));
  }
}

void SettingsFiles::eraseSession()
{
  if (shared().sectionExists(kGlobalSession))
    change(*shared_, kGlobalSession, QString(), [](IniFile& f) { f.eraseSection(kGlobalSession); });
}

const IniFile& SettingsFiles::shared() const
{
  shared_->reloadIfChanged();
  return *shared_;
}

bool SettingsFiles::change(IniFile& file, const QString& key, const QString& shownValue,
                           const std::function<void(IniFile&)>& op)
{
  try {
    file.reloadIfChanged();
    op(file);
    file.flush();
    return true;
  } catch (const Error& e) {
    file.reload();  // what is on disk is what counts from now on
    reportWriteFailure(QFileInfo(file.path()).fileName(), key, shownValue,
                       e.detail().isEmpty() ? e.message() : e.detail());
    return false;
  }
}

void SettingsFiles::reportWriteFailure(const QString& fileName, const QString& key, const QString& value,
                                       const QString& reason)
{
  env_.reportError(QCoreApplication::translate("TConfig", kWriteFailed).arg(fileName, key, value, reason));
}

}  // namespace core
