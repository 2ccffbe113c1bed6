/*
 * Asks the suggestion service for another query type for a stored number, and shows the quick
 * dialog in change mode so the user can pick one. The result is the dialog's key, or nullopt when
 * there are no usable answers, the dialog is cancelled or no key was formed.
 */
#include "workspace/registration/querytypechange.h"

#include "workspace/registration/quickregistration.h"

#include "core/prompt.h"

namespace workspace {

namespace {
const char* const kAttention = QT_TRANSLATE_NOOP("QueryTypeChange", "Atenção");
const char* const kNothing = QT_TRANSLATE_NOOP("QueryTypeChange", "Não foi possível oferecer uma sugestão nesse momento.");
}  // namespace

std::optional<QString> QueryTypeChange::ask(const QString& folder, const QString& courtShortName,
                                            const QString& storedNumber)
{
  reg_.prepareNew();
  // Zero answers, or answers that were all of the excluded type and so left no type, both count as
  // nothing offered.
  if (reg_.query(storedNumber.trimmed(), courtShortName) == 0 || reg_.types().items.isEmpty()) {
    prompt_.information(tr(kAttention), tr(kNothing));
    return std::nullopt;
  }
  // Must follow query(): change mode keeps the answers and only locks the folder and number and
  // hides the court.
  reg_.prepareTypeChange();
  reg_.selectFolder(folder);
  // A missing modal counts as a cancel.
  if (!modal_ || modal_(reg_) != QuickRegistration::kResultOk)
    return std::nullopt;
  const QString key = reg_.key();
  if (key.isEmpty())
    return std::nullopt;
  return key;
}

}  // namespace workspace
