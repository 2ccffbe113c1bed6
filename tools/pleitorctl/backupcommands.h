// The backup commands of the admin program, on the same services as the
// program's backup window:
//
//   --dir PROGRAMDIR backup FILE         backs the data directory up into
//                                        FILE (".dvs" added when FILE has
//                                        no extension)
//   test FILE                            the backup test
//   --dir PROGRAMDIR restore FILE --yes  restores FILE over the data
//                                        directory; the restore is kept only
//                                        when the tables open afterwards
//
// Exit 0 only on success; 1 on failure; 2 for a usage error. Messages go to
// `err` (the test's verdict to `out`); questions are answered No, so a
// restore never waits on another session, and a full disk or a missing
// continuation volume fails the command.
#pragma once

#include "core/config.h"

#include <QStringList>
#include <QTextStream>

namespace pleitorctl {

bool isBackupCommand(const QStringList& args);
// `base` supplies what the configuration needs besides the program
// directory.
int runBackupCommand(const QStringList& args, QTextStream& out, QTextStream& err,
                     core::TConfig::Environment base = {});

}  // namespace pleitorctl
