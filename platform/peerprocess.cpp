// Linux implementation of the peer-process lookup through /proc.
#include "platform/peerprocess.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>

namespace platform {

namespace {

constexpr int kMaxAncestry = 256;  // parent chains are never that long

// An address as /proc/net/tcp* prints it: the raw 32-bit words of the
// address in this machine's byte order, and the port in host order.
struct ProcAddress {
  std::array<quint32, 4> words{};  // IPv4 uses words[0] only
  int wordCount = 0;
  quint16 port = 0;

  bool operator==(const ProcAddress& other) const
  {
    return wordCount == other.wordCount && port == other.port && words == other.words;
  }
};

std::optional<ProcAddress> fromSockaddr(const sockaddr_storage& ss)
{
  ProcAddress a;
  if (ss.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&ss);
    std::memcpy(&a.words[0], &in->sin_addr, 4);
    a.wordCount = 1;
    a.port = ntohs(in->sin_port);
    return a;
  }
  if (ss.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&ss);
    std::memcpy(a.words.data(), &in6->sin6_addr, 16);
    a.wordCount = 4;
    a.port = ntohs(in6->sin6_port);
    return a;
  }
  return std::nullopt;
}

// "0100007F:1F90" (IPv4) or 32 hex digits + ":" + port (IPv6).
std::optional<ProcAddress> parseProcAddress(const QByteArray& text, int wordCount)
{
  const int colon = text.indexOf(':');
  if (colon != wordCount * 8)
    return std::nullopt;
  ProcAddress a;
  a.wordCount = wordCount;
  bool ok = false;
  for (int i = 0; i < wordCount; ++i) {
    a.words[i] = text.mid(i * 8, 8).toUInt(&ok, 16);
    if (!ok)
      return std::nullopt;
  }
  a.port = static_cast<quint16>(text.mid(colon + 1).toUInt(&ok, 16));
  if (!ok)
    return std::nullopt;
  return a;
}

// The inode of the socket whose local end is `local` and remote end `remote`,
// from one of the /proc/net tables; 0 when absent.
quint64 socketInode(const QString& table, const ProcAddress& local, const ProcAddress& remote)
{
  QFile f(table);
  if (!f.open(QIODevice::ReadOnly))
    return 0;
  f.readLine();  // column titles
  while (!f.atEnd()) {
    const QList<QByteArray> fields = f.readLine().simplified().split(' ');
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
    if (fields.size() < 10)
      continue;
    const auto l = parseProcAddress(fields[1], local.wordCount);
    const auto r = parseProcAddress(fields[2], local.wordCount);
    if (l && r && *l == local && *r == remote)
      return fields[9].toULongLong();
  }
  return 0;
}

QByteArray readLink(const QByteArray& path)
{
  char buffer[128];
  const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
  return n > 0 ? QByteArray(buffer, static_cast<int>(n)) : QByteArray();
}

bool processHolds(qint64 pid, const QByteArray& wanted)
{
  const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd/";
  DIR* dir = ::opendir(folder.constData());
  if (!dir)
    return false;  // gone, or another user's
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.')
      continue;
    if (readLink(folder + e->d_name) == wanted) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

QList<qint64> processesHolding(quint64 inode)
{
  const QByteArray wanted = "socket:[" + QByteArray::number(inode) + "]";
  QList<qint64> pids;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    const qint64 pid = entry.toLongLong(&numeric);
    if (numeric && processHolds(pid, wanted))
      pids.append(pid);
  }
  return pids;
}

}  // namespace

QList<qint64> peerProcessIds(qintptr socketDescriptor, QString* error)
{
  const auto fail = [error](const QString& why) {
    if (error)
      *error = why;
    return QList<qint64>();
  };
  sockaddr_storage own{};
  sockaddr_storage peer{};
  socklen_t ownLength = sizeof own;
  socklen_t peerLength = sizeof peer;
  if (::getsockname(static_cast<int>(socketDescriptor), reinterpret_cast<sockaddr*>(&own), &ownLength) != 0 ||
      ::getpeername(static_cast<int>(socketDescriptor), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  const auto ownAddress = fromSockaddr(own);
  const auto peerAddress = fromSockaddr(peer);
  if (!ownAddress || !peerAddress || ownAddress->wordCount != peerAddress->wordCount)
    return fail(QStringLiteral("not a TCP/IP socket"));
  const QString table = ownAddress->wordCount == 1 ? QStringLiteral("/proc/net/tcp") : QStringLiteral("/proc/net/tcp6");
  // The peer's socket has our peer address as its local end.
  const quint64 inode = socketInode(table, *peerAddress, *ownAddress);
  if (inode == 0)
    return fail(QStringLiteral("peer socket not found in ") + table);
  QList<qint64> pids = processesHolding(inode);
  if (pids.isEmpty())
    return fail(QStringLiteral("no readable process holds socket %1").arg(inode));
  return pids;
}

qint64 parentProcessId(qint64 pid)
{
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray stat = f.readAll();
  // "pid (comm) state ppid ..."; comm may hold blanks and parentheses, so
  // read after the last ")".
  const int close = stat.lastIndexOf(')');
  if (close < 0)
    return -1;
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  if (fields.size() < 2)
    return -1;
  bool ok = false;
  const qint64 parent = fields[1].toLongLong(&ok);
  return ok ? parent : -1;
}

bool isSameOrDescendant(qint64 pid, qint64 ancestor)
{
  if (pid <= 0 || ancestor <= 0)
    return false;
  qint64 current = pid;
  for (int i = 0; i < kMaxAncestry && current > 0; ++i) {
    if (current == ancestor)
      return true;
    current = parentProcessId(current);
  }
  return false;
}

}  // namespace platform
