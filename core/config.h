// The configuration object: where everything lives and every persistent
// setting, one read (value or default) and one write per setting.
//
// Files:
//   programDir + "pleitor.ini"   shared by every workstation that runs the
//                                program from the same folder (sections
//                                GLOBAL, RECORTE, PLXPUSH, PLXUSUARIO,
//                                PESSOAS, USUARIO)
//   localDir + "plx.ini"         per-user settings and report layouts
//   localDir + "segredos.ini"    per-user passwords and tokens, owner-only
//                                (see secretstore.h)
//
// Every write goes to disk at once: the file is re-read first when another
// program or workstation changed it, the value is set, and the file written
// (atomically). So a counter or a flag written here never brings back stale
// values of keys someone else changed meanwhile. Reads also pick up outside
// changes. A write that fails is reported through the error reporter as
// "Exceção gravando pleitor.ini! " + key + " " + value + " " + reason (the
// file name is the one that failed; a secret's value is never shown) and
// the program goes on.
//
// Single thread: one object per process, made first and freed last.
#pragma once

#include "core/inifile.h"
#include "core/scrambler.h"
#include "core/secretstore.h"
#include "core/settingsfiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace core {

// Our control service; an installation may name another in the
// shared setting "URL_CONTROLEPLX", and "-URL_CONTROLEPLX" replaces both.
inline constexpr char kDefaultControlServiceUrl[] = "https://controle.vexmar.com.br/controle-plx/v3";

class TConfig {
public:
  using Environment = SettingsEnvironment;

  // Not persisted; set by the command line and by messages.
  struct StartupFlags {
    bool test = false;               // "-TESTE"
    bool homologation = false;       // "-HOMOLOG"
    bool autoUpdatePending = false;  // "-CONSULTA", "-START", "-CONSULTATODOS", the consulta message
    bool updateAll = false;          // "-CONSULTATODOS"
    bool closeAtEnd = false;         // "-FECHANOFIM"
    bool clearHearings = false;      // "-LIMPAAUDIENCIA"
    bool fetchSummons = false;       // "-INTIMACOES"
    bool autoCaptcha = false;        // "-AUTOCAPTCHA": unattended runs write "AutoCaptcha" = 1
  };

  // Creation, in this order: control-service address and start-up flags
  // cleared; program directory; local directory found and created; data
  // directory created; parent directory; program directory remembered;
  // shared file opened; "CSS" read; first-run marker handled; per-user file
  // opened; secrets taken over from the shared file; section "USUARIO" erased.
  explicit TConfig(Environment environment);
  ~TConfig();
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  // --- Directories (each with a trailing "/") ------------------------------
  const QString& programDir() const { return files_.programDir(); }
  const QString& dataDir() const { return files_.dataDir(); }      // programDir + "dados/"
  const QString& localDir() const { return files_.localDir(); }
  const QString& parentDir() const { return files_.parentDir(); }  // folder containing programDir
  QString backupDir() const;                               // "BACKUP", or programDir + "backup/"
  // "-DIRLOCAL": replaces the local directory for everything opened from now
  // on (the files already open stay where they are); created when missing.
  void setLocalDir(const QString& path);
  bool noLocalProfile() const { return files_.noLocalProfile(); }
  QString sharedFilePath() const;
  QString userFilePath() const;
  QString secretFilePath() const;
  QString remoteSupportPath() const;  // parentDir + "suportevexmar/suportevexmar"

  // --- In-memory state -------------------------------------------------------
  // Reads the program's arguments (without the program name), each compared
  // ignoring case as a whole: "-DIRLOCAL" path (first argument only),
  // "-TESTE", "-HOMOLOG", "-CONSULTA", "-START", "-CONSULTATODOS",
  // "-AUTOCAPTCHA", "-FECHANOFIM", "-LIMPAAUDIENCIA", "-INTIMACOES",
  // "-URL_CONTROLEPLX" url. Unknown arguments are ignored; a value argument
  // is examined as a switch too.
  void applyCommandLine(const QStringList& arguments);
  StartupFlags& flags() { return flags_; }
  const StartupFlags& flags() const { return flags_; }
  // The command line's replacement wins over the installation setting, which
  // wins over our address.
  QString controlServiceUrl() const;
  void setControlServiceUrl(const QString& url) { controlServiceUrl_ = url; }
  bool catalogueReplaced() const { return catalogueReplaced_; }
  void setCatalogueReplaced(bool value) { catalogueReplaced_ = value; }
  bool queryWindowShown() const { return queryWindowShown_; }
  void setQueryWindowShown(bool value) { queryWindowShown_ = value; }
  const QString& styleSheetName() const { return styleSheetName_; }  // "CSS" as read at creation
  const QString& fullVersion() const { return fullVersion_; }
  void setFullVersion(const QString& value) { fullVersion_ = value; }
  const QString& googleAccountName() const { return googleAccountName_; }
  void setGoogleAccountName(const QString& value) { googleAccountName_ = value; }
  // "entrada_" + machine + ".txt" and "saida_" + machine + ".txt".
  void setRobotExchangeFiles(const QString& machine);
  const QString& robotInputFile() const { return robotInputFile_; }
  const QString& robotOutputFile() const { return robotOutputFile_; }
  int captchaMode() const { return captchaMode_; }
  void setCaptchaMode(int value) { captchaMode_ = value; }

