/*
 * Runs the start of an update run as a small state machine on two timers. poll_ retries the lock
 * every kPollMsecs until it is taken. progressTimer_ cycles progress_ while the phase is busy.
 * Once the lock is held, locked() runs the refresh callback synchronously and then emits finished.
 * If the refresh throws, locked() releases the lock, hides the phase and emits failed instead.
 * cancel() stops the wait at once. During the refresh, it only marks the phase and asks the
 * refresh to stop.
 */
#include "update/run/startphase.h"

#include "update/run/runlock.h"

#include <exception>

namespace update {

namespace {
const char* const kWaiting =
    QT_TRANSLATE_NOOP("update::StartPhase", "Situação Atual: Outra consulta está em andamento, aguarde.");
constexpr int kProgressTickMsecs = 300;
constexpr int kProgressStep = 10;
constexpr int kProgressMax = 100;
}  // namespace

StartPhase::StartPhase(RunLock& lock, std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), lock_(lock), log_(std::move(log))
{
  poll_.setInterval(kPollMsecs);
  connect(&poll_, &QTimer::timeout, this, &StartPhase::tryLock);
  progressTimer_.setInterval(kProgressTickMsecs);
  connect(&progressTimer_, &QTimer::timeout, this, [this] {
    // Wraps at kProgressMax: 90 + 10 gives 0, so the bar keeps cycling instead of filling up.
    progress_ = (progress_ + kProgressStep) % kProgressMax;
    emit changed();
  });
}

void StartPhase::setStatus(const QString& text)
{
  status_ = text;
  emit changed();
}

void StartPhase::begin()
{
  visible_ = true;
  cancelled_ = false;
  completed_ = false;
  cancelVisible_ = false;
  progress_ = 0;
  setStatus(tr("Situação Atual: Procedimentos iniciais"));
  tryLock();
}

void StartPhase::tryLock()
{
  if (lock_.tryAcquire()) {
    poll_.stop();
    locked();
    return;
  }
  // Set only when it differs, so each failed poll does not emit changed again.
  if (status_ != tr(kWaiting))
    setStatus(tr(kWaiting));
  if (!poll_.isActive())
    poll_.start();
}

void StartPhase::locked()
{
  cancelVisible_ = true;
  progressTimer_.start();
  emit changed();
  log_(QStringLiteral("Verificando versão de arquivos dll."));
  if (refresh_) {
    refreshing_ = true;
    QString error;
    bool ok = false;
    try {
      ok = refresh_([this](const QString& text) { setStatus(text); }, &error);
    } catch (const std::exception&) {
      refreshing_ = false;
      progressTimer_.stop();
      log_(QStringLiteral("** Erro iniciando o acompanhamento da conexão."));
      lock_.release();
      visible_ = false;
      emit changed();
      emit failed();
      return;
    }
    refreshing_ = false;
    if (!ok) {
      log_(QStringLiteral("Erro atualizando arquivos dll! ") + error);
      setStatus(error);
    }
  }
  progressTimer_.stop();
  // Stays false when cancel() arrived during the refresh. The finished signal still carries the
  // cancelled flag.
  completed_ = !cancelled_;
  emit finished(cancelled_);
}

void StartPhase::cancel()
{
  if (!visible_ || cancelled_)
    return;
  cancelled_ = true;
  log_(QStringLiteral("Consulta inicial cancelada pelo usuário."));
  if (refreshing_) {
    if (cancelRefresh_)
      cancelRefresh_();
    return;  // the refresh ends, then the run proper sees the mark
  }
  poll_.stop();
  progressTimer_.stop();
  emit finished(true);
}

void StartPhase::hide()
{
  visible_ = false;
  poll_.stop();
  progressTimer_.stop();
  emit changed();
}

}  // namespace update
