// pleitorctl: administration commands beside the program (see dbfcommands.h;
// in the full build also the data-directory commands of storage/admincommands.h).
#include <iostream>
#include <string>
#include <vector>

#include "dbfcommands.h"

#ifdef PLEITORCTL_SESSION_COMMANDS
#include "storage/admincommands.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#endif
#ifdef PLEITORCTL_BACKUP_COMMANDS
#include "backupcommands.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef PLEITORCTL_SESSION_COMMANDS
  if (!args.empty() && (args[0] == "--dir" || args[0] == "test")) {
    QCoreApplication app(argc, argv);
    QStringList list;
    for (const std::string& a : args) list << QString::fromLocal8Bit(a.c_str());
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef PLEITORCTL_BACKUP_COMMANDS
    if (pleitorctl::isBackupCommand(list)) return pleitorctl::runBackupCommand(list, out, err);
#endif
    return storage::runSessionCommand(list, out, err);
  }
#endif
  if (args.empty() || args[0] != "dbf") {
    pleitorctl::DbfCommands::usage(std::cerr);
#ifdef PLEITORCTL_SESSION_COMMANDS
    std::cerr << "       pleitorctl --dir PROGRAMDIR init|check|reorganise\n";
#endif
#ifdef PLEITORCTL_BACKUP_COMMANDS
    std::cerr << "       pleitorctl --dir PROGRAMDIR backup FILE\n"
                 "       pleitorctl test FILE\n"
                 "       pleitorctl --dir PROGRAMDIR restore FILE --yes\n";
#endif
    return 2;
  }
  args.erase(args.begin());
  pleitorctl::DbfCommands commands(std::cout, std::cerr);
  return commands.run(args);
}
