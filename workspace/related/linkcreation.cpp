/*
 * Writes a link between two lawsuits as two rows through storage::LinkRecords. A link from a
 * lawsuit to itself, or one the chain check calls circular, is refused before any write. Then the
 * source's row and the chosen lawsuit's row are inserted in that order, and if the second insert
 * fails the first is removed. Every failure is shown through the Prompt and ends with false; a
 * failing second half, and a failing undo of the first, are also written to the data module's log.
 */
#include "workspace/related/linkcreation.h"

#include "storage/linkrecords.h"
#include "storage/tmoddados.h"

#include "core/error.h"
#include "core/prompt.h"

namespace workspace {

namespace {
const char* const kRefused = QT_TRANSLATE_NOOP("LinkCreation", "Operação não realizada");
const char* const kCircular = QT_TRANSLATE_NOOP("LinkCreation", "Este link geraria uma referência circular");
const char* const kAttention = QT_TRANSLATE_NOOP("LinkCreation", "Atenção");
const char* const kFirstHalfFailed = QT_TRANSLATE_NOOP("LinkCreation", "Falha ao criar a associação do processo. %1");
const char* const kSecondHalfFailed = QT_TRANSLATE_NOOP("LinkCreation", "Falha ao criar a associação do processo");
// The cut is made after the engine message is put into the text, so the fixed words and the
// message together are kept to 150 characters.
constexpr int kShownMessage = 150;  // characters of the first half's failure shown
}  // namespace

bool LinkCreation::criaLink(Mode mode, const storage::LawsuitId& source, const storage::LawsuitId& chosen)
{
  if (mode == Mode::None)
    return false;
  // Each row carries the role its owner plays. In Originating mode the source is derived from the
  // chosen lawsuit, so its row is 'F' and the chosen one's row is 'P'. Derived mode swaps the two
  // marks.
  const char sourceMark = mode == Mode::Originating ? 'F' : 'P';
  const char chosenMark = mode == Mode::Originating ? 'P' : 'F';
  storage::LinkRecords links(d_);

  // A lawsuit linked to itself, or to one its chain already reaches the
  // other way round, would make a loop.
  const bool self = source.folder == chosen.folder && source.court == chosen.court &&
                    source.key.trimmed().toUpper() == chosen.key.trimmed().toUpper();
  // Folder and court must match exactly, but keys are compared trimmed and upper-cased, so " 12a"
  // and "12A" are the same lawsuit and the chain walk is skipped.
  bool circular = self;
  if (!circular) {
    try {
      circular = links.chainReaches(source, chosenMark, chosen);
    } catch (const std::exception& e) {
      prompt_.error(tr(kAttention), tr(kFirstHalfFailed).arg(core::errorMessage(e)).left(kShownMessage));
      return false;
    }
  }
  if (circular) {
    prompt_.warning(tr(kRefused), tr(kCircular));
    return false;
  }

  // Nothing is written yet, so a failure here has nothing to undo.
  try {
    links.insertRow(source, sourceMark, chosen, QStringLiteral("[TfrmPrincipal.CriaLink] -  cria registro de ida"));
  } catch (const std::exception& e) {
    prompt_.error(tr(kAttention), tr(kFirstHalfFailed).arg(core::errorMessage(e)).left(kShownMessage));
    return false;
  }
  try {
    links.insertRow(chosen, chosenMark, source, QStringLiteral("[TfrmPrincipal.CriaLink] -  cria registro de volta"));
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Falha ao criar a associação do processo ") + chosen.key + QStringLiteral(": ") +
           core::errorMessage(e));
    // The first row is taken back by owner and mark. If that also fails, only the log shows it,
    // and the user sees the same message.
    try {
      links.removeRow(source, sourceMark);
    } catch (const std::exception& undo) {
      d_.log(QStringLiteral("Falha ao desfazer a associação do processo ") + source.key + QStringLiteral(": ") +
             core::errorMessage(undo));
    }
    prompt_.error(tr(kAttention), tr(kSecondHalfFailed));
    return false;
  }
  return true;
}

}  // namespace workspace
