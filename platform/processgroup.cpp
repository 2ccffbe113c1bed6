// POSIX implementation of the child process group.
#include "platform/processgroup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kPollMsecs = 20;
constexpr int kKillWaitMsecs = 2000;
constexpr int kDestructorGraceMsecs = 1000;

// Process group and state of a process from /proc/<pid>/stat.
struct StatFields {
  char state = '?';
  qint64 group = -1;
};

StatFields readStat(const QString& pid)
{
  StatFields out;
  QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
  if (!f.open(QIODevice::ReadOnly))
    return out;
  const QByteArray stat = f.readAll();
  const int close = stat.lastIndexOf(')');
  if (close < 0)
    return out;
  // state ppid pgrp session ...
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  if (fields.size() < 3 || fields[0].isEmpty())
    return out;
  out.state = fields[0].at(0);
  out.group = fields[2].toLongLong();
  return out;
}

}  // namespace

ProcessGroup::ProcessGroup() = default;

ProcessGroup::~ProcessGroup()
{
  if (pid_ > 0 && isRunning())
    terminate(kDestructorGraceMsecs, Wait::Quiet);
  // Reap the child so QProcess does not find it still running.
  if (process_ && process_->state() != QProcess::NotRunning)
    process_->waitForFinished(kKillWaitMsecs);
}

bool ProcessGroup::start(const QString& program, const QStringList& arguments, const QString& workingDir,
                         QString* error)
{
  if (pid_ > 0 && isRunning()) {
    if (error)
      *error = QStringLiteral("previous process group %1 still running").arg(pid_);
    return false;
  }
  process_ = std::make_unique<QProcess>();
  process_->setProgram(program);
  process_->setArguments(arguments);
  process_->setWorkingDirectory(workingDir);
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(QProcess::nullDevice());
  // Runs in the child between fork and exec: only async-signal-safe calls.
  process_->setChildProcessModifier([] { ::setpgid(0, 0); });
  process_->start();
  if (!process_->waitForStarted(10000)) {
    if (error)
      *error = process_->errorString();
    pid_ = 0;
    process_.reset();
    return false;
  }
  pid_ = process_->processId();
  return true;
}

bool ProcessGroup::isRunning() const
{
  return pid_ > 0 && groupAlive(pid_);
}

std::optional<int> ProcessGroup::exitCode() const
{
  if (!process_ || process_->state() != QProcess::NotRunning || process_->exitStatus() != QProcess::NormalExit)
    return std::nullopt;
  return process_->exitCode();
}

bool ProcessGroup::waitForEnd(int msecs, Wait wait)
{
  if (pid_ <= 0)
    return true;
  QDeadlineTimer deadline(msecs);
  while (groupAlive(pid_)) {
    if (deadline.hasExpired())
      return false;
    if (wait == Wait::ProcessingEvents)
      QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMsecs);
    QThread::msleep(kPollMsecs);
  }
  // Let QProcess notice its child's end, so exitCode() can be read.
  if (process_ && process_->state() != QProcess::NotRunning)
    process_->waitForFinished(kKillWaitMsecs);
  return true;
}

bool ProcessGroup::terminate(int graceMsecs, Wait wait)
{
  if (pid_ <= 0 || !groupAlive(pid_))
    return waitForEnd(0, wait);
  ::kill(static_cast<pid_t>(-pid_), SIGTERM);
  if (waitForEnd(graceMsecs, wait))
    return true;
  ::kill(static_cast<pid_t>(-pid_), SIGKILL);
  return waitForEnd(kKillWaitMsecs, wait);
}

bool ProcessGroup::groupAlive(qint64 pgid)
{
  if (pgid <= 0)
    return false;
  // Cheap test first: no member at all.
  if (::kill(static_cast<pid_t>(-pgid), 0) != 0 && errno == ESRCH)
    return false;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    if (entry.isEmpty() || !entry.at(0).isDigit())
      continue;
    const StatFields s = readStat(entry);
    if (s.group == pgid && s.state != 'Z' && s.state != 'X')
      return true;
  }
  return false;
}

}  // namespace platform
