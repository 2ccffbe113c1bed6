// The configuration object: creation, directories and one accessor pair per
// setting.
#include "core/config.h"

#include "core/error.h"
#include "core/installpaths.h"
#include "platform/platform.h"

#include <QCoreApplication>

#include <algorithm>

namespace core {

namespace {

// Shown instead of a secret's value.
const QString kHidden = QStringLiteral("********");

const QString kSharedFile = QStringLiteral("pleitor.ini");
const QString kUserFile = QStringLiteral("plx.ini");

// Sections.
const QString kGlobal = QStringLiteral("GLOBAL");
const QString kClippings = QStringLiteral("RECORTE");
const QString kPush = QStringLiteral("PLXPUSH");
const QString kUsers = QStringLiteral("PLXUSUARIO");
const QString kPeople = QStringLiteral("PESSOAS");

// Plain keys of GLOBAL in the shared file.
const QString kCheck = QStringLiteral("Check");
const QString kCss = QStringLiteral("CSS");
const QString kTreeWidth = QStringLiteral("ArvoreWidth");
const QString kTreeSort = QStringLiteral("ARVOREPROCSORT");
const QString kAgendaDays = QStringLiteral("COMPROMISSOS_DIAS");
const QString kAgendaInHistory = QStringLiteral("EXIBEAGENDATRAMITAS");
const QString kProxyMode = QStringLiteral("PROXY");
const QString kAutoCaptcha = QStringLiteral("AutoCaptcha");
const QString kPushButton = QStringLiteral("PUSH");
const QString kOptimiseQueries = QStringLiteral("OTIMIZA_CONSULTA");
const QString kNoJavaUpdate = QStringLiteral("NOJAVAUPDATE");
const QString kSystemHttp = QStringLiteral("HTTP_WININET");
const QString kBackup = QStringLiteral("BACKUP");
const QString kWebUpload = QStringLiteral("UltUploadWeb");
const QString kNewWebUpload = QStringLiteral("UltUploadWebRed");
const QString kLastSummons = QStringLiteral("ULT_INTIMACAO");
const QString kLoginExpires = QStringLiteral("PlxLoginExpires");
const QString kAgendaUuid = QStringLiteral("AGENDA_UUID");
const QString kControlUrl = QStringLiteral("URL_CONTROLEPLX");

// Scrambled keys of GLOBAL in the shared file.
const QString kProxyHost = QStringLiteral("X01Y10QZ0V0PSPA0T0K0");
const QString kProxyUser = QStringLiteral("X01Y10QZ0V0PSPAOTOK0");
const QString kProxyPort = QStringLiteral("X01Yl0QZ0V0PSPA0TOK0");
const QString kQueryTimeout = QStringLiteral("X01Y10QZ0V0PSPAOT0K0");
const QString kBackupOnExit = QStringLiteral("X01Y10QZ0V0PSPA0TOKO");
const QString kChanged = QStringLiteral("X01Y1OQZ0VOPSPAOT0KO");
const QString kRunCounter = QStringLiteral("X01Y1OQZ0VOPSPAOTOK0");
const QString kSharedMode = QStringLiteral("X01Y1OQZOV0PSPA0T0KO");
const QString kAccountUser = QStringLiteral("X01YlOQZ0VOPSPAOT0K0");

// Section RECORTE.
const QString kClippingsUser = QStringLiteral("RECORTEUSU");
const QString kGazettes = QStringLiteral("JORNAIS");
const QString kGroupClippings = QStringLiteral("AgrupaRecortes");
const QString kLastClippingId = QStringLiteral("UltimoIdRecorte");
const QString kClippingsExpires = QStringLiteral("RecorteLoginExpires");

const QString kSyncPush = QStringLiteral("syncPush");

// Per-user file, section GLOBAL.
const QString kMyPerson = QStringLiteral("minhaPessoa");
const QString kBackupFile = QStringLiteral("Arq Backup");
const QString kRestoreFile = QStringLiteral("Arq Restore");
const QString kShowLog = QStringLiteral("Mostra Log");

const QString kPairSeparator = QStringLiteral("::");

constexpr int kDefaultTreeWidth = 280;
constexpr int kMinimumTreeWidth = 180;
constexpr int kDefaultQueryTimeout = 90;

QString firstPart(const QString& pair)
{
  const qsizetype at = pair.indexOf(kPairSeparator);
  return at < 0 ? pair : pair.left(at);
}

QString secondPart(const QString& pair)
{
  const qsizetype at = pair.indexOf(kPairSeparator);
  return at < 0 ? QString() : pair.mid(at + kPairSeparator.size());
}

Scrambler makeScrambler(const Scrambler::RandomSource& random)
{
  return random ? Scrambler(random) : Scrambler();
}

}  // namespace

TConfig::TConfig(Environment environment)
    : env_(std::move(environment)), scrambler_(makeScrambler(env_.random)), files_(env_)
{
  controlServiceUrl_.clear();
  flags_ = {};
  styleSheetName_ = css();
  files_.handleFirstRun(backupDir());
  user_ = std::make_unique<IniFile>(userFilePath());
  files_.openSecrets(scrambler_);
  files_.eraseSession();
}

TConfig::~TConfig() = default;

// --- Writing -----------------------------------------------------------------

template <class Change>
bool TConfig::change(IniFile& file, const QString& key, const QString& shownValue, Change&& op)
{
  return files_.change(file, key, shownValue, std::forward<Change>(op));
}

bool TConfig::writeShared(const QString& section, const QString& key, const QString& value)
{
  return change(files_.sharedFile(), key, value, [&](IniFile& f) { f.writeString(section, key, value); });
}

bool TConfig::writeUser(const QString& key, const QString& value)
{
  return change(*user_, key, value, [&](IniFile& f) { f.writeString(kGlobal, key, value); });
}

void TConfig::writeSecret(const SecretKey& secret, const QString& value)
{
  try {
    files_.secrets().write(secret, value);
  } catch (const Error& e) {
    files_.reportWriteFailure(SecretStore::fileName(), secret.key, kHidden,
                              e.detail().isEmpty() ? e.message() : e.detail());
  }
}

bool TConfig::writeScrambled(const QString& key, const QString& value, const QString& shownValue)
{
  return change(files_.sharedFile(), key, shownValue, [&](IniFile& f) {
    // The form is different at every write: write only when the value changes.
    if (f.valueExists(kGlobal, key) && Scrambler::unscramble(f.readString(kGlobal, key)) == value)
      return;
    f.writeString(kGlobal, key, scrambler_.scramble(value));
  });
}

// --- Reading -----------------------------------------------------------------

const IniFile& TConfig::shared() const
{
  return files_.shared();
}

const IniFile& TConfig::user() const
{
  user_->reloadIfChanged();
  return *user_;
}

QString TConfig::readScrambled(const QString& key, const QString& defaultValue) const
{
  const IniFile& f = shared();
  if (!f.valueExists(kGlobal, key))
    return defaultValue;
  return Scrambler::unscramble(f.readString(kGlobal, key));
}

int TConfig::readScrambledInt(const QString& key, int defaultValue) const
{
  bool ok = false;
  const int value = readScrambled(key, QString::number(defaultValue)).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

bool TConfig::readScrambledBool(const QString& key, bool defaultValue) const
{
  return Scrambler::boolFromText(readScrambled(key, Scrambler::boolText(defaultValue)));
}

// --- Directories ---------------------------------------------------------------

QString TConfig::backupDir() const
{
  const QString setting = backupSetting().trimmed();
  return setting.isEmpty() ? files_.programDir() + QStringLiteral("backup/") : withTrailingSeparator(setting);
}

void TConfig::setLocalDir(const QString& path)
{
  files_.setLocalDir(withTrailingSeparator(path));
  platform::createPath(files_.localDir());
}

QString TConfig::sharedFilePath() const { return files_.programDir() + kSharedFile; }
QString TConfig::userFilePath() const { return user_ ? user_->path() : files_.localDir() + kUserFile; }
QString TConfig::secretFilePath() const { return files_.secrets().path(); }

QString TConfig::remoteSupportPath() const
{
  return files_.parentDir() + QStringLiteral("suportevexmar/suportevexmar");
}

// --- In-memory state -------------------------------------------------------------

QString TConfig::controlServiceUrl() const
{
  if (!controlServiceUrl_.isEmpty())
    return controlServiceUrl_;
  const QString installed = shared().readString(kGlobal, kControlUrl).trimmed();
  return installed.isEmpty() ? QString::fromLatin1(kDefaultControlServiceUrl) : installed;
}

void TConfig::applyCommandLine(const QStringList& arguments)
{
  auto is = [](const QString& argument, const char* name) {
    return argument.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  if (arguments.size() >= 2 && is(arguments.at(0), "-DIRLOCAL"))
    setLocalDir(arguments.at(1));
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments.at(i);
    if (is(a, "-TESTE")) {
      flags_.test = true;
    } else if (is(a, "-HOMOLOG")) {
      flags_.homologation = true;
    } else if (is(a, "-CONSULTA") || is(a, "-START")) {
      flags_.autoUpdatePending = true;
    } else if (is(a, "-CONSULTATODOS")) {
      flags_.autoUpdatePending = true;
      flags_.updateAll = true;
    } else if (is(a, "-AUTOCAPTCHA")) {
      flags_.autoCaptcha = true;
    } else if (is(a, "-FECHANOFIM")) {
      flags_.closeAtEnd = true;
    } else if (is(a, "-LIMPAAUDIENCIA")) {
      flags_.clearHearings = true;
    } else if (is(a, "-INTIMACOES")) {
      flags_.fetchSummons = true;
    } else if (is(a, "-URL_CONTROLEPLX") && i + 1 < arguments.size()) {
      setControlServiceUrl(arguments.at(i + 1));
    }
  }
}

void TConfig::setRobotExchangeFiles(const QString& machine)
{
  robotInputFile_ = QStringLiteral("entrada_") + machine + QStringLiteral(".txt");
  robotOutputFile_ = QStringLiteral("saida_") + machine + QStringLiteral(".txt");
}

// --- Shared file, GLOBAL -------------------------------------------------------------

bool TConfig::checkWritable(QString* reason)
{
  try {
    files_.sharedFile().reloadIfChanged();
    files_.sharedFile().writeBool(kGlobal, kCheck, true);
    files_.sharedFile().flush(true);
    return true;
  } catch (const Error& e) {
    files_.sharedFile().reload();
    if (reason)
      *reason = e.detail().isEmpty() ? e.message() : e.detail();
    return false;
  }
}

QString TConfig::css() const { return shared().readString(kGlobal, kCss); }

void TConfig::setCss(const QString& value)
{
  if (writeShared(kGlobal, kCss, value))
    styleSheetName_ = value;
}

int TConfig::treeWidth() const
{
  bool ok = false;
  const int value = shared().readString(kGlobal, kTreeWidth).trimmed().toInt(&ok);
  return ok ? value : kDefaultTreeWidth;
}

void TConfig::setTreeWidth(int value)
{
  writeShared(kGlobal, kTreeWidth, QString::number(std::max(value, kMinimumTreeWidth)));
}

int TConfig::treeSortOrder() const { return shared().readInteger(kGlobal, kTreeSort, 0); }
void TConfig::setTreeSortOrder(int value) { writeShared(kGlobal, kTreeSort, QString::number(value)); }

int TConfig::agendaDaysAhead() const { return shared().readInteger(kGlobal, kAgendaDays, 5); }
void TConfig::setAgendaDaysAhead(int value) { writeShared(kGlobal, kAgendaDays, QString::number(value)); }

bool TConfig::showAgendaInHistory() const { return shared().readBool(kGlobal, kAgendaInHistory, true); }
void TConfig::setShowAgendaInHistory(bool value) { writeGlobalBool(kAgendaInHistory, value); }

int TConfig::proxyMode() const { return shared().readInteger(kGlobal, kProxyMode, 0); }
void TConfig::setProxyMode(int value) { writeShared(kGlobal, kProxyMode, QString::number(value)); }

QString TConfig::proxyHost() const { return readScrambled(kProxyHost, {}); }
void TConfig::setProxyHost(const QString& value) { writeScrambled(kProxyHost, value, value); }

QString TConfig::proxyUser() const { return readScrambled(kProxyUser, {}); }
void TConfig::setProxyUser(const QString& value) { writeScrambled(kProxyUser, value, value); }

QString TConfig::proxyPassword() const { return files_.secrets().read(kSecretProxyPassword); }
void TConfig::setProxyPassword(const QString& value) { writeSecret(kSecretProxyPassword, value); }

QString TConfig::proxyPort() const { return readScrambled(kProxyPort, QStringLiteral("80")); }
void TConfig::setProxyPort(const QString& value) { writeScrambled(kProxyPort, value, value); }

int TConfig::queryTimeout() const { return readScrambledInt(kQueryTimeout, kDefaultQueryTimeout); }
void TConfig::setQueryTimeout(int seconds)
{
  const QString text = QString::number(seconds);
  writeScrambled(kQueryTimeout, text, text);
}

bool TConfig::backupOnExit() const { return readScrambledBool(kBackupOnExit, true); }
void TConfig::setBackupOnExit(bool value)
{
  const QString text = Scrambler::boolText(value);
  writeScrambled(kBackupOnExit, text, text);
}

bool TConfig::changedSinceBackup() const { return readScrambledBool(kChanged, false); }
void TConfig::setChangedSinceBackup(bool value)
{
  const QString text = Scrambler::boolText(value);
  writeScrambled(kChanged, text, text);
}

int TConfig::runCounter() const { return readScrambledInt(kRunCounter, 0); }

void TConfig::setRunCounter(int value)
{
  const QString text = QString::number(value);
  writeScrambled(kRunCounter, text, text);
}

void TConfig::incrementRunCounter()
{
  // runCounter() re-reads the file, so another workstation's count is kept.
  setRunCounter(runCounter() + 1);
}

void TConfig::decrementRunCounter() { setRunCounter(runCounter() - 1); }

bool TConfig::lastRunClosed() const { return runCounter() <= 0; }

bool TConfig::sharedMode() const { return readScrambledBool(kSharedMode, false); }
void TConfig::setSharedMode(bool value)
{
  const QString text = Scrambler::boolText(value);
  writeScrambled(kSharedMode, text, text);
}

QString TConfig::accountUser() const { return readScrambled(kAccountUser, {}); }
void TConfig::setAccountUser(const QString& value) { writeScrambled(kAccountUser, value, value); }

QString TConfig::accountPassword() const { return files_.secrets().read(kSecretAccountPassword); }
void TConfig::setAccountPassword(const QString& value) { writeSecret(kSecretAccountPassword, value); }

int TConfig::autoCaptcha() const { return shared().readInteger(kGlobal, kAutoCaptcha, -1); }
void TConfig::setAutoCaptcha(int value) { writeGlobalInteger(kAutoCaptcha, value); }

int TConfig::pushSetting() const { return shared().readInteger(kGlobal, kPushButton, 1); }
void TConfig::setPushSetting(int value) { writeShared(kGlobal, kPushButton, QString::number(value)); }

bool TConfig::optimiseQueries() const { return shared().readBool(kGlobal, kOptimiseQueries, true); }
void TConfig::setOptimiseQueries(bool value) { writeGlobalBool(kOptimiseQueries, value); }

bool TConfig::noRobotRuntimeUpdate() const { return shared().readBool(kGlobal, kNoJavaUpdate, false); }
void TConfig::setNoRobotRuntimeUpdate(bool value) { writeGlobalBool(kNoJavaUpdate, value); }

bool TConfig::useSystemHttp() const { return shared().readBool(kGlobal, kSystemHttp, false); }
void TConfig::setUseSystemHttp(bool value) { writeGlobalBool(kSystemHttp, value); }

QString TConfig::backupSetting() const { return shared().readString(kGlobal, kBackup); }

void TConfig::setBackupSetting(const QString& value)
{
  writeShared(kGlobal, kBackup, withTrailingSeparator(value.trimmed()));
}

QString TConfig::lastWebUpload() const { return shared().readString(kGlobal, kWebUpload); }
void TConfig::setLastWebUpload(const QString& value) { writeShared(kGlobal, kWebUpload, value); }

QString TConfig::lastNewWebUpload() const { return shared().readString(kGlobal, kNewWebUpload); }
void TConfig::setLastNewWebUpload(const QString& value) { writeShared(kGlobal, kNewWebUpload, value); }

QDateTime TConfig::lastSummonsFetch() const { return shared().readDateTime(kGlobal, kLastSummons); }
void TConfig::setLastSummonsFetch(const QDateTime& value)
{
  writeShared(kGlobal, kLastSummons, IniFile::formatDateTime(value));
}

QDateTime TConfig::controlLoginExpires() const { return shared().readDateTime(kGlobal, kLoginExpires); }
void TConfig::setControlLoginExpires(const QDateTime& value)
{
  writeShared(kGlobal, kLoginExpires, IniFile::formatDateTime(value));
}

QString TConfig::controlToken() const { return files_.secrets().read(kSecretControlToken); }
void TConfig::setControlToken(const QString& value) { writeSecret(kSecretControlToken, value); }

QString TConfig::calendarRefreshToken() const { return files_.secrets().read(kSecretCalendarToken); }
void TConfig::setCalendarRefreshToken(const QString& value) { writeSecret(kSecretCalendarToken, value); }

QString TConfig::agendaUuid() const { return shared().readString(kGlobal, kAgendaUuid); }
void TConfig::setAgendaUuid(const QString& value) { writeShared(kGlobal, kAgendaUuid, value); }

int TConfig::readGlobalInteger(const QString& key, int defaultValue) const
{
  return shared().readInteger(kGlobal, key, defaultValue);
}

bool TConfig::readGlobalBool(const QString& key, bool defaultValue) const
{
  return shared().readBool(kGlobal, key, defaultValue);
}

void TConfig::writeGlobalInteger(const QString& key, int value)
{
  writeShared(kGlobal, key, QString::number(value));
}

void TConfig::writeGlobalBool(const QString& key, bool value)
{
  writeShared(kGlobal, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// --- Shared file, RECORTE ----------------------------------------------------------

QString TConfig::clippingsToken() const { return files_.secrets().read(kSecretClippingsToken); }
void TConfig::setClippingsToken(const QString& value) { writeSecret(kSecretClippingsToken, value); }

QString TConfig::clippingsUser() const { return shared().readString(kClippings, kClippingsUser); }
void TConfig::setClippingsUser(const QString& value) { writeShared(kClippings, kClippingsUser, value); }

QString TConfig::gazettes() const { return shared().readString(kClippings, kGazettes); }
void TConfig::setGazettes(const QString& value) { writeShared(kClippings, kGazettes, value); }

bool TConfig::groupClippings() const { return shared().readBool(kClippings, kGroupClippings, false); }
void TConfig::setGroupClippings(bool value)
{
  writeShared(kClippings, kGroupClippings, value ? QStringLiteral("1") : QStringLiteral("0"));
}

qint64 TConfig::lastClippingId() const { return shared().readInt64(kClippings, kLastClippingId, 0); }
void TConfig::setLastClippingId(qint64 value)
{
  writeShared(kClippings, kLastClippingId, QString::number(value));
}

QDateTime TConfig::clippingsLoginExpires() const
{
  return shared().readDateTime(kClippings, kClippingsExpires);
}

void TConfig::setClippingsLoginExpires(const QDateTime& value)
{
  writeShared(kClippings, kClippingsExpires, IniFile::formatDateTime(value));
}

// --- Shared file, other sections ------------------------------------------------------

void TConfig::requestPushResync() { writeShared(kPush, kSyncPush, QStringLiteral("1")); }

void TConfig::recordUserStart(const QString& user, const QString& machine, const QDateTime& when)
{
  writeShared(kUsers, user + kPairSeparator + machine, IniFile::formatDateTime(when));
}

QStringList TConfig::userRegistry(bool usersOnly) const
{
  QStringList lines{QString()};
  for (const QString& key : shared().keys(kUsers))
    lines.append(usersOnly ? firstPart(key) : key);
  return lines;
}

QString TConfig::lastUserOnMachine(const QString& machine) const
{
  QString user;
  for (const QString& key : shared().keys(kUsers)) {
    if (key.contains(kPairSeparator) && secondPart(key).compare(machine, Qt::CaseInsensitive) == 0)
      user = firstPart(key);
  }
  return user;
}

void TConfig::writePerson(const QString& id, const QString& first, const QString& second)
{
  writeShared(kPeople, id, first + kPairSeparator + second);
}

QString TConfig::personFirst(const QString& id) const
{
  if (id.trimmed().isEmpty())
    return {};
  return firstPart(shared().readString(kPeople, id));
}

QString TConfig::findPersonId(const QString& first) const
{
  const QString wanted = first.trimmed();
  for (const auto& [id, value] : shared().sectionValues(kPeople)) {
    if (firstPart(value).trimmed() == wanted)
      return id;
  }
  return {};
}

QStringList TConfig::peopleList(bool withIds) const
{
  QStringList lines{QString()};
  for (const auto& [id, value] : shared().sectionValues(kPeople))
    lines.append(withIds ? id + u'=' + firstPart(value) : firstPart(value));
  return lines;
}

void TConfig::removePerson(const QString& id)
{
  if (id.trimmed().isEmpty())
    return;
  change(files_.sharedFile(), id, QString(), [&](IniFile& f) { f.deleteKey(kPeople, id); });
}

// --- Per-user file ----------------------------------------------------------------------

QString TConfig::myPerson() const { return user().readString(kGlobal, kMyPerson); }
void TConfig::setMyPerson(const QString& value) { writeUser(kMyPerson, value); }

QString TConfig::lastBackupFile() const
{
  return user().readString(kGlobal, kBackupFile, backupDir() + QStringLiteral("Salva.dvs"));
}

void TConfig::setLastBackupFile(const QString& value) { writeUser(kBackupFile, value); }

QString TConfig::lastRestoreFile() const
{
  return user().readString(kGlobal, kRestoreFile, backupDir() + QStringLiteral("Salva.dvs"));
}

void TConfig::setLastRestoreFile(const QString& value) { writeUser(kRestoreFile, value); }

bool TConfig::showLog() const { return user().readBool(kGlobal, kShowLog, false); }
void TConfig::setShowLog(bool value) { writeUser(kShowLog, value ? QStringLiteral("1") : QStringLiteral("0")); }

// --- Helpers --------------------------------------------------------------------------------

bool TConfig::isBusinessHours(const QDateTime& now)
{
  // Brazil keeps UTC-03:00 all year since daylight saving ended in 2019.
  const QTime brasilia = now.toUTC().addSecs(-3 * 3600).time();
  const int second = brasilia.hour() * 3600 + brasilia.minute() * 60 + brasilia.second();
  return second > 8 * 3600 + 30 * 60 && second < 19 * 3600;
}

}  // namespace core
