#include "storage/admincommands.h"

#include "storage/integrityreport.h"
#include "storage/tabledefinitions.h"
#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace storage {

namespace {

const QString kCreateQuestion = QStringLiteral("Banco de dados não encontrado. Deseja criar um novo?");

// Shows the session's messages on the console; the only question answered
// Yes is the one `init` stands for.
class ConsolePrompt : public core::Prompt {
public:
  ConsolePrompt(QTextStream& err, bool createDatabase) : err_(err), create_(createDatabase) {}

  void information(const QString& caption, const QString& text) override { show(caption, text); }
  void warning(const QString& caption, const QString& text) override { show(caption, text); }
  void error(const QString& caption, const QString& text) override { show(caption, text); }
  bool askYesNo(const QString& caption, const QString& text) override
  {
    const bool yes = create_ && text == kCreateQuestion;
    show(caption, text + (yes ? QStringLiteral(" [Sim]") : QStringLiteral(" [Não]")));
    return yes;
  }
  Answer askYesNoCancel(const QString& caption, const QString& text) override
  {
    show(caption, text + QStringLiteral(" [Cancelar]"));
    return Answer::Cancel;
  }
  QString chooseFile(const QString&, const QString&, const QString&, bool) override { return {}; }

private:
  void show(const QString& caption, const QString& text)
  {
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    err_ << caption << ": " << flat << Qt::endl;
  }
  QTextStream& err_;
  bool create_;
};

int usage(QTextStream& err)
{
  err << "usage: pleitorctl --dir PROGRAMDIR init|check|reorganise" << Qt::endl;
  return 2;
}

int init(TmodDados& dados, core::TConfig& config, QTextStream& out, QTextStream& err)
{
  for (const TableSpec& spec : TableDefinitions::all()) {
    if (QFileInfo::exists(TableDefinitions::tablePath(config.dataDir(), spec.id))) {
      err << "A data directory already exists in " << QDir::toNativeSeparators(config.dataDir()) << Qt::endl;
      return 1;
    }
  }
  const TmodDados::OpenOutcome outcome = dados.openSession();
  const bool ok = outcome == TmodDados::OpenOutcome::Opened;
  dados.closeAll();
  if (ok)
    config.decrementRunCounter();
  if (ok)
    out << "Created " << QDir::toNativeSeparators(config.dataDir()) << Qt::endl;
  return ok ? 0 : 1;
}

int check(TmodDados& dados, QTextStream& out, QTextStream& err)
{
  const IntegrityReport report = dados.integrityCheck();
  if (!report.checked) {
    err << "Not checked: " << report.notCheckedReason << Qt::endl;
    return 1;
  }
  for (const QString& line : report.problems)
    out << line << Qt::endl;
  for (const QString& line : report.repairs)
    out << line << Qt::endl;
  return report.passed ? 0 : 1;
}

int reorganise(TmodDados& dados, core::TConfig& config, QTextStream& out)
{
  const bool wasClosed = config.lastRunClosed();
  bool reorganised = false;
  const TmodDados::OpenOutcome outcome = dados.reorganise(nullptr, &reorganised);
  dados.closeAll();
  if (outcome == TmodDados::OpenOutcome::Opened && wasClosed)
    config.decrementRunCounter();
  // Refused (another program uses the data): its message was the one said.
  if (outcome != TmodDados::OpenOutcome::Opened || !reorganised)
    return 1;
  out << "Reorganized " << QDir::toNativeSeparators(config.dataDir()) << Qt::endl;
  return 0;
}

}  // namespace

bool isSessionCommand(const QStringList& args)
{
  return args.size() == 3 && args.at(0) == QLatin1String("--dir") &&
         (args.at(2) == QLatin1String("init") || args.at(2) == QLatin1String("check") ||
          args.at(2) == QLatin1String("reorganise"));
}

int runSessionCommand(const QStringList& args, QTextStream& out, QTextStream& err, core::TConfig::Environment base)
{
  if (!isSessionCommand(args))
    return usage(err);
  QString programDir = QDir(args.at(1)).absolutePath();
  if (!QFileInfo(programDir).isDir()) {
    err << "No such folder: " << programDir << Qt::endl;
    return 1;
  }
  if (!programDir.endsWith(u'/'))
    programDir += u'/';
  base.programDir = programDir;
  if (!base.reportError)
    base.reportError = [&err](const QString& m) { err << m << Qt::endl; };
  const QString command = args.at(2);
  try {
    core::TConfig config(base);
    ConsolePrompt prompt(err, command == QLatin1String("init"));
    TmodDados dados(config, prompt);
    if (command == QLatin1String("init"))
      return init(dados, config, out, err);
    if (command == QLatin1String("check"))
      return check(dados, out, err);
    return reorganise(dados, config, out);
  } catch (const core::Error& e) {
    err << e.message();
    if (!e.detail().isEmpty())
      err << " (" << e.detail() << ")";
    err << Qt::endl;
  } catch (const std::exception& e) {
    err << e.what() << Qt::endl;
  }
  return 1;
}

}  // namespace storage
