// MainTreeBuilder: the main window's lawsuit tree from the tables (the build
// part of RecarregaArvore): root "Processos", every PASTA record in the
// table's order, then every PROCESSO record in the table's order under its
// folder and court group, with its state picture and overlays. A lawsuit
// whose folder does not exist is left out; a court the catalogue does not
// name gets a group named by its number. The nodes keep the codes, so every
// lawsuit shown can be found again.
#pragma once

#include <QStringList>

namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace catalogue {
class CourtNames;
}
namespace workspace {

class ExpressList;
class TreeModel;
struct TreeNode;
struct LawsuitFlags;

class MainTreeBuilder {
public:
  static const QString kRootText;  // "Processos"

  MainTreeBuilder(storage::TmodDados& dados, const catalogue::CourtNames& courts) : d_(dados), courts_(courts) {}

  // Rebuilds `model`. Court group names created are appended to
  // `courtsInUse` (TribunaisEmUso) when not there yet; lawsuits in `express`
  // show picture 5. Does not sort.
  void build(TreeModel& model, QStringList& courtsInUse, const ExpressList* express = nullptr,
             storage::ProgressReporter* progress = nullptr);

  // Sets a lawsuit node's picture and overlays, and marks its court group
  // and folder when it is unseen.
  static void applyFlags(TreeModel& model, TreeNode* lawsuit, const LawsuitFlags& flags);

private:
  storage::TmodDados& d_;
  const catalogue::CourtNames& courts_;
};

}  // namespace workspace
