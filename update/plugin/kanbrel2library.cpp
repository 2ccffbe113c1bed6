/*
 * Gets libKanbrel2.so ready for the program. It first renames a waiting libKanbrel2.new over the
 * library, then loads it by absolute path, checks its interface version and binds SetProxy and
 * setTimeOut. load reports through tell and returns null when the rename, the load or a check
 * fails. The object it returns passes proxy and time-out settings to the two bound functions.
 */
#include "update/plugin/kanbrel2library.h"

#include "httplib/kanbrel2.h"

#include "core/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>

namespace update {

namespace {
const char* const kAttention = QT_TRANSLATE_NOOP("update::Kanbrel2Library", "Atenção");
const char* const kSwapFailed = QT_TRANSLATE_NOOP(
    "update::Kanbrel2Library",
    "Falha ao tentar atualizar do módulo de comunicação HTTP\r\nPode ser necessário reiniciar o Pleitor antes de "
    "realizar nova consulta.");
const char* const kCannotLoad =
    QT_TRANSLATE_NOOP("update::Kanbrel2Library", "Não foi possível carregar o arq. %1. A atualização será cancelada.");
}  // namespace

std::unique_ptr<Kanbrel2Library> Kanbrel2Library::load(const QString& programDir, core::Prompt* prompt,
                                                       const std::function<void(const QString&)>& log)
{
  // Logs the text with CR LF turned into spaces, so it takes one log line, and shows the text
  // unchanged in a warning when a prompt is given. Either outlet may be absent.
  const auto tell = [&](const QString& text) {
    if (log)
      log(QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")));
    if (prompt)
      prompt->warning(tr(kAttention), text);
  };
  const QDir dir(programDir);
  const QString path = dir.absoluteFilePath(fileName());
  const QString replacement = dir.absoluteFilePath(replacementName());
  if (QFileInfo::exists(replacement)) {
    // One step: the old library is replaced whole or not at all.
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()) != 0) {
      if (log)
        log(QStringLiteral("Erro tentando atualizar %1 com arquivo.new: %2")
                .arg(fileName(), QString::fromLocal8Bit(std::strerror(errno))));
      tell(tr(kSwapFailed));
      return nullptr;
    }
    if (log)
      log(QStringLiteral("%1 atualizado").arg(fileName()));
  }
  // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here and
  // not on a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded later, which
  // reach them through this handle.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (log)
      log(QString::fromLocal8Bit(dlerror()));
    tell(tr(kCannotLoad).arg(fileName()));
    return nullptr;
  }
  const auto abi = reinterpret_cast<uint32_t (*)()>(dlsym(handle, "Kanbrel2_AbiVersion"));
  const auto setProxy = reinterpret_cast<SetProxyFn>(dlsym(handle, "SetProxy"));
  const auto setTimeout = reinterpret_cast<SetTimeoutFn>(dlsym(handle, "setTimeOut"));
  // The short-circuit calls abi only once its symbol was found.
  if (!abi || abi() != KANBREL2_ABI_VERSION || !setProxy || !setTimeout) {
    tell(tr(kCannotLoad).arg(fileName()));
    return nullptr;  // left loaded: nothing of it runs
  }
  return std::unique_ptr<Kanbrel2Library>(new Kanbrel2Library(handle, setProxy, setTimeout));
}

void Kanbrel2Library::setProxy(const QNetworkProxy& proxy) const
{
  // Only an HTTP proxy is passed on. Any other type sends an empty host, port 0 and empty
  // credentials.
  const bool on = proxy.type() == QNetworkProxy::HttpProxy;
  const QByteArray host = on ? proxy.hostName().toUtf8() : QByteArray();
  const QByteArray user = on ? proxy.user().toUtf8() : QByteArray();
  const QByteArray password = on ? proxy.password().toUtf8() : QByteArray();
  setProxy_(host.constData(), size_t(host.size()), on ? proxy.port() : 0, user.constData(), size_t(user.size()),
            password.constData(), size_t(password.size()));
}

void Kanbrel2Library::setTimeoutSeconds(int seconds) const
{
  // A negative value becomes 0, and 30 seconds is passed as 30000 ms.
  setTimeout_(uint32_t(std::max(0, seconds)) * 1000u);
}

}  // namespace update
