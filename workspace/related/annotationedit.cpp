/*
 * Takes a lawsuit's record lock, gives its annotation to an editor and writes the result back.
 * open() seeks by PRIMARYKEY, locks the record and turns the ANOTACAO memo into editor text.
 * commit() compares one-line forms and writes through a LawsuitEditScope. The destructor posts any
 * pending edit and unlocks, but only when open() took the lock. run() chains these steps and turns
 * failures into messages.
 */
#include "workspace/related/annotationedit.h"

#include "workspace/related/annotationtext.h"

#include "storage/fieldnames.h"
#include "storage/lawsuiteditscope.h"
#include "storage/memoheader.h"
#include "storage/tmoddados.h"

#include "xbase/error.h"

#include "core/error.h"
#include "core/prompt.h"

namespace workspace {

namespace {
const char* const kLocked =
    QT_TRANSLATE_NOOP("AnnotationEdit", "Este processo está sendo atualizado por outro usuário, tente mais tarde !");
}

QString AnnotationEdit::lockedMessage() { return tr(kLocked); }

AnnotationEdit::~AnnotationEdit()
{
  // If open() never took the lock, there is nothing to release.
  if (!locked_)
    return;
  // Failures here are logged, not thrown: an exception escaping a destructor would terminate the
  // program.
  try {
    storage::DataSet& p = d_.processo();
    if (p.isOpen()) {
      if (p.state() != xbase::Table::State::Browse)
        p.post();
      p.table().unlockRecord();
    }
  } catch (const std::exception& e) {
    d_.log(QStringLiteral("Falha ao liberar o processo ") + lawsuit_.key + QStringLiteral(": ") +
           QString::fromUtf8(e.what()));
  }
}

AnnotationEdit::Open AnnotationEdit::open()
{
  storage::DataSet& p = d_.processo();
  // KeepTag puts the previous tag back when open() returns, whatever the outcome.
  storage::DataSet::KeepTag keep(p);
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  // A missing lawsuit returns before any lock is taken, so locked_ stays false.
  if (!p.seek(lawsuit_.indexKey()))
    return Open::NotFound;
  try {
    p.table().lockRecord();
  } catch (const xbase::Error& e) {
    // Only a lock conflict becomes Open::Locked; any other engine error goes to the catch in
    // run().
    if (e.kind() != xbase::ErrorKind::Locked)
      throw;
    return Open::Locked;
  }
  // locked_ is set right after the lock, so the lock is released by the destructor even if reading
  // the memo throws.
  locked_ = true;
  shown_ = AnnotationText::forEditor(p.memo(storage::processo::Anotacao),
                                     storage::MemoHeader::line(storage::MemoKind::Anotacao, lawsuit_.indexKey()));
  return Open::Ready;
}

bool AnnotationEdit::commit(const QString& editorText)
{
  const QString oldLine = AnnotationText::oneLine(shown_);
  const QString newLine = AnnotationText::oneLine(editorText);
  // Because both sides pass through oneLine, line-break style alone never counts as a change:
  // "a\r\nb" shown and "a\nb" returned compare equal, and nothing is written.
  if (oldLine == newLine)
    return false;
  if (!oldLine.trimmed().isEmpty())
    d_.log(QStringLiteral("Anotação antes: ") + oldLine);
  storage::LawsuitEditScope edit(d_, lawsuit_.folder, lawsuit_.court, lawsuit_.key,
                                 QStringLiteral("Processo não encontrado: ") + lawsuit_.key);
  edit.record().setMemo(storage::processo::Anotacao,
                        AnnotationText::forMemo(editorText, storage::MemoHeader::line(storage::MemoKind::Anotacao,
                                                                                       edit.indexKey())));
  edit.post(QStringLiteral("Insere Anotação: ") + newLine);
  // After a write, the same text passed again returns false.
  shown_ = editorText;
  return true;
}

bool AnnotationEdit::run(storage::TmodDados& dados, const storage::LawsuitId& lawsuit, core::Prompt& prompt,
                         const Editor& edit)
{
  // The session lives until run() returns, so the lock is held through the editor and the commit,
  // and is also released after the catch path.
  AnnotationEdit session(dados, lawsuit);
  try {
    switch (session.open()) {
    case Open::NotFound:
      return false;
    case Open::Locked:
      prompt.information(QString(), lockedMessage());
      return false;
    case Open::Ready:
      break;
    }
    const std::optional<QString> text = edit(session.editorText());
    // nullopt from the editor means cancel: no write, and the result is false.
    return text && session.commit(*text);
  } catch (const std::exception& e) {
    dados.log(QStringLiteral("Falha ao gravar a anotação do processo ") + lawsuit.key + QStringLiteral(": ") +
              core::errorMessage(e));
    prompt.error(tr("Erro"), core::errorMessage(e));
    return false;
  }
}

}  // namespace workspace
