// RelatedRegistration: "Cadastrar processos relacionados" - registers, in
// the lawsuit's own folder, the related lawsuits its last court query
// reported (the "_Chave_n" lines of its OUTROS memo). Each related key is
// taken apart by OutrosMemo::relatedKey; keys naming no known court, or the
// number "-1", are passed over. A related lawsuit the folder already holds
// is passed over silently; a new one is registered and gets its node
// (picture "never queried") under its own court group.
#pragma once

#include "storage/lawsuitid.h"

#include <QCoreApplication>
#include <QStringList>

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

class RelatedRegistration {
  Q_DECLARE_TR_FUNCTIONS(RelatedRegistration)
public:
  // `refreshPage` shows the selected node's page again (the tree's
  // selection handler run by the program); it may be empty.
  RelatedRegistration(storage::TmodDados& dados, LawsuitTreeController& tree, const catalogue::CourtNames& courts,
                      core::Prompt& prompt, std::function<void()> refreshPage);

  // popCadProcRelacionadosClick for `lawsuit`; the number of lawsuits
  // registered. Nothing is registered when the lawsuit is gone or its
  // OUTROS memo does not carry its own header.
  int registerRelated(const storage::LawsuitId& lawsuit);
  // The same for the tree's current lawsuit (nothing when the current node
  // is not a lawsuit).
  int registerRelatedOfCurrent();

private:
  bool seek(const storage::LawsuitId& id);
  // Counts each lawsuit registered into `registered` as it goes.
  void registerLines(const storage::LawsuitId& own, const QStringList& lines, int& registered);

  storage::TmodDados& d_;
  LawsuitTreeController& tree_;
  const catalogue::CourtNames& courts_;
  core::Prompt& prompt_;
  std::function<void()> refreshPage_;
};

}  // namespace workspace
