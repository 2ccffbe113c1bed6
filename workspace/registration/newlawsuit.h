// NewLawsuit: the "Novo processo" command of the main window, of the tree's
// menus and of Ins on a lawsuit. The quick registration dialog comes first,
// preset from the tree's current node; its "Avançado" leads to the advanced
// window, which registers by itself. On the quick dialog's OK the lawsuit
// is registered here under the dialog's court, folder and key, gets its
// node (picture "never queried") and the user is told.
//
// Preset by the current node's level: 0 nothing; 1 folder = the node;
// 2 folder = parent, court = the node; 3 folder = grandparent, court =
// parent, type = the lawsuit key's text before its first ".".
//
// A catalogue replaced since it was last read (the configuration's flag,
// set by the system-file refresh) is read again first: the flag is
// cleared, the program's catalogue and the advanced window's copy are
// reloaded and the tree is rebuilt.
//
// Headless: both windows come in as functions, so tests script their
// results; messages go through the Prompt.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace core {
class Prompt;
}
namespace storage {
class TmodDados;
}

namespace catalogue {
class CourtNames;
}
namespace workspace {

class LawsuitTreeController;
class QuickRegistration;
struct TreeNode;

class NewLawsuit {
  Q_DECLARE_TR_FUNCTIONS(NewLawsuit)
public:
  // What the current node presets.
  struct Preset {
    QString folder;
    QString court;  // full name (court group text)
    QString type;   // query type of the lawsuit the node is
  };

  struct Windows {
    // Shows the quick dialog modally over the prepared registration; its
    // result (QuickRegistration::kResultOk, kResultCancel, kResultAdvanced).
    std::function<int(QuickRegistration&)> quick;
    // Prepares the advanced window for (folder, court full name, type),
    // with the number typed in the dialog (may be empty), and shows it
    // modally; -1 when it could not be prepared.
    std::function<int(const QString& folder, const QString& court, const QString& type, const QString& number)>
        advanced;
    // Reads the court catalogue again (CarregaOrgaos) and the advanced
    // window's own copy; may be empty.
    std::function<void()> reloadCatalogue;
  };

  NewLawsuit(storage::TmodDados& dados, LawsuitTreeController& tree, const catalogue::CourtNames& courts,
             core::Prompt& prompt, QuickRegistration& quick, Windows windows);

  static Preset presetFrom(const TreeNode* node);

  // NovoProcessoClick for the tree's current node. The dialog's result:
  // 1 OK (registered only when the record took it), 2 cancelled, 4 the
  // advanced window was shown.
  int run();
  // The same preset from `node`.
  int runFrom(const TreeNode* node);

  // The key registered by the last run through the quick dialog; empty
  // when none was.
  const QString& registeredKey() const { return registered_; }

private:
  void reloadReplacedCatalogue();
  bool registerQuick();

  storage::TmodDados& d_;
  LawsuitTreeController& tree_;
  const catalogue::CourtNames& courts_;
  core::Prompt& prompt_;
  QuickRegistration& quick_;
  Windows windows_;
  QString registered_;
};

}  // namespace workspace
