// The lock-file protocol by which sessions share one data directory.
//
// "lock" in the data directory is held by every running session: with write
// sharing in shared mode, so any number of sessions may hold it; with no
// sharing while a session has the data for itself (exclusive mode, and the
// exclusive operations: structure upgrade, abnormal-end check, integrity
// check, reorganisation). The exclusive-use probe opens it with no sharing
// and so succeeds only when no other session holds it in any way.
//
// One handle at most is held; a probe that succeeds keeps its handle as the
// session's lock until release() or take().
#pragma once

#include "platform/lockfile.h"

#include <QCoreApplication>
#include <QString>

namespace storage {

class SessionLock {
  Q_DECLARE_TR_FUNCTIONS(SessionLock)
public:
  // Why the session lock could not be taken, ready to show.
  struct Failure {
    QString caption;
    QString message;
    bool errorIcon = false;
  };

  explicit SessionLock(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }

  // The exclusive-use probe. On failure `reason` gets "Outro usuário está
  // utilizando o banco de dados exclusivamente" (another session holds the
  // data with no sharing), "O banco de dados está em uso por outro usuário."
  // (other sessions share it) or "Não foi possível travar o banco de dados"
  // (the file could not be created).
  bool probe(QString* reason = nullptr);
  // After a failed probe: another session holds the data with no sharing.
  bool lastProbeFoundExclusiveUse() const { return exclusiveUse_; }

  // Takes the session's lock, with no sharing when `exclusive`, else with
  // write sharing (a handle already held that way is kept). On failure
  // `failure` says why in the user's terms.
  bool take(bool exclusive, Failure* failure = nullptr);
  void release();

  bool held() const { return file_.isOpen(); }
  bool heldExclusively() const { return held() && file_.sharing() == platform::LockFile::Sharing::None; }

  // The message for a failed open of the lock file.
  static Failure failureFor(const platform::LockFile& failed);
  // The message for a lock file another session holds with no sharing.
  static Failure exclusiveUseFailure();

private:
  QString path_;
  platform::LockFile file_;
  bool exclusiveUse_ = false;
};

}  // namespace storage
