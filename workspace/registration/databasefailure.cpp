/*
 * Shows a database failure as an error prompt, putting the exception's text (as core::errorMessage
 * gives it) into the translated message's %1.
 */
#include "workspace/registration/databasefailure.h"

#include "core/error.h"
#include "core/prompt.h"

#include <QCoreApplication>

namespace workspace {

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("DatabaseFailure", "Atenção");
const char* const kMessage = QT_TRANSLATE_NOOP("DatabaseFailure", "Falha no acesso ao banco de dados, MSG %1");

}  // namespace

void DatabaseFailure::show(core::Prompt& prompt, const std::exception& e)
{
  prompt.error(tr(kCaption), tr(kMessage).arg(core::errorMessage(e)));
}

}  // namespace workspace
