// GroupPage: the short page a folder or a court group shows when the user
// selects it in the tree, instead of an empty viewer: its name, and how many
// lawsuits it holds, how many are not seen yet, how many had an error in
// their last update and how many are suspended. The counts come from
// PROCESSO through its primary key (folder, then court), so a group of a few
// lawsuits costs a few records whatever the size of the table.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace storage {
class TmodDados;
}

namespace workspace {

class GroupPage {
  Q_DECLARE_TR_FUNCTIONS(GroupPage)
public:
  struct Counts {
    int lawsuits = 0;
    int unseen = 0;
    int errors = 0;
    int suspended = 0;
  };

  // The lawsuits of a folder (court 0: of every court) or of one court
  // group of it.
  static Counts count(storage::TmodDados& dados, int folder, int court);

  // The page: `title` is the group's name (a folder's, or a court's), and
  // `folder` the folder of a court group (empty for a folder's page).
  static QStringList build(const QString& title, const QString& folder, const Counts& counts);
};

}  // namespace workspace
