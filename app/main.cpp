// The Pleitor program.
#include "app/qttranslations.h"
#include "app/principal.h"
#include "app/windows/pleitorprogram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  app::installQtTranslations(application);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();

  app::PleitorProgram::Options options;
  options.environment.programDir = QCoreApplication::applicationDirPath();
  options.arguments = arguments;
  app::PleitorProgram program(std::move(options));
  if (const std::optional<int> exitCode = program.start())
    return *exitCode;
  const int status = QApplication::exec();
  // An unattended run that left the data failing the check ends with 1.
  return status != 0 ? status : (program.principal() ? program.principal()->exitCode() : 0);
}
