// AnnotationEdit: one use of the annotation editor on a lawsuit. open()
// finds the lawsuit and takes its record lock, which is held until the
// object goes, so no other workstation changes the lawsuit meanwhile;
// commit() writes the editor's text when it differs from what was shown.
#pragma once

#include "storage/lawsuitid.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace workspace {

class AnnotationEdit {
  Q_DECLARE_TR_FUNCTIONS(AnnotationEdit)

public:
  enum class Open {
    Ready,
    NotFound,  // the lawsuit is not in the table: nothing to edit
    Locked,    // another user holds the lawsuit
  };

  AnnotationEdit(storage::TmodDados& dados, storage::LawsuitId lawsuit) : d_(dados), lawsuit_(std::move(lawsuit)) {}
  ~AnnotationEdit();
  AnnotationEdit(const AnnotationEdit&) = delete;
  AnnotationEdit& operator=(const AnnotationEdit&) = delete;

  Open open();
  // The annotation as the editor shows it (after open()).
  const QString& editorText() const { return shown_; }
  // Writes the editor's text under the memo header when its one-line form
  // differs from the shown one, logging the old text when it had any. True
  // when written; throws what the engine throws.
  bool commit(const QString& editorText);

  static QString lockedMessage();

  // The whole use: open, `edit` shows the text (the editor's answer, or
  // nullopt when cancelled), commit, release. A lawsuit another user holds
  // gets the message and nothing else; one that is gone, nothing at all.
  // True when the annotation was written.
  using Editor = std::function<std::optional<QString>(const QString& text)>;
  static bool run(storage::TmodDados& dados, const storage::LawsuitId& lawsuit, core::Prompt& prompt,
                  const Editor& edit);

private:
  storage::TmodDados& d_;
  storage::LawsuitId lawsuit_;
  QString shown_;
  bool locked_ = false;
};

}  // namespace workspace
