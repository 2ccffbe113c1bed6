/*
 * Implements the admin program's backup, backup-test and restore commands as a console front end
 * to the backup services. runBackupCommand checks the argument shape, then builds a configuration
 * and a data module for the program directory and hands them to BackupService or RestoreService
 * through a shared BackupContext. The test command needs neither; it runs ArchiveTest on the disk
 * medium directly. ConsoleMessages stands in for the dialogs: it prints each message and gives the
 * negative answer to every question. Exceptions from the configuration, tables or services become
 * a message and exit code 1 through guarded().
 */
#include "backupcommands.h"

#include "backup/archivetest.h"
#include "backup/backupcommand.h"
#include "backup/backupservice.h"
#include "backup/diskmedium.h"
#include "backup/restoreservice.h"

#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace pleitorctl {

namespace {

// Messages on the console; every question answered No.
class ConsoleMessages : public core::Prompt {
public:
  ConsoleMessages(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}

  // Only information goes to out; warnings, errors and questions all go to err.
  void information(const QString&, const QString& text) override { out_ << flat(text) << Qt::endl; }
  void warning(const QString&, const QString& text) override { err_ << flat(text) << Qt::endl; }
  void error(const QString&, const QString& text) override { err_ << flat(text) << Qt::endl; }
  bool askYesNo(const QString&, const QString& text) override
  {
    // Prints the answer that is always taken.
    err_ << flat(text) << " [Não]" << Qt::endl;
    return false;
  }
  Answer askYesNoCancel(const QString&, const QString& text) override
  {
    err_ << flat(text) << " [Cancelar]" << Qt::endl;
    return Answer::Cancel;
  }
  // No file is ever chosen.
  QString chooseFile(const QString&, const QString&, const QString&, bool) override { return {}; }

private:
  // Multi-line texts become one console line: "a\r\nb" prints as "a b".
  static QString flat(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }
  QTextStream& out_;
  QTextStream& err_;
};

int usage(QTextStream& err)
{
  err << "usage: pleitorctl --dir PROGRAMDIR backup FILE" << Qt::endl
      << "       pleitorctl test FILE" << Qt::endl
      << "       pleitorctl --dir PROGRAMDIR restore FILE --yes" << Qt::endl;
  return 2;
}

QString archivePath(const QString& file)
{
  QString path = QFileInfo(file).absoluteFilePath();
  // Only a missing extension gets ".dvs": "copia" becomes "<cwd>/copia.dvs", while "copia.zip"
  // stays as it is.
  if (QFileInfo(path).suffix().isEmpty())
    path += QStringLiteral(".dvs");
  return path;
}

int backupInto(backup::BackupContext context, const QString& file, QTextStream& out)
{
  const QString path = archivePath(file);
  backup::BackupService service(context);
  if (!service.make(path, backup::BackupService::Mode::Interactive))
    return 1;
  out << "Backup " << QDir::toNativeSeparators(path) << Qt::endl;
  return 0;
}

int restoreFrom(backup::BackupContext context, const QString& file, QTextStream& out)
{
  core::TConfig& config = context.dados.config();
  // A null swap means the restore did not take place.
  std::unique_ptr<backup::RestoreSwap> swap = backup::RestoreService(context).restore(archivePath(file));
  if (!swap)
    return 1;
  // The command reopens the tables as the program does after a restore;
  // this process had no session, so the run counter is taken first.
  config.incrementRunCounter();
  // finishRestore decides whether the restored data is kept.
  const bool kept = backup::BackupCommand(context).finishRestore(std::move(swap));
  // The tables are closed before the counter goes back down, so it stays raised for as long as
  // they are open.
  context.dados.closeAll();
  config.decrementRunCounter();
  if (!kept)
    return 1;
  out << "Restored " << QDir::toNativeSeparators(config.dataDir()) << Qt::endl;
  return 0;
}

// Runs `command`; an exception ends it with exit code 1 and its message.
template <class Command>
int guarded(QTextStream& err, Command&& command)
{
  QString why;
  try {
    return command();
  } catch (const core::Error& e) {
    // Any detail follows the message in parentheses, as "message (detail)".
    why = e.detail().isEmpty() ? e.message() : e.message() + QStringLiteral(" (") + e.detail() + u')';
  } catch (const std::exception& e) {
    why = QString::fromLocal8Bit(e.what());
  }
  err << why << Qt::endl;
  return 1;
}

}  // namespace

bool isBackupCommand(const QStringList& args)
{
  // Only the shape is checked here; runBackupCommand checks the argument counts.
  if (!args.isEmpty() && args.at(0) == QLatin1String("test"))
    return true;
  return args.size() >= 3 && args.at(0) == QLatin1String("--dir") &&
         (args.at(2) == QLatin1String("backup") || args.at(2) == QLatin1String("restore"));
}

int runBackupCommand(const QStringList& args, QTextStream& out, QTextStream& err, core::TConfig::Environment base)
{
  ConsoleMessages messages(out, err);
  backup::DiskMedium disk;
  if (!args.isEmpty() && args.at(0) == QLatin1String("test")) {
    // Exactly "test FILE".
    if (args.size() != 2)
      return usage(err);
    backup::ArchiveTest test(messages, disk);
    if (!test.run(archivePath(args.at(1))))
      return 1;
    out << "files: " << test.files() << ", total: " << test.totalSize() << " bytes" << Qt::endl;
    return 0;
  }
  // "--dir D backup F" is four arguments and "--dir D restore F --yes" is five; a restore without
  // --yes is a usage error.
  const bool backupCommand = args.size() == 4 && args.at(2) == QLatin1String("backup");
  const bool restoreCommand =
      args.size() == 5 && args.at(2) == QLatin1String("restore") && args.at(4) == QLatin1String("--yes");
  if (!backupCommand && !restoreCommand)
    return usage(err);
  QString programDir = QDir(args.at(1)).absolutePath();
  if (!QFileInfo(programDir).isDir()) {
    err << "No such folder: " << programDir << Qt::endl;
    return 1;
  }
  // Stored with a trailing slash: "/opt/p" becomes "/opt/p/".
  base.programDir = programDir.endsWith(u'/') ? programDir : programDir + u'/';
  // A reporter supplied by the caller is kept; otherwise configuration errors go to err.
  if (!base.reportError)
    base.reportError = [&err](const QString& m) { err << m << Qt::endl; };
  return guarded(err, [&] {
    // Built inside guarded, so exceptions from opening the configuration or tables also end in
    // exit code 1.
    core::TConfig config(base);
    storage::TmodDados dados(config, messages);
    const backup::BackupContext context{dados, messages, disk};
    return backupCommand ? backupInto(context, args.at(3), out) : restoreFrom(context, args.at(3), out);
  });
}

}  // namespace pleitorctl
