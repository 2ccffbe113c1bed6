// The Prompt form used by the program's windows: modal Qt message boxes,
// file dialogs and input boxes over a parent window.
#pragma once

#include "core/prompt.h"

class QWidget;

namespace core {

class DialogPrompt : public Prompt {
public:
  explicit DialogPrompt(QWidget* parent = nullptr) : parent_(parent) {}

  void information(const QString& caption, const QString& text) override;
  void warning(const QString& caption, const QString& text) override;
  void error(const QString& caption, const QString& text) override;
  bool askYesNo(const QString& caption, const QString& text) override;
  Answer askYesNoCancel(const QString& caption, const QString& text) override;
  bool askOkCancel(const QString& caption, const QString& text) override;
  QString chooseFile(const QString& caption, const QString& startPath, const QString& filter,
                     bool forSaving) override;
  std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial) override;

private:
  QWidget* parent_;
};

}  // namespace core
