// A control's hint in the program's "short|long" form: the short part as the
// tool tip, the long part (or the whole text) for the status bar.
#pragma once

#include <QString>
#include <QWidget>

namespace update {

inline void setHint(QWidget* widget, const QString& hint)
{
  const int bar = hint.indexOf(u'|');
  widget->setToolTip(bar < 0 ? hint : hint.left(bar));
  widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace update
