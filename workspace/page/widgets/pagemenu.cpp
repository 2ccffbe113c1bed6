/*
 * Builds the page's pop-up menu once. It reuses the page tools' copy and select-all actions and
 * adds ten commands that start disabled. Each time the menu is about to show, prepare sets every
 * item's visibility and enablement from a PageMenuState. A command can become enabled only after
 * markAvailable has put it in the available set, so an item whose command the main window never
 * connected stays greyed even when the state allows it.
 */
#include "workspace/page/widgets/pagemenu.h"

#include "workspace/page/pagemenustate.h"
#include "workspace/page/widgets/pagetools.h"

#include <QAction>
#include <QMenu>

namespace workspace {

namespace {

// Adds a captioned action under the given object name. It starts disabled until prepare decides
// otherwise.
QAction* item(QMenu* menu, const char* name, const QString& caption)
{
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  a->setEnabled(false);
  return a;
}

}  // namespace

PageMenu::PageMenu(PageTools& tools, QObject* parent) : QObject(parent), tools_(tools)
{
  // Created without a parent, so the destructor deletes it by hand.
  popLinks_ = new QMenu;
  popLinks_->setObjectName(QStringLiteral("popLinks"));
  popLinks_->addAction(tools.copyAction());
  popLinks_->addAction(tools.selectAllAction());
  popLinks_->addSeparator();
  linkDerived = item(popLinks_, "popVinculaDerivado", tr("Vincular processo derivado"));
  showDerived = item(popLinks_, "popDerivado", tr("Processo derivado"));
  unlinkDerived = item(popLinks_, "popDesvinculaDerivado", tr("Desvincular processo derivado"));
  linkOriginating = item(popLinks_, "popVinculaOriginario", tr("Vincular processo originário"));
  showOriginating = item(popLinks_, "popOriginario", tr("Processo originário"));
  unlinkOriginating = item(popLinks_, "popDesvinculaOriginario", tr("Desvincular processo originário"));
  popLinks_->addSeparator();
  addAppointment = item(popLinks_, "popIncluirCompromisso", tr("Incluir compromisso"));
  notes = item(popLinks_, "popAnotacoes", tr("Anotações"));
  associateClient = item(popLinks_, "popAssociarClientePagina", tr("Associar cliente"));
  registerRelated = item(popLinks_, "popCadastrarRelacionados", tr("Cadastrar processos relacionados"));
}

PageMenu::~PageMenu() { delete popLinks_; }

void PageMenu::show(QAction* action, bool visible, bool enabled)
{
  action->setVisible(visible);
  // Enabled needs all three: the item is visible, the state allows it and the action was marked
  // available. For example, an item that is visible and allowed but never marked shows greyed.
  action->setEnabled(visible && enabled && available_.contains(action));
}

void PageMenu::prepare(const PageMenuState& s)
{
  // The page tools' actions take their flags from the state directly, because they are never in
  // the available set.
  tools_.copyAction()->setVisible(s.lawsuitItemsVisible);
  tools_.copyAction()->setEnabled(s.copyEnabled);
  tools_.selectAllAction()->setVisible(s.lawsuitItemsVisible);
  tools_.copyAllAction()->setEnabled(s.lawsuitItemsVisible);
  show(linkDerived, s.lawsuitItemsVisible, s.linkDerivedEnabled);
  show(showDerived, s.lawsuitItemsVisible, s.derivedEnabled);
  show(unlinkDerived, s.lawsuitItemsVisible, s.derivedEnabled);
  show(linkOriginating, s.lawsuitItemsVisible, s.linkOriginatingEnabled);
  show(showOriginating, s.lawsuitItemsVisible, s.originatingEnabled);
  show(unlinkOriginating, s.lawsuitItemsVisible, s.originatingEnabled);
  show(addAppointment, s.lawsuitItemsVisible, true);
  show(notes, s.lawsuitItemsVisible, true);
  show(associateClient, s.lawsuitItemsVisible, true);
  // This item has its own visibility flag, independent of lawsuitItemsVisible.
  show(registerRelated, s.registerRelatedVisible, true);
}

}  // namespace workspace
