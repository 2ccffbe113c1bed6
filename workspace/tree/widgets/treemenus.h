// TreeMenus: the lawsuit tree's pop-up menus by node level - popmPastas
// (root), popmPasta (folder), popmTrib (court group) and popmProc
// (lawsuit). The workspace connects the commands it carries out itself;
// the registration, documents, client and push commands are connected by
// the main window, and stay disabled until then.
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace workspace {

struct TreeMenuState;

class TreeMenus : public QObject {
  Q_OBJECT

public:
  explicit TreeMenus(QObject* parent = nullptr);
  ~TreeMenus() override;

  // The menu for a node level (0 to 3).
  QMenu* menuFor(int level) const;
  void prepare(const TreeMenuState& state);

  QMenu* popmPastas;
  QMenu* popmPasta;
  QMenu* popmTrib;
  QMenu* popmProc;
  // popmPastas
  QAction* newFolder;
  QAction* properties;
  // popmPasta
  QAction* newLawsuitInFolder;
  QAction* deleteFolder;
  QAction* renameFolder;
  QAction* markAllSeen;
  // popmTrib
  QAction* newLawsuitInCourt;
  // popmProc
  QAction* newLawsuit;
  QAction* editLawsuit;
  QAction* deleteLawsuit;
  QAction* moveLawsuit;
  QAction* selectExpress;
  QAction* markNotSeen;
  QAction* documents;
  QAction* suspend;
  QAction* forcePush;
  QAction* associateClient;
};

}  // namespace workspace
