// TfrmPropriedades ("Propriedades do Pleitor"): the summary of the
// database that DatabaseOverview builds, written into a read-only rich text
// control when the window is first shown. "Imprime" asks first, then prints
// the text to the program's printer; "Copia" (enabled while text is
// selected) copies the selection; "Retorna" closes. The status bar shows
// the hint of the control under the mouse.
#pragma once

#include "workspace/related/databaseoverview.h"

#include <QDialog>

#include <vector>

class QPrinter;
class QPushButton;
class QStatusBar;
class QTextEdit;

namespace catalogue {
class CourtNames;
}

namespace core {
class Prompt;
}

namespace storage {
class TmodDados;
}

namespace workspace {

class TfrmPropriedades : public QDialog {
  Q_OBJECT

public:
  // `printer` is where "Imprime" prints (the program's configured printer);
  // it must outlive the window.
  TfrmPropriedades(storage::TmodDados& dados, const catalogue::CourtNames& courts, core::Prompt& prompt,
                   QPrinter& printer, QWidget* parent = nullptr);

  // Shows the window modally over `parent`.
  static void showModal(storage::TmodDados& dados, const catalogue::CourtNames& courts, core::Prompt& prompt,
                        QPrinter& printer, QWidget* parent);

  // Prints the text, titled "Propriedades do Pleitor".
  void print(QPrinter& printer);

protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void createWidgets();
  void fill();
  void render(const std::vector<DatabaseOverview::Line>& lines);
  void askAndPrint();  // "Imprime"

  storage::TmodDados& dados_;
  const catalogue::CourtNames& courts_;
  core::Prompt& prompt_;
  QPrinter& printer_;
  bool filled_ = false;

  QTextEdit* richEdit1_ = nullptr;
  QPushButton* btnImprime_ = nullptr;
  QPushButton* btnCopia_ = nullptr;
  QStatusBar* stbStatus_ = nullptr;
};

}  // namespace workspace
