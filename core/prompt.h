// Every message and question a headless class puts to the user goes through
// this interface: windows hand in the dialog form, tests a scripted form that
// records the messages and answers from a script. Automatic operations do not
// prompt at all; they log.
#pragma once

#include <QString>

#include <optional>

namespace core {

class Prompt {
public:
  enum class Answer { Yes, No, Cancel };

  virtual ~Prompt() = default;

  virtual void information(const QString& caption, const QString& text) = 0;
  virtual void warning(const QString& caption, const QString& text) = 0;
  virtual void error(const QString& caption, const QString& text) = 0;
  // Yes/No question; true for Yes.
  virtual bool askYesNo(const QString& caption, const QString& text) = 0;
  virtual Answer askYesNoCancel(const QString& caption, const QString& text) = 0;
  // An OK/Cancel question (question icon); true for OK. Forms without such
  // buttons ask Yes/No.
  virtual bool askOkCancel(const QString& caption, const QString& text) { return askYesNo(caption, text); }
  // A file name chosen by the user, or empty when cancelled. `filter` uses
  // Qt's "Description (*.ext)" form.
  virtual QString chooseFile(const QString& caption, const QString& startPath,
                             const QString& filter, bool forSaving) = 0;
  // A line of text typed into an input box that starts with `initial`;
  // empty when cancelled. Forms that cannot ask (consoles) answer as
  // cancelled.
  virtual std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial)
  {
    (void)caption;
    (void)label;
    (void)initial;
    return std::nullopt;
  }
};

}  // namespace core
