// The push updater's configuration object: the few settings it shares with
// the main program, over the same files.
//
// Differences from TConfig: the backup directory is always programDir +
// "backup/" (the "BACKUP" setting is not read); no control-service address,
// start-up flags, people or user registries and no per-user settings file.
// It reads "CSS" at creation, the account user (scrambled, shared file) and
// password (the per-user secret file, which it takes secrets over into just as
// the main program does), the resynchronisation request "PLXPUSH" >
// "syncPush" (a request only when exactly 1), and reads and writes the push
// session id "GLOBAL" > "IDSESSAOPUSH". The first-run marker is handled the
// same way, moving the parked backups into the fixed backup directory.
//
// Writes go to disk at once; a failure is reported as TConfig reports it.
#pragma once

#include "core/config.h"

namespace core {

class PushConfig {
public:
  using Environment = SettingsEnvironment;

  explicit PushConfig(Environment environment);
  ~PushConfig();
  PushConfig(const PushConfig&) = delete;
  PushConfig& operator=(const PushConfig&) = delete;

  const QString& programDir() const { return files_.programDir(); }
  const QString& dataDir() const { return files_.dataDir(); }
  const QString& localDir() const { return files_.localDir(); }
  const QString& parentDir() const { return files_.parentDir(); }
  QString backupDir() const { return programDir() + QStringLiteral("backup/"); }
  bool noLocalProfile() const { return files_.noLocalProfile(); }
  QString sharedFilePath() const;

  const QString& styleSheetName() const { return styleSheetName_; }  // "CSS" at creation
  QString accountUser() const;
  QString accountPassword() const;

  // True only when "PLXPUSH" > "syncPush" is exactly 1.
  bool resyncRequested() const;
  // Deletes "syncPush" once the resynchronisation was done.
  void clearResyncRequest();

  QString pushSessionId() const;  // "IDSESSAOPUSH", empty
  void setPushSessionId(const QString& value);

private:
  const IniFile& shared() const { return files_.shared(); }
  void change(const QString& key, const QString& shownValue, const std::function<void(IniFile&)>& op);

  Environment env_;
  Scrambler scrambler_;
  SettingsFiles files_;
  QString styleSheetName_;
};

}  // namespace core
