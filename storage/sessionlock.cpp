#include "storage/sessionlock.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace storage {

namespace {

const char* const kReasonExclusive =
    QT_TRANSLATE_NOOP("SessionLock", "Outro usuário está utilizando o banco de dados exclusivamente");
const char* const kReasonShared = QT_TRANSLATE_NOOP("SessionLock", "O banco de dados está em uso por outro usuário.");
const char* const kReasonNotLocked = QT_TRANSLATE_NOOP("SessionLock", "Não foi possível travar o banco de dados");

const char* const kCaptionNotFound = QT_TRANSLATE_NOOP("SessionLock", "Os dados não foram encontrados");
const char* const kAccessDenied = QT_TRANSLATE_NOOP(
    "SessionLock", "Você não tem direito de gravação no servidor. Consulte o administrador da rede.");
const char* const kCaptionExclusive = QT_TRANSLATE_NOOP("SessionLock", "Banco de Dados em uso exclusivo");
const char* const kExclusive = QT_TRANSLATE_NOOP(
    "SessionLock",
    "O banco de dados está em uso por outra máquina no modo exclusivo. Saia do Pleitor e tente novamente.");
const char* const kPathNotFound = QT_TRANSLATE_NOOP(
    "SessionLock",
    "O diretório da rede onde os dados estão armazenados não está disponível.\r\n"
    "    . Verifique se a máquina onde os dados estão armazenados está ligada;\r\n"
    "    . Click em \"OK\", pressione Ctrl-F5 e verifique se o local informado em \"Pasta com os dados\" está "
    "correto.");
const char* const kCaptionOther = QT_TRANSLATE_NOOP("SessionLock", "Pleitor");
const char* const kOther = QT_TRANSLATE_NOOP("SessionLock", "Não foi possível criar o arquivo de controle (%1)");

}  // namespace

bool SessionLock::probe(QString* reason)
{
  using platform::LockFile;
  exclusiveUse_ = false;
  if (heldExclusively())
    return true;
  release();  // our own shared handle would stand in the probe's way
  const bool exists = QFileInfo::exists(path_);
  if (file_.open(path_, LockFile::Sharing::None))
    return true;
  QString why;
  if (!exists) {
    why = tr(kReasonNotLocked);
  } else {
    LockFile shared;
    if (shared.open(path_, LockFile::Sharing::Write)) {
      why = tr(kReasonShared);
    } else {
      why = tr(kReasonExclusive);
      exclusiveUse_ = shared.error() == LockFile::Error::HeldByOther;
    }
  }
  if (reason)
    *reason = why;
  return false;
}

bool SessionLock::take(bool exclusive, Failure* failure)
{
  using platform::LockFile;
  const LockFile::Sharing wanted = exclusive ? LockFile::Sharing::None : LockFile::Sharing::Write;
  if (held() && file_.sharing() == wanted)
    return true;
  release();
  if (file_.open(path_, wanted))
    return true;
  if (failure)
    *failure = failureFor(file_);
  return false;
}

void SessionLock::release() { file_.close(); }

SessionLock::Failure SessionLock::failureFor(const platform::LockFile& failed)
{
  using platform::LockFile;
  switch (failed.error()) {
  case LockFile::Error::AccessDenied:
    return {tr(kCaptionNotFound), tr(kAccessDenied), false};
  case LockFile::Error::HeldByOther:
    return exclusiveUseFailure();
  case LockFile::Error::PathNotFound:
    return {tr(kCaptionNotFound), tr(kPathNotFound), true};
  case LockFile::Error::Other:
  case LockFile::Error::None:
    break;
  }
  return {tr(kCaptionOther), tr(kOther).arg(failed.systemCode()), false};
}

SessionLock::Failure SessionLock::exclusiveUseFailure() { return {tr(kCaptionExclusive), tr(kExclusive), false}; }

}  // namespace storage
