// The installation's folders and settings files as both configuration
// objects (the program's TConfig and the push updater's PushConfig) open and
// write them:
//
//   1. folders: program directory, local directory found and created, data
//      directory created, parent directory, program directory remembered
//      (installpaths.h); the shared file programDir + "pleitor.ini" opened
//   2. the first-run marker handled for those folders (firstrun.h), each
//      problem reported
//   3. the per-user secret store opened in the local directory, the secrets
//      still found in the shared file moved into it
//   4. the session section "USUARIO" of the shared file erased
//
// The owner runs the steps in this order with its own steps in between (the
// program reads "CSS" before step 2 and opens its per-user file before
// step 3). Every write goes through change(): the file is re-read when
// changed outside, changed, written at once; a failure re-reads the file and
// is reported as "Exceção gravando <file>! <key> <value> <reason>".
#pragma once

#include "core/inifile.h"
#include "core/scrambler.h"
#include "core/secretstore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace core {

// Shows a failure to the user (the windows layer); tests record it.
using ErrorReporter = std::function<void(const QString&)>;

// Where a configuration object finds its installation.
struct SettingsEnvironment {
  QString programDir;               // folder of the running program file
  std::optional<QString> dataRoot;  // the user's data folder; unset = GenericDataLocation
  QString programDirSettingsFile;   // where the program directory is remembered; empty = native
  QString parkedBackupDir = QStringLiteral("/backup.plx");  // the installer's parked backups
  ErrorReporter reportError;        // empty = qWarning
  Scrambler::RandomSource random;   // empty = seeded from the time of day
};

class SettingsFiles {
public:
  // Step 1. An empty error reporter of `environment` becomes qWarning.
  explicit SettingsFiles(SettingsEnvironment& environment);
  ~SettingsFiles();
  SettingsFiles(const SettingsFiles&) = delete;
  SettingsFiles& operator=(const SettingsFiles&) = delete;

  // Step 2, with the owner's backup directory.
  void handleFirstRun(const QString& backupDir);
  // Step 3.
  void openSecrets(Scrambler& scrambler);
  // Step 4.
  void eraseSession();

  // Each with a trailing "/".
  const QString& programDir() const { return programDir_; }
  const QString& dataDir() const { return dataDir_; }
  const QString& localDir() const { return localDir_; }
  const QString& parentDir() const { return parentDir_; }
  bool noLocalProfile() const { return noLocalProfile_; }
  void setLocalDir(const QString& path) { localDir_ = path; }

  QString sharedFilePath() const { return programDir_ + QStringLiteral("pleitor.ini"); }
  // The shared file, re-read when changed outside.
  const IniFile& shared() const;
  IniFile& sharedFile() { return *shared_; }
  SecretStore& secrets() { return *secrets_; }
  const SecretStore& secrets() const { return *secrets_; }

  // Writes `file` (see above); `shownValue` is what a failure shows of the
  // value. False when the write failed.
  bool change(IniFile& file, const QString& key, const QString& shownValue, const std::function<void(IniFile&)>& op);
  void reportWriteFailure(const QString& fileName, const QString& key, const QString& value, const QString& reason);

  const ErrorReporter& reportError() const { return env_.reportError; }

private:
  SettingsEnvironment& env_;
  QString programDir_;
  QString dataDir_;
  QString localDir_;
  QString parentDir_;
  bool noLocalProfile_ = false;
  std::unique_ptr<IniFile> shared_;
  std::unique_ptr<SecretStore> secrets_;
};

}  // namespace core
