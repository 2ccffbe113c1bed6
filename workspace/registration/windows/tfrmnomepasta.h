// TfrmNomePasta: the folder name dialog of "Nova Pasta" and "Renomear
// Pasta" - label "Nome da Pasta", the name box edtNome, "Ok" and "Retorna".
// "Ok" keeps the dialog open while the name is empty once trimmed
// (FolderCommands::acceptName); the name is given back as typed.
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace core {
class Prompt;
}

namespace workspace {

class TfrmNomePasta : public QDialog {
  Q_OBJECT

public:
  // Messages go through `prompt`.
  TfrmNomePasta(core::Prompt& prompt, QWidget* parent = nullptr);

  void prepare(const QString& caption, const QString& name);
  QString name() const;
  QLineEdit* edtNome() const { return edtNome_; }
  QPushButton* btnOk() const { return btnOk_; }
  QPushButton* btnRetorna() const { return btnRetorna_; }

  // The dialog shown modally over `parent` (centred on it): the name typed
  // on "Ok", nothing on "Retorna". Fits FolderCommands::AskFolderName.
  static std::optional<QString> ask(core::Prompt& prompt, QWidget* parent, const QString& caption,
                                    const QString& name);

private:
  void createWidgets();
  void okClicked();

  core::Prompt& prompt_;
  QLineEdit* edtNome_ = nullptr;
  QPushButton* btnOk_ = nullptr;
  QPushButton* btnRetorna_ = nullptr;
};

}  // namespace workspace
