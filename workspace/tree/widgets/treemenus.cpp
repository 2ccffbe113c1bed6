/*
 * Builds the tree's four pop-up menus and their actions. Each action gets an object name and
 * starts disabled unless the caller passes enabled. menuFor picks a menu by node level. prepare
 * applies a TreeMenuState's visibility, captions and check state to the actions whose look depends
 * on the node, so the caller runs it before each popup. The menus have no QObject parent, so the
 * destructor deletes them, and with them the actions they own.
 */
#include "workspace/tree/widgets/treemenus.h"

#include "workspace/tree/treemenustate.h"

#include <QAction>
#include <QMenu>

namespace workspace {

namespace {

// Adds a named action to the menu, disabled by default. As a result only properties, markAllSeen,
// markNotSeen and suspend start enabled; the rest wait for a caller to enable them.
QAction* item(QMenu* menu, const QString& name, const QString& caption, bool enabled = false)
{
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setEnabled(enabled);
  return a;
}

}  // namespace

TreeMenus::TreeMenus(QObject* parent) : QObject(parent)
{
  // Created without a parent; the destructor below is their only owner.
  popmPastas = new QMenu;
  popmPastas->setObjectName(QStringLiteral("popmPastas"));
  popmPasta = new QMenu;
  popmPasta->setObjectName(QStringLiteral("popmPasta"));
  popmTrib = new QMenu;
  popmTrib->setObjectName(QStringLiteral("popmTrib"));
  popmProc = new QMenu;
  popmProc->setObjectName(QStringLiteral("popmProc"));

  newFolder = item(popmPastas, QStringLiteral("popNovaPasta"), tr("Nova pasta"));
  properties = item(popmPastas, QStringLiteral("popPropriedades"), tr("Propriedades"), true);

  newLawsuitInFolder = item(popmPasta, QStringLiteral("popNovoProcessoPasta"), tr("Novo processo"));
  deleteFolder = item(popmPasta, QStringLiteral("popExcluirPasta"), tr("Excluir pasta"));
  renameFolder = item(popmPasta, QStringLiteral("popRenomearPasta"), tr("Renomear pasta"));
  markAllSeen = item(popmPasta, QStringLiteral("popMarcarTodosVisto"), tr("Marcar todos como visto"), true);

  newLawsuitInCourt = item(popmTrib, QStringLiteral("popNovoProcessoTrib"), tr("Novo Processo"));

  newLawsuit = item(popmProc, QStringLiteral("popNovoProcesso"), tr("Novo processo"));
  editLawsuit = item(popmProc, QStringLiteral("popAlterar"), tr("Alterar"));
  deleteLawsuit = item(popmProc, QStringLiteral("popExcluir"), tr("Excluir"));
  moveLawsuit = item(popmProc, QStringLiteral("popMover"), tr("Mover"));
  selectExpress = item(popmProc, QStringLiteral("popSelecionar"), tr("Selecionar"));
  // Checkable so that prepare can set its check mark from the state.
  selectExpress->setCheckable(true);
  markNotSeen = item(popmProc, QStringLiteral("popMarcarNaoVisto"), tr("Marcar como não visto"), true);
  documents = item(popmProc, QStringLiteral("popDocumentos"), tr("Documentos associados"));
  suspend = item(popmProc, QStringLiteral("popSuspender"), tr("Suspender Consultas"), true);
  forcePush = item(popmProc, QStringLiteral("popForcaPush"), tr("Força recadastro Push"));
  associateClient = item(popmProc, QStringLiteral("popAssociarCliente"), tr("Associar Cliente"));
}

TreeMenus::~TreeMenus()
{
  delete popmPastas;
  delete popmPasta;
  delete popmTrib;
  delete popmProc;
}

// Levels 0, 1 and 2 give the root, folder and court menus. Any other value, 3 or deeper or
// negative, gives the lawsuit menu: level 3 returns popmProc.
QMenu* TreeMenus::menuFor(int level) const
{
  switch (level) {
  case 0: return popmPastas;
  case 1: return popmPasta;
  case 2: return popmTrib;
  default: return popmProc;
  }
}

// Touches only six actions and never their enabled state. The caller enables what it needs
// separately, as openMenu does for selectExpress.
void TreeMenus::prepare(const TreeMenuState& s)
{
  markAllSeen->setVisible(s.markAllSeenVisible);
  markNotSeen->setVisible(s.markNotSeenVisible);
  markNotSeen->setText(s.markNotSeenCaption);
  moveLawsuit->setText(s.moveCaption);
  selectExpress->setText(s.selectCaption);
  selectExpress->setChecked(s.selectChecked);
  forcePush->setVisible(s.forcePushVisible);
  suspend->setText(s.suspendCaption);
  suspend->setStatusTip(s.suspendHint);
}

}  // namespace workspace