  // --- Shared file, section GLOBAL -------------------------------------------
  // Writes "Check" = true to prove the shared file is writable.
  bool checkWritable(QString* reason = nullptr);
  QString css() const;                    // "CSS", empty
  void setCss(const QString& value);      // also the in-memory style sheet name
  int treeWidth() const;                  // "ArvoreWidth", 280 (also for a non-number)
  void setTreeWidth(int value);           // below 180 stored as 180
  int treeSortOrder() const;              // "ARVOREPROCSORT", 0
  void setTreeSortOrder(int value);
  int agendaDaysAhead() const;            // "COMPROMISSOS_DIAS", 5
  void setAgendaDaysAhead(int value);
  bool showAgendaInHistory() const;       // "EXIBEAGENDATRAMITAS", true
  void setShowAgendaInHistory(bool value);
  int proxyMode() const;                  // "PROXY": 0 none, 1 system, 2 manual; non-number 0
  void setProxyMode(int value);
  QString proxyHost() const;              // scrambled, empty
  void setProxyHost(const QString& value);
  QString proxyUser() const;              // scrambled, empty
  void setProxyUser(const QString& value);
  QString proxyPassword() const;          // secret, empty
  void setProxyPassword(const QString& value);
  QString proxyPort() const;              // scrambled, "80"
  void setProxyPort(const QString& value);
  int queryTimeout() const;               // scrambled, 90 seconds (also for a non-number)
  void setQueryTimeout(int seconds);
  bool backupOnExit() const;              // scrambled, true
  void setBackupOnExit(bool value);
  bool changedSinceBackup() const;        // scrambled, false
  void setChangedSinceBackup(bool value);
  int runCounter() const;                 // scrambled, 0 (also for a non-number)
  void setRunCounter(int value);
  void incrementRunCounter();
  void decrementRunCounter();
  bool lastRunClosed() const;             // counter <= 0
  bool sharedMode() const;                // scrambled, false
  void setSharedMode(bool value);
  QString accountUser() const;            // scrambled, empty
  void setAccountUser(const QString& value);
  QString accountPassword() const;        // secret, empty
  void setAccountPassword(const QString& value);
  int autoCaptcha() const;                // "AutoCaptcha", -1
  void setAutoCaptcha(int value);
  int pushSetting() const;                // "PUSH", 1 (1 shows the push button)
  void setPushSetting(int value);
  bool optimiseQueries() const;           // "OTIMIZA_CONSULTA", true
  void setOptimiseQueries(bool value);
  bool noRobotRuntimeUpdate() const;      // "NOJAVAUPDATE", false
  void setNoRobotRuntimeUpdate(bool value);
  bool useSystemHttp() const;             // "HTTP_WININET", false
  void setUseSystemHttp(bool value);
  QString backupSetting() const;          // "BACKUP" as stored, empty
  void setBackupSetting(const QString& value);  // trimmed, trailing "/" (blank stays empty)
  QString lastWebUpload() const;          // "UltUploadWeb", empty
  void setLastWebUpload(const QString& value);
  QString lastNewWebUpload() const;       // "UltUploadWebRed", empty
  void setLastNewWebUpload(const QString& value);
  QDateTime lastSummonsFetch() const;     // "ULT_INTIMACAO", invalid = never
  void setLastSummonsFetch(const QDateTime& value);
  QDateTime controlLoginExpires() const;  // "PlxLoginExpires", invalid = never
  void setControlLoginExpires(const QDateTime& value);
  QString controlToken() const;           // secret ("ControlePlx"), empty
  void setControlToken(const QString& value);
  QString calendarRefreshToken() const;   // secret ("GCalRefreshToken"), empty
  void setCalendarRefreshToken(const QString& value);
  QString agendaUuid() const;             // "AGENDA_UUID", empty
  void setAgendaUuid(const QString& value);

