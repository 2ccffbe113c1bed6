// The push updater's configuration object.
#include "core/pushconfig.h"

#include "core/error.h"

#include <QCoreApplication>

namespace core {

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kPush = QStringLiteral("PLXPUSH");
const QString kCss = QStringLiteral("CSS");
const QString kAccountUser = QStringLiteral("X01YlOQZ0VOPSPAOT0K0");
const QString kSyncPush = QStringLiteral("syncPush");
const QString kPushSession = QStringLiteral("IDSESSAOPUSH");

}  // namespace

PushConfig::PushConfig(Environment environment)
    : env_(std::move(environment)), scrambler_(env_.random ? Scrambler(env_.random) : Scrambler()), files_(env_)
{
  styleSheetName_ = shared().readString(kGlobal, kCss);
  files_.handleFirstRun(backupDir());
  files_.openSecrets(scrambler_);
  files_.eraseSession();
}

PushConfig::~PushConfig() = default;

void PushConfig::change(const QString& key, const QString& shownValue, const std::function<void(IniFile&)>& op)
{
  files_.change(files_.sharedFile(), key, shownValue, op);
}

QString PushConfig::sharedFilePath() const { return files_.sharedFilePath(); }

QString PushConfig::accountUser() const
{
  const IniFile& f = shared();
  return f.valueExists(kGlobal, kAccountUser) ? Scrambler::unscramble(f.readString(kGlobal, kAccountUser))
                                              : QString();
}

QString PushConfig::accountPassword() const { return files_.secrets().read(kSecretAccountPassword); }

bool PushConfig::resyncRequested() const { return shared().readInteger(kPush, kSyncPush, 0) == 1; }

void PushConfig::clearResyncRequest()
{
  change(kSyncPush, QString(), [](IniFile& f) { f.deleteKey(kPush, kSyncPush); });
}

QString PushConfig::pushSessionId() const { return shared().readString(kGlobal, kPushSession); }

void PushConfig::setPushSessionId(const QString& value)
{
  change(kPushSession, value, [&](IniFile& f) { f.writeString(kGlobal, kPushSession, value); });
}

}  // namespace core
