#include "core/windows/dialogprompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace core {

namespace {

// Every message is plain text: texts that carry a lawsuit's key, a title or
// what a court wrote never render as markup or links.
QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons)
{
  QMessageBox box(icon, caption, text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void DialogPrompt::information(const QString& caption, const QString& text)
{
  ask(parent_, QMessageBox::Information, caption, text, QMessageBox::Ok);
}

void DialogPrompt::warning(const QString& caption, const QString& text)
{
  ask(parent_, QMessageBox::Warning, caption, text, QMessageBox::Ok);
}

void DialogPrompt::error(const QString& caption, const QString& text)
{
  ask(parent_, QMessageBox::Critical, caption, text, QMessageBox::Ok);
}

bool DialogPrompt::askYesNo(const QString& caption, const QString& text)
{
  return ask(parent_, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool DialogPrompt::askOkCancel(const QString& caption, const QString& text)
{
  return ask(parent_, QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

Prompt::Answer DialogPrompt::askYesNoCancel(const QString& caption, const QString& text)
{
  switch (ask(parent_, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
  case QMessageBox::Yes:
    return Answer::Yes;
  case QMessageBox::No:
    return Answer::No;
  default:
    return Answer::Cancel;
  }
}

QString DialogPrompt::chooseFile(const QString& caption, const QString& startPath,
                                 const QString& filter, bool forSaving)
{
  return forSaving ? QFileDialog::getSaveFileName(parent_, caption, startPath, filter)
                   : QFileDialog::getOpenFileName(parent_, caption, startPath, filter);
}

std::optional<QString> DialogPrompt::askText(const QString& caption, const QString& label, const QString& initial)
{
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, caption, label, QLineEdit::Normal, initial, &ok);
  if (!ok)
    return std::nullopt;
  return text;
}

}  // namespace core
