/*
 * Adapts a SystemFileRefresh to the start phase's refresh and cancel callbacks. Both lambdas
 * capture the refresh by reference, so it must outlive them.
 */
#include "update/run/filerefreshstep.h"

#include "update/systemfilerefresh.h"

namespace update {

StartPhase::Refresh refreshStep(SystemFileRefresh& refresh)
{
  return [&refresh](const std::function<void(const QString&)>& status, QString* error) {
    // Status signals reach the caller only while atualizaArquivos runs, because the connection is
    // dropped right after.
    const QMetaObject::Connection shown = QObject::connect(&refresh, &SystemFileRefresh::statusChanged, status);
    const bool ok = refresh.atualizaArquivos();
    QObject::disconnect(shown);
    if (!ok && error)
      *error = refresh.errorText();
    return ok;
  };
}

std::function<void()> refreshCancel(SystemFileRefresh& refresh)
{
  return [&refresh] { refresh.cancel(); };
}

}  // namespace update
