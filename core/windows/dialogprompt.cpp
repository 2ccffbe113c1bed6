#include "core/windows/dialogprompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace core {

void DialogPrompt::information(const QString& caption, const QString& text)
{
  QMessageBox::information(parent_, caption, text);
}

void DialogPrompt::warning(const QString& caption, const QString& text)
{
  QMessageBox::warning(parent_, caption, text);
}

void DialogPrompt::error(const QString& caption, const QString& text)
{
  QMessageBox::critical(parent_, caption, text);
}

bool DialogPrompt::askYesNo(const QString& caption, const QString& text)
{
  return QMessageBox::question(parent_, caption, text, QMessageBox::Yes | QMessageBox::No)
         == QMessageBox::Yes;
}

bool DialogPrompt::askOkCancel(const QString& caption, const QString& text)
{
  return QMessageBox::question(parent_, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

Prompt::Answer DialogPrompt::askYesNoCancel(const QString& caption, const QString& text)
{
  switch (QMessageBox::question(parent_, caption, text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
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
