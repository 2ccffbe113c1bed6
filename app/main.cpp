// The Pleitor program.
#include "app/qttranslations.h"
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
  return QApplication::exec();
}
