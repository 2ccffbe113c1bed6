// POSIX implementation of the platform layer.
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int kMaxUserNameLength = 24;
}

QString userName()
{
  QString name;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
    name = QString::fromLocal8Bit(pw->pw_name);
  if (name.isEmpty())
    name = qEnvironmentVariable("USER");
  return name.left(kMaxUserNameLength);
}

QString machineName()
{
  return QSysInfo::machineHostName();
}

QString systemVersion()
{
  return QSysInfo::kernelVersion();
}

bool createPath(const QString& path, QString* error)
{
  if (path.isEmpty())
    return false;
  if (QDir().mkpath(path) && QFileInfo(path).isDir())
    return true;
  if (!error)
    return false;
  // Find the level that failed and ask the system why.
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  qsizetype at = 0;
  while (at >= 0) {
    at = absolute.indexOf(u'/', at + 1);
    const QString level = at < 0 ? absolute : absolute.left(at);
    const QFileInfo info(level);
    if (info.isDir())
      continue;
    if (info.exists()) {
      *error = QString::fromLocal8Bit(std::strerror(ENOTDIR)) + QStringLiteral(": ") + level;
      return false;
    }
    if (::mkdir(QFile::encodeName(level).constData(), 0777) != 0 && errno != EEXIST) {
      *error = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + level;
      return false;
    }
  }
  *error = QString::fromLocal8Bit(std::strerror(EIO)) + QStringLiteral(": ") + absolute;
  return false;
}

bool moveFile(const QString& from, const QString& to, QString* error)
{
  const QByteArray src = QFile::encodeName(from);
  const QByteArray dst = QFile::encodeName(to);
  if (::rename(src.constData(), dst.constData()) == 0)
    return true;
  if (errno != EXDEV) {
    if (error)
      *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Different file systems: copy beside the target, then swap it in, and only
  // then remove the source, so an interrupted move never loses the file.
  const QString temp = to + QStringLiteral(".moving");
  QFile::remove(temp);
  if (!QFile::copy(from, temp)) {
    if (error)
      *error = QStringLiteral("copy to %1 failed").arg(temp);
    QFile::remove(temp);
    return false;
  }
  if (::rename(QFile::encodeName(temp).constData(), dst.constData()) != 0) {
    if (error)
      *error = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temp);
    return false;
  }
  QFile::remove(from);
  return true;
}

bool removeFolder(const QString& path)
{
  QDir dir(path);
  if (!dir.exists())
    return true;
  dir.removeRecursively();
  return !QFileInfo::exists(path);
}

bool peerIsSameUser(qintptr localSocketDescriptor)
{
  struct ucred peer {};
  socklen_t length = sizeof peer;
  if (::getsockopt(int(localSocketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
    return false;
  return peer.uid == ::geteuid();
}

void syncPath(const QString& path)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

bool processRunning(qint64 pid)
{
  return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

}  // namespace platform
