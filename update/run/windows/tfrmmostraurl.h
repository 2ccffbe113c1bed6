// TfrmMostraUrl: a notice page of the program folder shown at the end of a
// plug-in run in test mode ("avisoPlx.html"), as plain HTML: no scripts, no
// links followed.
#pragma once

#include <QDialog>

namespace update {

class TfrmMostraUrl : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMostraUrl(const QString& file, QWidget* parent = nullptr);
  static void showModal(const QString& file, QWidget* parent);
};

}  // namespace update
