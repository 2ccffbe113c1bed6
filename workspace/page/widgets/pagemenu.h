// PageMenu: the page's pop-up menu (popLinks) - copy and select all, which
// the page tools carry out, and the link, appointment, annotation, client
// and related-lawsuit commands, which other windows carry out: the main
// window connects each of those and marks it available; until then it
// stays disabled.
#pragma once

#include <QObject>
#include <QSet>

class QAction;
class QMenu;

namespace workspace {

class PageTools;
struct PageMenuState;

class PageMenu : public QObject {
  Q_OBJECT

public:
  explicit PageMenu(PageTools& tools, QObject* parent = nullptr);
  ~PageMenu() override;

  QMenu* menu() const { return popLinks_; }
  void prepare(const PageMenuState& state);
  // The main window connected the action's command.
  void markAvailable(QAction* action) { available_.insert(action); }

  QAction* linkDerived;        // "Vincular processo derivado"
  QAction* showDerived;        // "Processo derivado"
  QAction* unlinkDerived;      // "Desvincular processo derivado"
  QAction* linkOriginating;    // "Vincular processo originário"
  QAction* showOriginating;    // "Processo originário"
  QAction* unlinkOriginating;  // "Desvincular processo originário"
  QAction* addAppointment;     // "Incluir compromisso"
  QAction* notes;              // "Anotações"
  QAction* associateClient;    // "Associar cliente"
  QAction* registerRelated;    // "Cadastrar processos relacionados"

private:
  void show(QAction* action, bool visible, bool enabled);

  PageTools& tools_;
  QMenu* popLinks_;
  QSet<QAction*> available_;
};

}  // namespace workspace
