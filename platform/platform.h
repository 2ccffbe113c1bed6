// The one place where the program meets the operating system: identity of
// user and machine, whole-path directory creation, file move, folder delete,
// and the lock files whose sharing rules several sessions rely on.
//
// Everything above this layer is portable Qt/C++; nothing else calls POSIX.
#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Login name of the user running the program (at most 24 characters kept,
// as the logs have always shown them).
QString userName();

// Host name of this machine.
QString machineName();

// Kernel release of this machine ("6.1.0-18-amd64"), what the logs call the
// system version.
QString systemVersion();

// Creates every missing level of a directory path. True when the directory
// exists afterwards; otherwise `error` (when given) gets the system's reason
// and the level that could not be made.
bool createPath(const QString& path, QString* error = nullptr);

// Moves (renames) a file; across file systems the file is copied and the
// source removed only after the copy is complete. An existing target is
// replaced. On failure `error` (when given) gets the system's reason.
bool moveFile(const QString& from, const QString& to, QString* error = nullptr);

// True while a process with this id runs on this machine.
bool processRunning(qint64 pid);

// Flushes a file, or a folder's entries, to the disk (before renames that
// commit work, so a power loss finds either the old or the new state).
// Failures are ignored.
void syncPath(const QString& path);

// True when the process at the other end of a connected local (Unix domain)
// socket runs as the same user as this one.
bool peerIsSameUser(qintptr localSocketDescriptor);

// Deletes a folder with everything below it, silently. True when the folder
// no longer exists afterwards (also when it did not exist).
bool removeFolder(const QString& path);

}  // namespace platform
