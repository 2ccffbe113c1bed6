/*
 * Replaces a Java runtime folder with a waiting one, using only renames and deletes. run() builds
 * the jre64 and jre paths under the normalized parent directory and passes each to swap(), which
 * does nothing unless a ".novo" sibling exists. Every file step goes through the FileOps
 * functions, so tests can make any of them fail. swap() reports a failed rename by throwing
 * core::Error, which run() catches once, logs after kNotNow and turns into false.
 */
#include "update/robot/javaruntimeswap.h"

#include "core/error.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

namespace update {

namespace {
const QString kUpdating = QStringLiteral("Atualizando versão do Java...");
const QString kUpdated = QStringLiteral("Java atualizado");
const QString kOldRenameFailed = QStringLiteral("Falha ao renomear antigo diretorio Java");
const QString kNewRenameFailed = QStringLiteral("Falha ao renomear novo diretorio Java");
const QString kNotNow =
    QStringLiteral("Não foi possivel atualizar pasta Java no momento. Pode estar em uso por outro usuário. ");
}  // namespace

JavaRuntimeSwap::FileOps JavaRuntimeSwap::systemFileOps()
{
  FileOps ops;
  ops.exists = [](const QString& path) { return QFileInfo::exists(path); };
  ops.rename = [](const QString& from, const QString& to) { return QDir().rename(from, to); };
  ops.removeFolder = [](const QString& path) { return platform::removeFolder(path); };
  return ops;
}

JavaRuntimeSwap::JavaRuntimeSwap(QString parentDir, Log log, FileOps ops)
    : parentDir_(std::move(parentDir)), log_(std::move(log)), ops_(std::move(ops))
{
  if (!parentDir_.isEmpty() && !parentDir_.endsWith(u'/'))
    parentDir_ += u'/';
}

bool JavaRuntimeSwap::run()
{
  try {
    swap(parentDir_ + QStringLiteral("java/jre64"));
    // Reached only when jre64 swapped or had nothing waiting; a throw there leaves jre untouched
    // for a later run.
    swap(parentDir_ + QStringLiteral("java/jre"));
    return true;
  } catch (const core::Error& e) {
    log_(kNotNow + e.message());
    return false;
  }
}

void JavaRuntimeSwap::swap(const QString& folder)
{
  const QString fresh = folder + QStringLiteral(".novo");
  const QString old = folder + QStringLiteral(".velho");
  if (!ops_.exists(fresh))
    return;
  log_(kUpdating);
  // Clears the ".velho" name for the rename below; its result is not checked here.
  ops_.removeFolder(old);
  const bool hadRuntime = ops_.exists(folder);
  if (hadRuntime && !ops_.rename(folder, old))
    throw core::Error(kOldRenameFailed);
  if (!ops_.rename(fresh, folder)) {
    if (hadRuntime && !ops_.rename(old, folder))
      log_(QStringLiteral("Pasta Java antiga mantida em ") + old);
    throw core::Error(kNewRenameFailed);
  }
  if (hadRuntime && !ops_.removeFolder(old))
    log_(QStringLiteral("Pasta Java antiga não apagada: ") + old);
  log_(kUpdated);
}

}  // namespace update
