/*
 * Runs the start-up gate in begin(). It claims the single-instance name, or else forwards this
 * run's request to the copy that holds it. It ends at once on a close request with no copy
 * running. Only the first copy builds the configuration and checks that its shared settings file
 * is writable. config() is only valid after Proceed.
 */
#include "app/launcher.h"

#include "core/prompt.h"

#include <QCoreApplication>

namespace app {

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("Launcher", "Pleitor");
const char* const kNotWritable = QT_TRANSLATE_NOOP(
    "Launcher", "Você não tem permissão para escrever na pasta de dados. Fale com o seu administrador de rede.");

}  // namespace

Launcher::Launcher(core::TConfig::Environment environment, QStringList arguments, core::Prompt& prompt,
                   QString instanceName)
    : environment_(std::move(environment)),
      arguments_(std::move(arguments)),
      prompt_(prompt),
      instance_(std::move(instanceName))
{
}

Launcher::~Launcher() = default;

Launcher::Outcome Launcher::begin()
{
  // The message is built before claiming, because a losing copy sends it to the first copy.
  const QString message = SingleInstance::messageFor(arguments_);
  if (!instance_.claim()) {
    // Another copy holds the name (or it cannot be had at all).
    return SingleInstance::send(instance_.name(), message) ? Outcome::SentToFirstCopy : Outcome::Failed;
  }
  // A close request that finds no first copy ends here, before any configuration is created.
  if (message == SingleInstance::closeMessage())
    return Outcome::NoFirstCopy;
  config_ = std::make_unique<core::TConfig>(environment_);
  if (!config_->checkWritable()) {
    prompt_.error(tr(kCaption), tr(kNotWritable));
    return Outcome::NotWritable;
  }
  return Outcome::Proceed;
}

}  // namespace app
