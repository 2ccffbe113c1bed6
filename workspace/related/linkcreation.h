// LinkCreation (CriaLink): links the lawsuit whose page was shown (the
// source) to the lawsuit the user chose in the tree, as its originating
// lawsuit (mode 1) or as its derived lawsuit (mode 2).
//
// The pair is written in two halves, the source's row first; a failing
// second half takes the first back, so no half pair is left. A link that
// would close a loop - the chosen lawsuit is already up the source's chain
// in the direction of the new link, or is the source itself - is refused
// before anything is written.
#pragma once

#include "storage/lawsuitid.h"

#include <QCoreApplication>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace workspace {

class LinkCreation {
  Q_DECLARE_TR_FUNCTIONS(LinkCreation)

public:
  enum class Mode {
    None = 0,
    Originating = 1,  // the chosen lawsuit becomes the source's originating lawsuit
    Derived = 2,      // the chosen lawsuit becomes the source's derived lawsuit
  };

  LinkCreation(storage::TmodDados& dados, core::Prompt& prompt) : d_(dados), prompt_(prompt) {}

  // True when both rows were written; otherwise the user was told why and
  // nothing was left behind.
  bool criaLink(Mode mode, const storage::LawsuitId& source, const storage::LawsuitId& chosen);

private:
  storage::TmodDados& d_;
  core::Prompt& prompt_;
};

}  // namespace workspace
