// TfrmFase: the lawsuit's phase ("Fase do Processo") - a list of the phases
// with an empty first entry, opened on the lawsuit's phase.
#pragma once

#include <QDialog>

#include <optional>

class QListWidget;

namespace workspace {

class TfrmFase : public QDialog {
  Q_OBJECT

public:
  explicit TfrmFase(const QString& current, QWidget* parent = nullptr);

  // The selected entry's text; empty when nothing or the empty entry is.
  QString chosen() const;

  // Shows the dialog modally: the chosen text on "OK", nullopt on
  // "Cancelar".
  static std::optional<QString> ask(const QString& current, QWidget* parent = nullptr);

private:
  QListWidget* list_;
};

}  // namespace workspace
