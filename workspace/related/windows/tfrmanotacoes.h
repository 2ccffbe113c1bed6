// TfrmAnotacoes: the free-text editor of a lawsuit's annotation ("Anotações
// do processo") and, with another caption, of a clipping's text. Tabs are
// text, lines do not wrap; "Ok" gives the text back, "Cancela" nothing.
#pragma once

#include <QDialog>

#include <optional>

class QPlainTextEdit;

namespace workspace {

class TfrmAnotacoes : public QDialog {
  Q_OBJECT

public:
  explicit TfrmAnotacoes(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;

  // Modal use: the edited text, or nullopt when cancelled.
  static std::optional<QString> ask(const QString& caption, const QString& text, QWidget* parent);
  static QString annotationCaption();
  // The caption for a clipping's text: with the day of its last edit when
  // it was edited before.
  static QString publicationCaption(const QString& editedAt);

private:
  QPlainTextEdit* memo_;
};

}  // namespace workspace