  // Any integer or boolean of GLOBAL.
  int readGlobalInteger(const QString& key, int defaultValue) const;
  bool readGlobalBool(const QString& key, bool defaultValue) const;
  void writeGlobalInteger(const QString& key, int value);
  void writeGlobalBool(const QString& key, bool value);

  // --- Shared file, section RECORTE ------------------------------------------
  QString clippingsToken() const;         // secret ("RECORTE"), empty
  void setClippingsToken(const QString& value);
  QString clippingsUser() const;          // "RECORTEUSU", empty
  void setClippingsUser(const QString& value);
  QString gazettes() const;               // "JORNAIS", empty
  void setGazettes(const QString& value);
  bool groupClippings() const;            // "AgrupaRecortes", false
  void setGroupClippings(bool value);
  qint64 lastClippingId() const;          // "UltimoIdRecorte", 0
  void setLastClippingId(qint64 value);
  QDateTime clippingsLoginExpires() const;  // "RecorteLoginExpires", invalid = never
  void setClippingsLoginExpires(const QDateTime& value);

  // --- Shared file, other sections -------------------------------------------
  // "PLXPUSH" > "syncPush" = 1: the push updater resynchronises everything.
  void requestPushResync();

  // User registry ("PLXUSUARIO"): user + "::" + machine = time of last start.
  void recordUserStart(const QString& user, const QString& machine, const QDateTime& when);
  // All keys (or only the user part), one per entry, after a leading empty one.
  QStringList userRegistry(bool usersOnly) const;
  // The user of the last entry whose machine part equals `machine`.
  QString lastUserOnMachine(const QString& machine) const;

  // People directory ("PESSOAS"): id = first + "::" + second.
  void writePerson(const QString& id, const QString& first, const QString& second);
  QString personFirst(const QString& id) const;       // empty for an empty or unknown id
  QString findPersonId(const QString& first) const;   // empty when nobody has that first text
  // First texts (or, with ids, id + "=" + first text), after a leading empty entry.
  QStringList peopleList(bool withIds) const;
  void removePerson(const QString& id);

  // --- Per-user file, section GLOBAL ----------------------------------------
  QString myPerson() const;               // "minhaPessoa", empty
  void setMyPerson(const QString& value);
  QString lastBackupFile() const;         // "Arq Backup", backupDir + "Salva.dvs"
  void setLastBackupFile(const QString& value);
  QString lastRestoreFile() const;        // "Arq Restore", backupDir + "Salva.dvs"
  void setLastRestoreFile(const QString& value);
  bool showLog() const;                   // "Mostra Log", false
  void setShowLog(bool value);
  // The per-user file itself, for the report layouts kept in it.
  IniFile& userSettings() { return *user_; }

  // --- Helpers ---------------------------------------------------------------
  // Office hours in Brasília (UTC-03:00, no daylight saving since 2019):
  // strictly after 08:30:00 and strictly before 19:00:00, to the second.
  static bool isBusinessHours(const QDateTime& now);

private:
  template <class Change>
  bool change(IniFile& file, const QString& key, const QString& shownValue, Change&& op);
  bool writeShared(const QString& section, const QString& key, const QString& value);
  bool writeUser(const QString& key, const QString& value);
  void writeSecret(const SecretKey& secret, const QString& value);

  const IniFile& shared() const;  // re-read when changed outside
  const IniFile& user() const;
  QString readScrambled(const QString& key, const QString& defaultValue) const;
  int readScrambledInt(const QString& key, int defaultValue) const;
  bool readScrambledBool(const QString& key, bool defaultValue) const;
  bool writeScrambled(const QString& key, const QString& value, const QString& shownValue);

  Environment env_;
  Scrambler scrambler_;
  SettingsFiles files_;
  QString controlServiceUrl_;   // command-line replacement
  StartupFlags flags_;
  bool catalogueReplaced_ = false;
  bool queryWindowShown_ = false;
  QString styleSheetName_;
  QString fullVersion_;
  QString googleAccountName_;
  QString robotInputFile_;
  QString robotOutputFile_;
  int captchaMode_ = 0;
  std::unique_ptr<IniFile> user_;
};

}  // namespace core
