// Who is on the other end of a local TCP connection.
//
// The robot link accepts connections only from the robot process this
// program started. For a connection accepted on the loop-back interface the
// kernel knows both ends; this file asks it through /proc:
//   1. the accepted socket's own and peer addresses (getsockname/getpeername);
//   2. the peer's socket: the line of /proc/net/tcp (or tcp6) whose local
//      address is our peer address and whose remote address is our own; its
//      inode number names the socket;
//   3. the processes holding that socket: /proc/<pid>/fd/* links that read
//      "socket:[inode]" (only processes of this user can be read, which is
//      what we need);
//   4. ancestry: the parent chain of /proc/<pid>/stat.
//
// Linux only; elsewhere every call reports "unknown" and the caller refuses
// the connection.
#pragma once

#include <QList>
#include <QString>

namespace platform {

// The ids of the processes that hold the other end of the connected TCP
// socket `socketDescriptor` (a socket of this process whose peer is on this
// machine). Empty when the peer cannot be found; `error` then tells why.
QList<qint64> peerProcessIds(qintptr socketDescriptor, QString* error = nullptr);

// True when `pid` is `ancestor` itself or one of its descendants (the parent
// chain of `pid` reaches `ancestor`).
bool isSameOrDescendant(qint64 pid, qint64 ancestor);

// The parent of a process, or -1 when it cannot be read.
qint64 parentProcessId(qint64 pid);

}  // namespace platform
