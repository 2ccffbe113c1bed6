// TfrmLinks: the small window that stays on top while the user chooses, in
// the lawsuit tree, the other lawsuit of a link ("Associação entre
// processos"). It shows the source lawsuit's number in the field of its
// role and a framed empty field for the lawsuit to be chosen; "Cancela"
// or closing it ends the choice (closed()).
#pragma once

#include "workspace/related/linkcreation.h"

#include <QWidget>

class QLineEdit;

namespace workspace {

class TfrmLinks : public QWidget {
  Q_OBJECT

public:
  explicit TfrmLinks(QWidget* parent);

  // Shows the window at `topLeft` (global) for a link of `mode` from the
  // lawsuit `sourceNumber`.
  void start(LinkCreation::Mode mode, const QString& sourceNumber, const QPoint& topLeft);
  LinkCreation::Mode mode() const { return mode_; }

signals:
  void closed();

protected:
  void hideEvent(QHideEvent* event) override;

private:
  QLineEdit* originating_;
  QLineEdit* derived_;
  LinkCreation::Mode mode_ = LinkCreation::Mode::None;
};

}  // namespace workspace
